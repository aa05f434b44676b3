// The screens before the application opens, against the real backend: create
// account, first clinic, terms of use, recovery and new password. One server
// (confirming accounts at sign-up, as the embedded default does) and one
// browser for the file, plus a server that sends confirmation links.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';
import {
  SERVER_BINARY,
  TERMS_VERSION,
  acceptTerms,
  launchChromium,
  startBackend,
} from './harness.mjs';

const PASSWORD = 'Lua1983cao';
let backend;
let browser;
let counter = 0;

class NoRealtime {
  constructor() {
    throw new Error('realtime is not offered by zelvana-server');
  }
}

function client(server = backend) {
  return createClient(server.url, server.config.publishableKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    ...(globalThis.WebSocket ? {} : { realtime: { transport: NoRealtime } }),
  });
}

function newEmail(tag) {
  counter += 1;
  return `${tag}${Date.now()}${counter}@example.com`;
}

async function openPage(lang, server = backend) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(server.url + '/');
  return page;
}

/** The e-mails the server wrote for an address, oldest first. */
async function mailsTo(server, email) {
  const dir = join(server.dataDir, 'outbox');
  const names = (await readdir(dir).catch(() => [])).sort();
  const mails = await Promise.all(names.map((n) => readFile(join(dir, n), 'utf8')));
  return mails.filter((m) => m.includes(`To: ${email}\r\n`));
}

function linkOf(mail) {
  const match = /(https?:\/\/\S+\/auth\/v1\/verify\?\S+)/.exec(mail);
  assert.ok(match, mail);
  return match[1];
}

/** SHA-256 of the contract exactly as the page shows it: title, section titles, paragraphs. */
async function shownContractSha256(page) {
  const lines = await page
    .locator('article.terms-text')
    .evaluate((article) =>
      [...article.querySelectorAll('h2, h3, p')].map((el) => el.textContent ?? ''),
    );
  return createHash('sha256').update(lines.join('\n'), 'utf8').digest('hex');
}

function acceptanceOf(email) {
  return backend.sql(
    `SELECT t.* FROM terms_acceptances t JOIN auth_users u ON u.id = t.user_id
     WHERE u.email_lower = '${email.toLowerCase()}'`,
  );
}

async function fillBrazilianTerms(page, document) {
  await page.getByLabel('CPF ou CNPJ').fill(document);
  await page.getByLabel('Telefone / WhatsApp').fill('(11) 98765-4321');
  await page.getByLabel('CEP').fill('01310-100');
  await page.getByLabel('Endereço (rua, número e complemento)').fill('Av. Paulista, 1000');
  await page.getByLabel('Cidade').fill('São Paulo');
  await page.getByLabel('Estado (UF)').selectOption('SP');
  await page.getByRole('checkbox', { name: /^Li e aceito o contrato de uso do Zelvana/ }).check();
}

