// The guidelines page ("/diretrizes") against the real backend with the
// guideline texts of the data folder: cards per topic, the accent-free
// search, the remembered species, Spanish. One server and one browser for
// the file; every test has its own user and browser context.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import {
  PASSWORD,
  launchChromium,
  newClinicOwner,
  openPage,
  startBackend,
  until,
} from './harness.mjs';

// Only the guideline texts: the data folder's subfolder loads its own tables.
const GUIDELINE_SEED = resolve(import.meta.dirname, '../../../data/guidelines');

let backend;
let browser;

before(async () => {
  backend = await startBackend({ args: ['--seed', GUIDELINE_SEED] });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function signedIn(lang) {
  const owner = await newClinicOwner(backend);
  const page = await openPage(browser, backend, { lang });
  await page.locator('input[type=email]').fill(owner.email);
  await page.locator('input[type=password]').fill(PASSWORD);
  await page.locator('button[type=submit]').click();
  await page.locator('main h1').waitFor();
  return page;
}

async function openGuidelines(page, linkName = 'Diretrizes') {
  await page.getByRole('link', { name: linkName, exact: true }).click();
  await page.locator('details.guideline-entry').first().waitFor();
}

/** The titles of the entry blocks on screen, in order. */
const titles = (page) => page.locator('details.guideline-entry > summary').allTextContents();

/** Waits for the entry block titled `text`. */
const entryTitled = (page, text) =>
  page.locator('details.guideline-entry > summary').getByText(text, { exact: true }).waitFor();

/** Titles of the blocks that are open. */
const openTitles = (page) =>
  page.locator('details.guideline-entry[open] > summary').allTextContents();

/** The card headings (topics), in order. */
const topics = (page) => page.locator('.guidelines-topic h2').allTextContents();

async function search(page, text, label = 'Buscar nas diretrizes') {
  await page.getByRole('searchbox', { name: label }).fill(text);
}

/** Waits until the entry titles equal `expected`; answers the last titles seen. */
async function titlesBecome(page, expected) {
  let seen = [];
  await until(async () => {
    seen = await titles(page);
    return JSON.stringify(seen) === JSON.stringify(expected);
  });
  return seen;
}

describe('guidelines page', () => {
  it('shows one card per topic, in position order, blocks open only where a topic has one entry', async () => {
    const page = await signedIn();
    await openGuidelines(page);
    assert.equal(await page.locator('main h1').textContent(), 'Diretrizes nutricionais');
    const shown = await topics(page);
    assert.deepEqual(shown.slice(0, 3), ['Cardiopatias', 'Doença renal (DRC)', 'Oncologia']);
    assert.equal(new Set(shown).size, shown.length, 'one card per topic');
    assert.equal((await titles(page)).length, 19);
    const open = await openTitles(page);
    assert.ok(open.includes('Doença renal crônica'), 'a single-entry topic is open');
    assert.ok(!open.includes('Doença mixomatosa da valva mitral'), 'several entries start closed');
    // A closed block opens on a click and lists its items.
    await page.getByText('Doença mixomatosa da valva mitral', { exact: true }).click();
    await page.getByText(/Restrinja o sódio de forma moderada/).waitFor();
    // Under the texts, the figures the menu evaluation uses for the topic's pathologies.
    const cardio = page.locator('.guidelines-topic', {
      has: page.getByRole('heading', { name: 'Cardiopatias', exact: true }),
    });
    await cardio
      .getByText('Metas por 1.000 kcal usadas na avaliação do cardápio (a validar)')
      .click();
    await cardio.getByRole('heading', { name: 'Cardiopatia moderada ou grave' }).waitFor();
    assert.ok(
      await cardio.getByText('Reduzir sódio 250 mg/1.000 kcal (validar com exames).').isVisible(),
    );
    assert.ok(
      await cardio
        .getByText('Distribuição calórica: proteína 30–33% · gordura 35–40% · carboidrato 25–33%')
        .first()
        .isVisible(),
    );
    await page.context().close();
  });

  it('searches without accents or case, every word anywhere in topic, title and items', async () => {
    const page = await signedIn();
    await openGuidelines(page);
    const phosphorus = ['Doença renal crônica', 'Urolitíase por estruvita'];
    for (const text of ['fosforo', 'FÓSFORO', '  Fósforo ']) {
      await search(page, text);
      assert.deepEqual(await titlesBecome(page, phosphorus), phosphorus, text);
    }
    // During a search every block found is open.
    assert.deepEqual(await openTitles(page), phosphorus);
    // Two words: both must occur (topic "Urolitíase" and an item about phosphorus).
    await search(page, 'urolitiase fosforo');
    assert.deepEqual(await titlesBecome(page, ['Urolitíase por estruvita']), [
      'Urolitíase por estruvita',
    ]);
    await search(page, 'taurina cardiomiopatia');
    assert.deepEqual(await titlesBecome(page, ['Cardiomiopatia dilatada e taurina']), [
      'Cardiomiopatia dilatada e taurina',
    ]);
    await search(page, 'taurina renal');
    await page.getByText('Nada encontrado.').waitFor();
    assert.deepEqual(await titles(page), []);
    // Clearing the search brings everything back, closed again where a topic has several.
    await search(page, '');
    assert.ok(await until(async () => (await titles(page)).length === 19));
    assert.ok(!(await openTitles(page)).includes('Colite'));
    await page.context().close();
  });

  it('remembers the species across a reload', async () => {
    const page = await signedIn();
    await openGuidelines(page);
    const cats = page.getByRole('button', { name: 'Gatos', exact: true });
    const dogs = page.getByRole('button', { name: 'Cães', exact: true });
    assert.equal(await dogs.getAttribute('aria-pressed'), 'true');
    await cats.click();
    await entryTitled(page, 'Lipidose hepática');
    assert.equal((await titles(page)).length, 12);
    assert.equal(await page.evaluate(() => localStorage.getItem('zv-diretrizes')), 'gato');

    await page.reload();
    await entryTitled(page, 'Lipidose hepática');
    assert.equal(await cats.getAttribute('aria-pressed'), 'true');
    assert.ok(!(await titles(page)).includes('Shunt portossistêmico'));

    await dogs.click();
    await entryTitled(page, 'Shunt portossistêmico');
    await page.reload();
    await entryTitled(page, 'Shunt portossistêmico');
    assert.equal(await dogs.getAttribute('aria-pressed'), 'true');
    await page.context().close();
  });

  it('shows the Spanish texts and searches them without accents', async () => {
    const page = await signedIn('es');
    await openGuidelines(page, 'Directrices');
    assert.equal(await page.locator('main h1').textContent(), 'Directrices nutricionales');
    assert.deepEqual((await topics(page)).slice(0, 2), ['Cardiopatías', 'Enfermedad renal (ERC)']);
    await search(page, 'fosforo cronica', 'Buscar en las directrices');
    assert.deepEqual(await titlesBecome(page, ['Enfermedad renal crónica']), [
      'Enfermedad renal crónica',
    ]);
    await page.getByRole('button', { name: 'Gatos', exact: true }).click();
    await search(page, 'higado lipidosis', 'Buscar en las directrices');
    assert.deepEqual(await titlesBecome(page, ['Lipidosis hepática']), ['Lipidosis hepática']);
    await page.context().close();
  });
});
