// The assistant panel against the real backend: the "Ajuda" entry follows
// the user's feature switch, a suggestion is answered from the help base,
// the rating reaches assistant_answers, and a refused question comes back to
// the input with the server's own explanation.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  PASSWORD,
  backendClient,
  launchChromium,
  newClinicOwner,
  startBackend,
  until,
} from './harness.mjs';

const CONTACT = 'https://wa.me/5511900000000';
let backend;
let browser;

const client = () => backendClient(backend);

/** A user with a clinic of their own and the switch "assistente" in `state`. */
async function owner(state) {
  const user = await newClinicOwner(backend, { tag: 'assist', clinicName: 'Clínica Ajuda' });
  if (state) {
    backend.sql(
      `INSERT INTO user_features (user_id, name, state) VALUES ('${user.userId}', 'assistente', '${state}')`,
    );
  }
  return user;
}

async function signedInPage(user, lang) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  // The machine is shared with builds: give slow first loads room.
  context.setDefaultTimeout(90_000);
  context.setDefaultNavigationTimeout(90_000);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  const es = lang === 'es';
  await page.getByLabel(es ? 'Correo electrónico' : 'E-mail').fill(user.email);
  await page.getByLabel(es ? 'Contraseña' : 'Senha').fill(PASSWORD);
  await page.getByRole('button', { name: es ? 'Ingresar' : 'Entrar' }).click();
  await page
    .getByRole('navigation', { name: es ? 'Navegación principal' : 'Navegação principal' })
    .waitFor();
  return page;
}

before(async () => {
  // The server reads the support contact from its environment, as deployed.
  process.env.ZELVANA_SUPPORT_CONTACT = CONTACT;
  backend = await startBackend();
  delete process.env.ZELVANA_SUPPORT_CONTACT;
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('assistant panel', () => {
  it('a suggestion is answered from the help and the thumbs-up is stored', async () => {
    const user = await owner('on');
    const page = await signedInPage(user);
    const entry = page.getByRole('button', { name: 'Perguntar ao assistente' });
    await entry.click();
    const panel = page.getByRole('complementary', { name: 'Assistente do Zelvana' });
    await panel
      .getByText('Olá! Pergunte como fazer qualquer coisa no Zelvana. Por exemplo:')
      .waitFor();
    await panel.getByText(/o assistente procura a sua pergunta/).waitFor();
    assert.equal(await entry.getByText('teste').count(), 0);

    await panel.getByRole('button', { name: 'Como monto um cardápio novo?' }).click();
    await panel.getByText(/clique em "Novo cardápio"/).waitFor();
    await panel.getByText('Ajudou?').waitFor();
    await panel.getByRole('button', { name: 'Sim, ajudou' }).click();
    await panel.getByText('Obrigado!').waitFor();

    const rows = await until(() => {
      const r = backend.sql(
        `SELECT entry_key, helpful, clinic_id FROM assistant_answers WHERE user_id = '${user.userId}'`,
      );
      return r.length === 1 && r[0].helpful !== null ? r : null;
    });
    assert.equal(rows?.[0].entry_key, 'cardapio-novo');
    assert.equal(rows[0].helpful, 1);
    assert.ok(rows[0].clinic_id);

    // Closing and opening again keeps the conversation of this page.
    await panel.getByRole('button', { name: 'Fechar o assistente' }).click();
    assert.equal(await panel.isVisible(), false);
    await entry.click();
    await panel.getByText('Obrigado!').waitFor();
  });

  it('Enter sends, Shift+Enter breaks the line; a thumbs-down offers the team in Spanish', async () => {
    const user = await owner('testing');
    const page = await signedInPage(user, 'es');
    const entry = page.getByRole('button', { name: 'Preguntar al asistente' });
    await entry.getByText('prueba').waitFor();
    await entry.click();
    const panel = page.getByRole('complementary', { name: 'Asistente de Zelvana' });
    const box = panel.getByRole('textbox', { name: 'Su pregunta' });
    await box.fill('¿Cómo registro el peso');
    await box.press('Shift+Enter');
    await box.pressSequentially('del paciente?');
    assert.equal(await box.inputValue(), '¿Cómo registro el peso\ndel paciente?');
    assert.equal(await panel.locator('.assistant-msg').count(), 0);
    await box.press('Enter');
    await panel.getByText(/use la tarjeta "Peso"/).waitFor();
    assert.equal(await box.inputValue(), '');

    await panel.getByRole('button', { name: 'No me ayudó' }).click();
    await panel.getByText('Gracias. Si lo necesita,').waitFor();
    const links = panel.getByRole('link', { name: 'Hablar con el equipo por WhatsApp' });
    assert.equal(await links.count(), 2); // the thanks and the footer
    assert.equal(await links.first().getAttribute('href'), CONTACT);
    const [row] = backend.sql(
      `SELECT helpful, language FROM assistant_answers WHERE user_id = '${user.userId}'`,
    );
    assert.deepEqual(row, { helpful: 0, language: 'es' });
  });

  it("a refused question goes back to the input with the server's explanation", async () => {
    const user = await owner('on');
    const page = await signedInPage(user);
    await page.getByRole('button', { name: 'Perguntar ao assistente' }).click();
    const panel = page.getByRole('complementary', { name: 'Assistente do Zelvana' });
    // Every sign-in of the user ends elsewhere: the page's token no longer counts.
    const other = client();
    await other.auth.signInWithPassword({ email: user.email, password: PASSWORD });
    await other.auth.signOut({ scope: 'global' });
    const box = panel.getByRole('textbox', { name: 'Sua pergunta' });
    await box.fill('Como coloco a logo da clínica?');
    await box.press('Enter');
    await panel.getByRole('alert').waitFor();
    assert.equal(await box.inputValue(), 'Como coloco a logo da clínica?');
    assert.equal(await panel.locator('.assistant-msg').count(), 0);
    assert.notEqual((await panel.getByRole('alert').textContent()).trim(), '');
  });

  it('without the switch there is no help entry for the assistant', async () => {
    const user = await owner(null);
    const page = await signedInPage(user);
    await page.getByRole('link', { name: 'Pacientes' }).first().waitFor();
    assert.equal(await page.getByRole('button', { name: 'Perguntar ao assistente' }).count(), 0);
  });
});