const frame = (page, name = 'Navegação principal') => page.getByRole('navigation', { name });

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('a new account', () => {
  it('is created in the form, makes its clinic, accepts the terms and opens the application', async () => {
    const email = newEmail('nova');
    const page = await openPage();
    await page.getByRole('button', { name: 'Criar conta' }).click();
    await page.getByRole('heading', { name: 'Criar conta' }).waitFor();
    await page.getByLabel('E-mail').fill(email);
    await page.getByLabel('Senha').fill('Lua1983');
    await page.getByRole('button', { name: 'Criar conta' }).click();
    assert.equal(
      await page.getByRole('alert').textContent(),
      'A senha precisa ter pelo menos 8 caracteres.',
    );
    await page.getByLabel('Senha').fill(PASSWORD);
    await page.getByRole('button', { name: 'Criar conta' }).click();

    // Signed in at once, without a clinic.
    await page.getByRole('heading', { name: 'Sua clínica' }).waitFor();
    assert.ok(await page.getByText(`Entrou como ${email}`).isVisible());
    await page.getByLabel('Seu nome').fill('Ana de Souza');
    await page.getByRole('button', { name: 'Começar' }).click();
    assert.equal(
      await page.getByRole('alert').textContent(),
      'Preencha o seu nome e o nome da clínica.',
    );
    await page.getByLabel('Registro profissional (CRMV, CRF...)').fill('CRMV-SP 12345');
    await page.getByLabel('Nome da clínica ou consultório').fill('  Clínica Boa Vista  ');
    await page.getByRole('button', { name: 'Começar' }).click();

    // The terms, prefilled from the profile the clinic creation wrote.
    await page.getByRole('heading', { name: 'Contrato de uso do Zelvana' }).waitFor();
    assert.equal(await page.getByLabel('País').inputValue(), 'BR');
    assert.equal(
      await page.getByLabel('Nome completo ou razão social').inputValue(),
      'Ana de Souza',
    );
    assert.equal(
      await page.getByLabel('Registro profissional (CRMV, CRF...)').inputValue(),
      'CRMV-SP 12345',
    );
    assert.ok(
      await page
        .getByRole('heading', { name: 'Contrato de licença de uso do Zelvana 2.0' })
        .isVisible(),
    );
    await fillBrazilianTerms(page, '111.111.111-11');
    await page.getByRole('button', { name: 'Aceitar e continuar' }).click();
    assert.equal(
      await page.getByRole('alert').textContent(),
      'CPF ou CNPJ inválido. Confira os números.',
    );
    assert.deepEqual(acceptanceOf(email), []);

    const sha = await shownContractSha256(page);
    await page.getByLabel('CPF ou CNPJ').fill('11.222.333/0001-81');
    await page.getByRole('button', { name: 'Aceitar e continuar' }).click();
    await frame(page).waitFor();
    assert.ok(await page.getByText('Clínica Boa Vista').first().isVisible());

    const [row, ...more] = acceptanceOf(email);
    assert.equal(more.length, 0);
    const clinic = backend.sql(`SELECT id FROM clinics WHERE name = 'Clínica Boa Vista'`);
    assert.deepEqual(
      {
        version: row.version,
        text_sha256: row.text_sha256,
        clinic_id: row.clinic_id,
        full_name: row.full_name,
        document: row.document,
        crmv: row.crmv,
        phone: row.phone,
        cep: row.cep,
        address: row.address,
        city: row.city,
        uf: row.uf,
        country: row.country,
      },
      {
        version: TERMS_VERSION,
        text_sha256: sha,
        clinic_id: clinic.at(-1).id,
        full_name: 'Ana de Souza',
        document: '11.222.333/0001-81',
        crmv: 'CRMV-SP 12345',
        phone: '(11) 98765-4321',
        cep: '01310-100',
        address: 'Av. Paulista, 1000',
        city: 'São Paulo',
        uf: 'SP',
        country: 'BR',
      },
    );
    assert.match(row.user_agent, /Chrome/);

    // Accepted once: the next start goes straight to the application.
    await page.reload();
    await frame(page).waitFor();
    assert.equal(
      await page.getByRole('heading', { name: 'Contrato de uso do Zelvana' }).count(),
      0,
    );
    await page.context().close();
  });

  it('in Spanish reads the Spanish contract, asks for the country and stores the hash of what it showed', async () => {
    const email = newEmail('nueva');
    const c = client();
    await c.auth.signUp({ email, password: PASSWORD });
    const { error } = await c.rpc('create_clinic', {
      p_clinic_name: 'Clínica Los Andes',
      p_full_name: 'Lucía Pérez',
      p_crmv: null,
    });
    if (error) throw error;
    const page = await openPage('es');
    await page.getByLabel('Correo electrónico').fill(email);
    await page.getByLabel('Contraseña').fill(PASSWORD);
    await page.getByRole('button', { name: 'Ingresar' }).click();
    await page.getByRole('heading', { name: 'Contrato de uso de Zelvana' }).waitFor();
    assert.ok(
      await page
        .getByRole('heading', { name: 'Contrato de licencia de uso de Zelvana 2.0' })
        .isVisible(),
    );
    assert.equal(await page.getByLabel('País').inputValue(), '');
    await page.getByRole('button', { name: 'Aceptar y continuar' }).click();
    assert.equal(await page.getByRole('alert').textContent(), 'Elija el país.');

    await page.getByLabel('País').selectOption('PE');
    await page.getByLabel('Documento (RUC, RUT, NIT, RFC…)').fill('20123456789');
    await page.getByLabel('Teléfono / WhatsApp').fill('987 654 321');
    await page.getByLabel('Dirección (calle, número y complemento)').fill('Av. Arequipa 123');
    await page.getByLabel('Ciudad').fill('Lima');
    await page.getByRole('button', { name: 'Aceptar y continuar' }).click();
    assert.equal(await page.getByRole('alert').textContent(), 'Complete el estado o la región.');
    await page.getByLabel('Estado / región').fill('Lima');
    await page.getByRole('checkbox').check();
    const sha = await shownContractSha256(page);
    await page.getByRole('button', { name: 'Aceptar y continuar' }).click();
    await frame(page, 'Navegación principal').waitFor();

    const [row] = acceptanceOf(email);
    assert.equal(row.text_sha256, sha);
    assert.equal(row.country, 'PE');
    assert.equal(row.uf, 'Lima');
    assert.equal(row.cep, null);
    assert.equal(row.crmv, null);
    await page.context().close();
  });

  it('with an e-mail that already has an account switches to "Entrar" with the message', async () => {
    const email = newEmail('existe');
    await client().auth.signUp({ email, password: PASSWORD });
    const page = await openPage();
    await page.getByRole('button', { name: 'Criar conta' }).click();
    await page.getByLabel('E-mail').fill(email);
    await page.getByLabel('Senha').fill('Outra1983cao');
    await page.getByRole('button', { name: 'Criar conta' }).click();
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
    assert.equal(
      await page.getByRole('status').textContent(),
      'Este e-mail já tem conta no Zelvana. Entre com a sua senha. Se não lembrar, clique em "Esqueci a senha".',
    );
    assert.equal(await page.getByLabel('Senha').inputValue(), '');
    assert.equal(await page.getByRole('alert').count(), 0);
    // The privacy notice opens outside the application.
    const [popup] = await Promise.all([
      page.waitForEvent('popup'),
      page.getByRole('button', { name: 'Política de privacidade' }).click(),
    ]);
    assert.equal(popup.url(), `${backend.url}/privacidade.html`);
    await page.context().close();
  });
});

