// Guided tours, the first-steps checklist, the quick-guide card and the
// announcements against the real backend. One server and one browser for the
// file; each test has its own browser context and its own user.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { PASSWORD, launchChromium, newClinicOwner, startBackend, until } from './harness.mjs';

let backend;
let browser;

const clinicOwner = (clinicName) => newClinicOwner(backend, { tag: 'guia', clinicName });

/** Signs in through the form; `automated: false` hides the automation flag from the page. */
// `hide`: CSS selectors of tour targets kept off screen, to set how many of
// the patient list's four targets (title, "Novo paciente", search, menu) show.
async function signedInPage(owner, { automated = true, width = 1280, hide = [] } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  if (hide.length) {
    await context.addInitScript(
      (rule) => {
        document.addEventListener('DOMContentLoaded', () => {
          const style = document.createElement('style');
          style.textContent = rule;
          document.head.append(style);
        });
      },
      `${hide.join(', ')} { display: none !important; }`,
    );
  }
  if (!automated) {
    await context.addInitScript(() =>
      Object.defineProperty(Navigator.prototype, 'webdriver', { get: () => false }),
    );
  }
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.getByLabel('E-mail').fill(owner.email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('heading', { level: 1, name: 'Pacientes' }).waitFor();
  return page;
}

function onboardingOf(userId) {
  const [row] = backend.sql(`SELECT onboarding FROM profiles WHERE user_id = '${userId}'`);
  return row?.onboarding ? JSON.parse(row.onboarding) : null;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const NEW_PATIENT = 'a[href="#/pacientes/novo"]';
const SEARCH = '[data-tour="busca"]';

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('first steps', () => {
  it('counts what the clinic has done; "Esconder" hides it for good', async () => {
    const owner = await clinicOwner();
    const inserted = await owner.client
      .from('patients')
      .insert({ clinic_id: owner.clinicId, name: 'Nina', species: 'cao' });
    assert.equal(inserted.error, null);
    const page = await signedInPage(owner);
    const card = page.locator('section.card', {
      has: page.getByRole('heading', { name: 'Primeiros passos' }),
    });
    await card.waitFor();
    assert.ok(
      await card
        .getByText('1 de 8 feitos. Clique num passo para ir direto à tela, com um tour rápido.')
        .isVisible(),
    );
    const bar = card.getByRole('progressbar', { name: 'Progresso dos primeiros passos' });
    assert.equal(await bar.getAttribute('aria-valuenow'), '1');
    // The done step is ticked and not clickable; the next one leads to its page.
    assert.equal(
      await card.getByRole('button', { name: /Cadastre o primeiro paciente/ }).count(),
      0,
    );
    assert.ok(await card.getByText('Cadastre o primeiro paciente').isVisible());
    await card.getByRole('button', { name: /Coloque a logo e a assinatura da clínica/ }).click();
    await page.waitForURL(/#\/clinica$/);
    await page.getByRole('link', { name: 'Pacientes', exact: true }).click();
    await card.waitFor();

    await card.getByRole('button', { name: 'Esconder' }).click();
    await card.waitFor({ state: 'detached' });
    assert.equal((await until(() => onboardingOf(owner.userId)?.dismissed)) ?? false, true);
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Pacientes' }).waitFor();
    // The quick guide still shows, so the panels were read: the checklist stays hidden.
    await page.getByRole('heading', { name: 'Guia rápido: onde está cada função' }).waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Primeiros passos' }).count(), 0);
    await page.context().close();
  });
});

describe('quick guide', () => {
  it('opens the PDF in a new tab; "Não quero ver mais" hides the card for good', async () => {
    const owner = await clinicOwner();
    const page = await signedInPage(owner);
    const heading = page.getByRole('heading', { name: 'Guia rápido: onde está cada função' });
    await heading.waitFor();
    // No playlist configured on this server: no video button, no sidebar entry.
    assert.equal(await page.getByRole('button', { name: 'Ver os vídeos (YouTube)' }).count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Vídeos de como usar' }).count(), 0);

    const opened = page.context().waitForEvent('page');
    await page.getByRole('button', { name: 'Baixar o guia (PDF)' }).click();
    const tab = await opened;
    await until(() => tab.url() !== 'about:blank', 3000);
    assert.equal(tab.url(), `${backend.url}/guia-zelvana-2.0.pdf`);
    // Opened without a way back into this page.
    assert.equal(await tab.evaluate(() => window.opener), null);
    await tab.close();

    const fromSidebar = page.context().waitForEvent('page');
    await page
      .getByRole('navigation', { name: 'Ajuda' })
      .getByRole('button', { name: 'Guia rápido (PDF)' })
      .click();
    const second = await fromSidebar;
    await until(() => second.url() !== 'about:blank', 3000);
    assert.equal(second.url(), `${backend.url}/guia-zelvana-2.0.pdf`);
    await second.close();

    await page.getByRole('button', { name: 'Não quero ver mais' }).click();
    await heading.waitFor({ state: 'detached' });
    assert.equal(await until(() => onboardingOf(owner.userId)?.guideHidden), true);
    await page.reload();
    await page.getByRole('heading', { name: 'Primeiros passos' }).waitFor();
    assert.equal(await heading.count(), 0);
    await page.context().close();
  });
});

describe('announcements', () => {
  it('shows the newest not closed; "×" records it and the next one shows', async () => {
    const highlight = randomUUID();
    const news = randomUUID();
    const old = randomUUID();
    backend.sql(`INSERT INTO app_announcements (id, starts_at, title, body, cta_label, url, kind, tag, chips) VALUES
      ('${highlight}', '2026-12-10T10:00:00Z', 'Novo: plano do tutor', 'Texto longo', 'Conhecer', 'javascript:window.__zvRan=1', 'destaque', 'NOVO', '["Cardápio no celular","Diário do tutor"]'),
      ('${news}', '2026-12-01T10:00:00Z', 'Manutenção no domingo', 'O sistema fica fora do ar das 2h às 4h.', 'Saiba mais', 'https://example.com/aviso', 'aviso', NULL, NULL),
      ('${old}', '2026-11-01T10:00:00Z', 'Aviso antigo', 'Fora dos 3 mais novos.', NULL, NULL, 'aviso', NULL, NULL),
      ('${randomUUID()}', '2999-01-01T10:00:00Z', 'Aviso agendado', 'Ainda não começou.', NULL, NULL, 'aviso', NULL, NULL)`);
    try {
      const owner = await clinicOwner();
      // The fourth newest is left out even when the others are closed.
      const fourth = randomUUID();
      backend.sql(
        `INSERT INTO app_announcements (id, starts_at, title, body, kind) VALUES ('${fourth}', '2026-12-05T10:00:00Z', 'Terceiro aviso', 'Corpo', 'aviso')`,
      );
      const page = await signedInPage(owner);
      const panel = page.getByRole('region', { name: 'Novo: plano do tutor' });
      await panel.waitFor();
      assert.ok(await panel.getByText('NOVO', { exact: true }).isVisible());
      assert.ok(await panel.getByText('Cardápio no celular').isVisible());
      // The highlighted kind shows its chips instead of the body.
      assert.equal(await panel.getByText('Texto longo').count(), 0);
      // Only web addresses are opened.
      await panel.getByRole('button', { name: 'Conhecer' }).click();
      await sleep(300);
      assert.equal(await page.evaluate(() => window.__zvRan ?? null), null);
      assert.equal(page.context().pages().length, 1);

      await panel.getByRole('button', { name: 'Fechar aviso' }).click();
      await panel.waitFor({ state: 'detached' });
      const next = page.getByRole('region', { name: 'Terceiro aviso' });
      await next.waitFor();
      assert.equal(await until(() => onboardingOf(owner.userId)?.notices?.[highlight]), true);
      await next.getByRole('button', { name: 'Fechar aviso' }).click();
      const third = page.getByRole('region', { name: 'Manutenção no domingo' });
      await third.waitFor();
      assert.ok(await third.getByText('O sistema fica fora do ar das 2h às 4h.').isVisible());
      assert.ok(await third.getByRole('button', { name: 'Saiba mais' }).isVisible());
      await third.getByRole('button', { name: 'Fechar aviso' }).click();
      await third.waitFor({ state: 'detached' });
      await until(() => onboardingOf(owner.userId)?.notices?.[news]);
      await page.reload();
      await page.getByRole('heading', { name: 'Primeiros passos' }).waitFor();
      // All three closed; the one scheduled ahead is not shown before its start.
      assert.equal(await page.locator('.announcement').count(), 0);
      assert.deepEqual(onboardingOf(owner.userId).notices, {
        [highlight]: true,
        [fourth]: true,
        [news]: true,
      });
      await page.context().close();
    } finally {
      backend.sql('DELETE FROM app_announcements');
    }
  });
});

describe('guided tours', () => {
  it('"Como usar esta tela" shows the steps on screen; "Entendi" records the tour', async () => {
    const owner = await clinicOwner();
    const page = await signedInPage(owner);
    await page.getByRole('button', { name: 'Como usar esta tela' }).click();
    const tour = page.getByRole('dialog', { name: 'Bem-vindo(a) ao Zelvana 2.0!' });
    await tour.waitFor();
    // The title, "Novo paciente", the search and the navigation: four steps.
    assert.ok(await tour.getByText('1 de 4').isVisible());
    assert.equal(await tour.getByRole('button', { name: 'Voltar' }).count(), 0);
    assert.ok(await tour.evaluate((el) => el === document.activeElement));
    // The keyboard stays inside the card.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Pular');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Próximo');
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Cadastre o paciente' }).waitFor();
    await page.getByRole('button', { name: 'Próximo' }).click();
    const third = page.getByRole('dialog', { name: 'Encontre rápido' });
    await third.waitFor();
    assert.ok(await third.getByText('3 de 4').isVisible());
    await third.getByRole('button', { name: 'Próximo' }).click();
    const second = page.getByRole('dialog', { name: 'Menu principal' });
    await second.waitFor();
    assert.ok(await second.getByText('4 de 4').isVisible());
    // The spotlight is around the navigation, 6 pixels larger on each side.
    const nav = await page.getByRole('navigation', { name: 'Navegação principal' }).boundingBox();
    const light = await page.locator('.tour-spotlight').boundingBox();
    assert.deepEqual(
      [light.x, light.y, light.width, light.height].map(Math.round),
      [nav.x - 6, nav.y - 6, nav.width + 12, nav.height + 12].map(Math.round),
    );
    await second.getByRole('button', { name: 'Voltar' }).click();
    await third.waitFor();
    await third.getByRole('button', { name: 'Próximo' }).click();
    await second.getByRole('button', { name: 'Entendi' }).click();
    await second.waitFor({ state: 'detached' });
    assert.deepEqual(await until(() => onboardingOf(owner.userId)?.tours), { pacientes: true });
    assert.equal(
      await page.evaluate(() => document.activeElement.textContent),
      'Como usar esta tela',
    );
    // Pages without a tour have no "Como usar esta tela".
    await page.getByRole('link', { name: 'Agenda' }).click();
    await page.getByRole('heading', { level: 1, name: 'Agenda' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Como usar esta tela' }).count(), 0);
    await page.context().close();
  });

  it('starts by itself only when 70% of its targets are on screen, once', async () => {
    const owner = await clinicOwner();
    // 2 of 4 targets: nothing starts.
    const page = await signedInPage(owner, { automated: false, hide: [NEW_PATIENT, SEARCH] });
    await sleep(2500);
    assert.equal(await page.getByRole('dialog').count(), 0);
    await page.context().close();

    // 3 of 4 (70% rounded up): the tour starts by itself, with the steps on screen.
    const withButton = await signedInPage(owner, { automated: false, hide: [SEARCH] });
    const tour = withButton.getByRole('dialog', { name: 'Bem-vindo(a) ao Zelvana 2.0!' });
    await tour.waitFor({ timeout: 5000 });
    assert.ok(await tour.getByText('1 de 3').isVisible());
    await tour.getByRole('button', { name: 'Próximo' }).click();
    await withButton.getByRole('dialog', { name: 'Cadastre o paciente' }).waitFor();
    await withButton.keyboard.press('Escape');
    await withButton.getByRole('dialog').waitFor({ state: 'detached' });
    assert.deepEqual(await until(() => onboardingOf(owner.userId)?.tours), { pacientes: true });

    // Done: it does not start again.
    await withButton.reload();
    await withButton.getByRole('heading', { level: 1, name: 'Pacientes' }).waitFor();
    await sleep(2500);
    assert.equal(await withButton.getByRole('dialog').count(), 0);
    await withButton.context().close();
  });

  it('"zv-sem-tour" keeps tours from starting by themselves', async () => {
    const owner = await clinicOwner();
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'webdriver', { get: () => false });
      localStorage.setItem('zv-sem-tour', '1');
    });
    const page = await context.newPage();
    await page.goto(backend.url + '/');
    await page.getByLabel('E-mail').fill(owner.email);
    await page.getByLabel('Senha').fill(PASSWORD);
    await page.getByRole('button', { name: 'Entrar' }).click();
    await page.getByRole('heading', { level: 1, name: 'Pacientes' }).waitFor();
    await sleep(2500);
    assert.equal(await page.getByRole('dialog').count(), 0);
    await context.close();
  });
});
