// The clinic application against the real backend: sign-in, the frame, the
// unsaved-changes guard, the language switch, error reporting and the
// read-only notice. One server and one browser for the whole file; every test
// has its own browser context (fresh storage) and its own user.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  PASSWORD,
  freshEmail,
  launchChromium,
  newClinicOwner,
  openPage as openEntryPage,
  signUpUser,
  startBackend,
  until,
} from './harness.mjs';

let backend;
let browser;

const clinicOwner = (fullName, clinicName) => newClinicOwner(backend, { fullName, clinicName });
const openPage = (lang) => openEntryPage(browser, backend, { lang });

async function signInThroughForm(page, email, password = PASSWORD) {
  await page.getByLabel('E-mail').fill(email);
  await page.getByLabel('Senha').fill(password);
  await page.getByRole('button', { name: 'Entrar' }).click();
}

/** "Clínica" from the sidebar, where the person's own name is edited. */
async function openClinicPage(page) {
  await page.getByRole('link', { name: 'Clínica', exact: true }).click();
  await page.getByRole('heading', { name: 'Clínica', level: 1 }).waitFor();
  await page.getByLabel('Seu nome').waitFor();
}

function reportsOf(userId) {
  return backend.sql(
    `SELECT kind, message, path FROM error_reports WHERE user_id = '${userId}' ORDER BY created_at`,
  );
}

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('sign-in', () => {
  it('a user signs in through the form and sees the frame with its sidebar', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    const nav = page.getByRole('navigation', { name: 'Navegação principal' });
    await nav.waitFor();
    for (const entry of [
      'Pacientes',
      'Agenda',
      'Alimentos',
      'Nutracêuticos',
      'Medicamentos',
      'Diretrizes',
      'Clínica',
    ]) {
      assert.ok(await nav.getByRole('link', { name: entry, exact: true }).isVisible(), entry);
    }
    // No feature switch: the owner app entry stays hidden.
    assert.equal(await nav.getByRole('link', { name: 'App do tutor' }).count(), 0);
    assert.match(page.url(), /#\/pacientes$/);
    assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), 'Pacientes');
    assert.ok(await page.getByText('Clínica Boa Vista').isVisible());
    await page.getByRole('button', { name: 'Conta de Ana de Souza: abrir o menu' }).waitFor();
    assert.ok(await page.getByText('AS', { exact: true }).isVisible());
    assert.ok(await page.getByText(/^Versão 0\.1\.95 · \d{2}\/\d{2}\/\d{4}$/).isVisible());
    assert.equal(
      await nav.getByRole('link', { name: 'Pacientes' }).getAttribute('aria-current'),
      'page',
    );
    // An unknown address goes back to the patient list.
    await page.goto(backend.url + '/#/qualquer-coisa');
    await page.waitForURL(/#\/pacientes$/);
    await page.context().close();
  });

  it('a wrong password shows the message for wrong credentials', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signInThroughForm(page, owner.email, 'Errada123x');
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal(
      await alert.textContent(),
      'E-mail ou senha incorretos. Primeiro acesso ao Zelvana 2.0? Clique em "Criar conta" com o mesmo e-mail: a senha do sistema antigo não vale aqui.',
    );
    assert.equal(await page.getByRole('navigation', { name: 'Navegação principal' }).count(), 0);
    await page.context().close();
  });
});

describe('content security', () => {
  it('the entry page carries a policy: own scripts and WebAssembly, requests to the backend only', async () => {
    const answer = await fetch(backend.url + '/pacientes');
    const policy = answer.headers.get('content-security-policy') ?? '';
    const directives = Object.fromEntries(
      policy.split(';').map((d) => {
        const [name, ...values] = d.trim().split(/\s+/);
        return [name, values.join(' ')];
      }),
    );
    assert.equal(directives['script-src'], "'self' 'wasm-unsafe-eval'");
    assert.equal(directives['connect-src'], `'self' ${backend.url}`);
    assert.equal(directives['object-src'], "'none'");
    assert.equal(directives['base-uri'], "'none'");
  });

  it('markup in a clinic name is shown as text, never run', async () => {
    const name = '<img src=x onerror="window.__zvRan=1"><b>Clínica</b>';
    const owner = await clinicOwner('Ana de Souza', name);
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    await page.getByText(name, { exact: true }).waitFor();
    assert.equal(await page.evaluate(() => window.__zvRan ?? null), null);
    assert.equal(await page.locator('.sidebar img, .sidebar b').count(), 0);
    await page.context().close();
  });
});