describe('the terms gate', () => {
  it('lets a platform administrator through without the form', async () => {
    const email = newEmail('plataforma');
    const c = client();
    await c.auth.signUp({ email, password: PASSWORD });
    const made = await c.rpc('create_clinic', {
      p_clinic_name: 'Clínica Central',
      p_full_name: 'Davi Rocha',
      p_crmv: null,
    });
    if (made.error) throw made.error;
    execFileSync(SERVER_BINARY, ['--data', backend.dataDir, '--grant', `platform_admin:${email}`], {
      stdio: 'ignore',
    });
    const page = await openPage();
    await page.getByLabel('E-mail').fill(email);
    await page.getByLabel('Senha').fill(PASSWORD);
    await page.getByRole('button', { name: 'Entrar' }).click();
    await frame(page).waitFor();
    assert.equal(
      await page.getByRole('heading', { name: 'Contrato de uso do Zelvana' }).count(),
      0,
    );
    assert.deepEqual(acceptanceOf(email), []);
    await page.context().close();
  });
});

describe('password recovery', () => {
  it('sends a link that opens the new-password screen; the new password opens the application and signs in', async () => {
    const email = newEmail('esqueceu');
    const c = client();
    await c.auth.signUp({ email, password: PASSWORD });
    await acceptTerms(c);
    const made = await c.rpc('create_clinic', {
      p_clinic_name: 'Clínica Sol',
      p_full_name: 'Beatriz Lima',
      p_crmv: null,
    });
    if (made.error) throw made.error;

    const page = await openPage();
    await page.getByRole('button', { name: 'Esqueci a senha' }).click();
    await page.getByRole('heading', { name: 'Recuperar senha' }).waitFor();
    assert.equal(await page.getByLabel('Senha').count(), 0);
    await page.getByLabel('E-mail').fill(email);
    await page.getByRole('button', { name: 'Enviar link' }).click();
    await page.getByRole('status').waitFor();
    assert.equal(
      await page.getByRole('status').textContent(),
      'Se houver uma conta com este e-mail, enviamos um link para criar uma nova senha (olhe também o spam). Se é o seu primeiro acesso ao sistema novo, use Criar conta.',
    );
    const [mail, ...others] = await mailsTo(backend, email);
    assert.equal(others.length, 0);
    assert.match(mail, /type=recovery/);

    await page.goto(linkOf(mail));
    await page.getByRole('heading', { name: 'Nova senha' }).waitFor();
    assert.ok(await page.getByText(email).isVisible());
    await page.getByLabel('Nova senha').fill('Curta1');
    await page.getByRole('button', { name: 'Salvar nova senha' }).click();
    assert.equal(
      await page.getByRole('alert').textContent(),
      'A senha precisa ter pelo menos 8 caracteres.',
    );
    await page.getByLabel('Nova senha').fill('Sol2026praia');
    await page.getByRole('button', { name: 'Salvar nova senha' }).click();
    await frame(page).waitFor();
    await page.context().close();

    const again = await openPage();
    await again.getByLabel('E-mail').fill(email);
    await again.getByLabel('Senha').fill('Sol2026praia');
    await again.getByRole('button', { name: 'Entrar' }).click();
    await frame(again).waitFor();
    await again.context().close();
    const old = await client().auth.signInWithPassword({ email, password: PASSWORD });
    assert.match(old.error?.message ?? '', /Invalid login credentials/);
  });
});

describe('a server that confirms e-mails', () => {
  let confirming;
  before(async () => {
    confirming = await startBackend({ args: ['--autoconfirm', 'off'] });
  });
  after(async () => {
    await confirming?.stop();
  });

  it('says a confirmation link was sent, and a second sign-up with the address sends nothing', async () => {
    const email = newEmail('confirma');
    const page = await openPage(undefined, confirming);
    await page.getByRole('button', { name: 'Criar conta' }).click();
    await page.getByLabel('E-mail').fill(email);
    await page.getByLabel('Senha').fill(PASSWORD);
    await page.getByRole('button', { name: 'Criar conta' }).click();
    await page.getByRole('status').waitFor();
    assert.equal(
      await page.getByRole('status').textContent(),
      'Conta criada. Enviamos um link de confirmação para o seu e-mail. Depois de confirmar, volte aqui e entre.',
    );
    // Still on the form: nobody is signed in until the link is opened.
    assert.ok(await page.getByRole('heading', { name: 'Criar conta' }).isVisible());
    const mails = await mailsTo(confirming, email);
    assert.equal(mails.length, 1);
    assert.match(mails[0], /type=signup/);

    await page.getByRole('button', { name: 'Criar conta' }).click();
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
    assert.match(
      await page.getByRole('status').textContent(),
      /^Este e-mail já tem conta no Zelvana\./,
    );
    assert.equal((await mailsTo(confirming, email)).length, 1);
    await page.context().close();
  });
});