describe('unsaved-changes guard', () => {
  it('stops leaving a dirty form; "Continuar editando" stays, "Salvar e sair" saves first', async () => {
    const owner = await clinicOwner('Bruno Lima');
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    await openClinicPage(page);
    const name = page.getByLabel('Seu nome');
    await name.fill('Bruno Lima Castro');

    const dialog = page.getByRole('dialog');
    await page.getByRole('link', { name: 'Agenda' }).click();
    await dialog.waitFor();
    assert.match(
      await dialog.textContent(),
      /Há alterações não salvas nesta tela\. Deseja salvar antes de sair\?/,
    );
    await dialog.getByRole('button', { name: 'Continuar editando' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.match(page.url(), /#\/clinica$/);
    assert.equal(await name.inputValue(), 'Bruno Lima Castro');

    // Back (not a link) goes through the same question.
    await page.goBack();
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'Continuar editando' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.match(page.url(), /#\/clinica$/);

    await page.getByRole('link', { name: 'Agenda' }).click();
    await dialog.getByRole('button', { name: 'Salvar e sair' }).click();
    await page.waitForURL(/#\/agenda$/);
    const { data } = await owner.client
      .from('profiles')
      .select('full_name')
      .eq('user_id', owner.userId)
      .single();
    assert.equal(data.full_name, 'Bruno Lima Castro');
    // The account card follows the saved name.
    await page.getByRole('button', { name: 'Conta de Bruno Lima Castro: abrir o menu' }).waitFor();
    await page.context().close();
  });

  it('"Sair sem salvar" leaves without saving', async () => {
    const owner = await clinicOwner('Carla Nunes');
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    await openClinicPage(page);
    await page.getByLabel('Seu nome').fill('Outro Nome');
    await page.getByRole('link', { name: 'Alimentos' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sair sem salvar' }).click();
    await page.waitForURL(/#\/alimentos$/);
    const { data } = await owner.client
      .from('profiles')
      .select('full_name')
      .eq('user_id', owner.userId)
      .single();
    assert.equal(data.full_name, 'Carla Nunes');
    await page.context().close();
  });
});

describe('language', () => {
  it('choosing "Español" in the account menu reloads the application in Spanish', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    await page.getByRole('button', { name: /^Conta de / }).click();
    const reload = page.waitForEvent('load');
    await page.getByRole('menuitemradio', { name: 'Español' }).click();
    await reload;
    const nav = page.getByRole('navigation', { name: 'Navegación principal' });
    await nav.waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
    assert.ok(await nav.getByText('Atención').isVisible());
    assert.ok(await page.getByText(/^Versión 0\.1\.95 · \d{2}\/\d{2}\/\d{4}$/).isVisible());
    await page.getByRole('button', { name: /^Cuenta de / }).click();
    assert.ok(await page.getByRole('menuitem', { name: 'Cerrar sesión' }).isVisible());
    await page.context().close();
  });
});

describe('error reporting', () => {
  it('a page that fails while drawing shows the apology and leaves one report', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    await page.getByRole('link', { name: 'Clínica' }).waitFor();
    // A malformed answer from the backend makes the account page fail to draw.
    await page.route('**/rest/v1/profiles?*', async (route) => {
      if (route.request().method() !== 'GET') return route.continue();
      await route.fulfill({
        status: 200,
        contentType: 'application/json',
        body: JSON.stringify([{ user_id: owner.userId, full_name: { nome: 'quebrado' } }]),
      });
    });
    await page.goto(backend.url + '/#/conta');
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.match(await alert.textContent(), /Algo deu errado nesta tela\./);
    assert.match(
      await alert.textContent(),
      /O erro já foi enviado para a equipe do Zelvana\. Seus dados estão salvos\./,
    );
    assert.ok(await alert.getByRole('button', { name: 'Recarregar' }).isVisible());
    // The rest of the frame keeps working, and another page shows normally.
    await page.getByRole('link', { name: 'Diretrizes' }).click();
    await page.getByRole('heading', { name: 'Diretrizes' }).waitFor();

    const reports = await until(
      () => reportsOf(owner.userId).length > 0 && reportsOf(owner.userId),
    );
    await new Promise((ok) => setTimeout(ok, 500));
    const all = reportsOf(owner.userId);
    assert.equal(all.length, 1, JSON.stringify(all));
    assert.equal(reports[0].kind, 'tela');
    assert.equal(reports[0].path, '/conta');
    await page.context().close();
  });

  it('a page area that stays blank is reported once, with its path', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signInThroughForm(page, owner.email);
    await page.getByRole('heading', { name: 'Pacientes' }).waitFor();
    await page.evaluate(() => document.querySelector('main').replaceChildren());
    const reports = await until(
      () => reportsOf(owner.userId).length > 0 && reportsOf(owner.userId),
      9000,
    );
    assert.ok(reports, 'no blank-screen report');
    await new Promise((ok) => setTimeout(ok, 2500));
    const all = reportsOf(owner.userId);
    assert.equal(all.length, 1, JSON.stringify(all));
    assert.equal(all[0].kind, 'tela_vazia');
    assert.equal(all[0].message, 'Tela vazia em /pacientes');
    await page.context().close();
  });
});

describe('roles', () => {
  it('an "auxiliar" sees the read-only notice; an owner does not', async () => {
    const owner = await clinicOwner();
    const auxEmail = freshEmail('aux');
    const { error } = await owner.client
      .from('clinic_invites')
      .insert({ clinic_id: owner.clinicId, email: auxEmail, role: 'auxiliar' });
    if (error) throw error;
    const { client: aux } = await signUpUser(backend, { email: auxEmail });
    const accepted = await aux.rpc('accept_invites');
    if (accepted.error) throw accepted.error;

    const notice = 'Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.';
    const page = await openPage();
    await signInThroughForm(page, auxEmail);
    await page.getByText(notice).waitFor();
    await page.context().close();

    const ownerPage = await openPage();
    await signInThroughForm(ownerPage, owner.email);
    await ownerPage.getByRole('heading', { name: 'Pacientes' }).waitFor();
    assert.equal(await ownerPage.getByText(notice).count(), 0);
    await ownerPage.context().close();
  });
});
