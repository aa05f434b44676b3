// "Minha conta" and "Clínica" against the real backend: invitations, roles,
// account removal, the signature picture, the logo and the specialties. One
// server and one browser for the file; every test has its own users.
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

const signUp = (email, fullName) => signUpUser(backend, { email, fullName });
const clinicOwner = (fullName, clinicName) =>
  newClinicOwner(backend, { fullName, clinicName, crmv: 'CRMV-SP 12345' });
const openPage = (lang) => openEntryPage(browser, backend, { lang });

/** A second member of the owner's clinic, joined through a real invitation. */
async function member(owner, role, fullName) {
  const email = freshEmail(role);
  const invited = await owner.client
    .from('clinic_invites')
    .insert({ clinic_id: owner.clinicId, email, role });
  if (invited.error) throw invited.error;
  const u = await signUp(email, fullName);
  const accepted = await u.client.rpc('accept_invites');
  if (accepted.error) throw accepted.error;
  return u;
}

async function signIn(page, email) {
  await page.getByLabel('E-mail').fill(email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('navigation', { name: 'Navegação principal' }).waitFor();
}

async function openClinic(page) {
  await page.getByRole('link', { name: 'Clínica', exact: true }).click();
  await page.getByRole('heading', { name: 'Equipe' }).waitFor();
}

async function openAccount(page) {
  await page.getByRole('button', { name: /^Conta de / }).click();
  await page.getByRole('menuitem', { name: 'Minha conta' }).click();
  await page.getByRole('heading', { name: 'Minha conta', level: 1 }).waitFor();
}

function card(page, heading) {
  return page.locator('section.card', {
    has: page.getByRole('heading', { name: heading, exact: true }),
  });
}

/** A PNG drawn in the page: a white (or given) background with a dark scribble. */
async function makePng(page, width, height, background = '#ffffff') {
  const dataUrl = await page.evaluate(
    ([w, h, bg]) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const ctx = c.getContext('2d');
      ctx.fillStyle = bg;
      ctx.fillRect(0, 0, w, h);
      ctx.strokeStyle = '#101030';
      ctx.lineWidth = Math.max(6, h / 20);
      ctx.beginPath();
      ctx.moveTo(w * 0.1, h * 0.7);
      ctx.bezierCurveTo(w * 0.3, h * 0.1, w * 0.5, h * 0.9, w * 0.9, h * 0.3);
      ctx.stroke();
      return c.toDataURL('image/png');
    },
    [width, height, background],
  );
  return Buffer.from(dataUrl.split(',')[1], 'base64');
}

/** Size and the alpha of a corner and of the centre-line of a stored PNG data URL. */
async function inspectPng(page, dataUrl) {
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const data = ctx.getImageData(0, 0, c.width, c.height).data;
    let opaque = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] === 255) opaque += 1;
    const alphaAt = (x, y) => data[(y * c.width + x) * 4 + 3];
    return {
      width: c.width,
      height: c.height,
      corners: [
        alphaAt(0, 0),
        alphaAt(c.width - 1, 0),
        alphaAt(0, c.height - 1),
        alphaAt(c.width - 1, c.height - 1),
      ],
      opaque,
    };
  }, dataUrl);
}

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('invitations', () => {
  it('an administrator invites an "auxiliar", who signs up, lands in the clinic read-only', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    assert.ok(await page.getByText('Você é administrador desta clínica.').isVisible());

    const invited = freshEmail('Auxiliar.Nova');
    const form = card(page, 'Convidar para a clínica');
    await form.getByLabel('E-mail da pessoa').fill(`  ${invited.toUpperCase()} `);
    await form.getByLabel('Papel').selectOption('auxiliar');
    await form.getByRole('button', { name: 'Convidar' }).click();
    const done = form.getByRole('status');
    await done.waitFor();
    const lower = invited.toLowerCase();
    assert.equal(
      await done.textContent(),
      `Convite registrado. Mande para ${lower} o endereço ${backend.url} e peça para criar a conta com esse mesmo e-mail. Depois de confirmar o e-mail, a pessoa entra direto nesta clínica.`,
    );
    assert.deepEqual(await done.locator('strong').allTextContents(), [lower, backend.url]);
    const pending = form.getByRole('listitem').filter({ hasText: lower });
    await pending.waitFor();
    assert.match(
      await pending.textContent(),
      /Auxiliar \(só leitura\) · convidado em \d\d\/\d\d\/\d{4}/,
    );
    assert.match(await pending.textContent(), /aguardando/);
    assert.deepEqual(
      backend.sql(
        `SELECT email, role, invited_by FROM clinic_invites WHERE clinic_id = '${owner.clinicId}'`,
      ),
      [{ email: lower, role: 'auxiliar', invited_by: owner.userId }],
    );

    // The same address again is a duplicate.
    await form.getByLabel('E-mail da pessoa').fill(lower);
    await form.getByRole('button', { name: 'Convidar' }).click();
    await form.getByRole('alert').filter({ hasText: 'Este e-mail já foi convidado.' }).waitFor();

    // The invited person signs up with that address and signs in.
    await signUp(lower);
    const theirs = await openPage();
    await signIn(theirs, lower);
    await theirs.getByText('Clínica Boa Vista').first().waitFor();
    await theirs
      .getByText('Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.')
      .waitFor();
    await openClinic(theirs);
    assert.ok(await theirs.getByText('Só administradores alteram estes dados.').isVisible());
    assert.equal(await theirs.getByRole('heading', { name: 'Convidar para a clínica' }).count(), 0);
    assert.equal(await theirs.getByLabel('Nome', { exact: true }).getAttribute('readonly'), '');
    assert.equal(await theirs.getByRole('button', { name: 'Salvar', exact: true }).count(), 0);
    assert.equal(await theirs.getByRole('combobox', { name: /^Papel de / }).count(), 0);

    // The owner's pending list empties once the invitation is used.
    await page.reload();
    await openClinic(page);
    await form.getByText('Nenhum convite pendente.').waitFor();
    await page.context().close();
    await theirs.context().close();
  });

  it('refuses one’s own e-mail in upper case and a malformed address, and cancels an invitation', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const form = card(page, 'Convidar para a clínica');
    const field = form.getByLabel('E-mail da pessoa');
    await field.fill(owner.email.toUpperCase());
    await form.getByRole('button', { name: 'Convidar' }).click();
    await form.getByRole('alert').filter({ hasText: 'Esse é o seu próprio e-mail.' }).waitFor();
    await field.fill('alguem@semponto');
    await field.press('Enter');
    await form.getByRole('alert').filter({ hasText: 'Informe um e-mail válido.' }).waitFor();
    assert.deepEqual(
      backend.sql(`SELECT id FROM clinic_invites WHERE clinic_id = '${owner.clinicId}'`),
      [],
    );

    const other = freshEmail('vet');
    await field.fill(other);
    await form.getByRole('button', { name: 'Convidar' }).click();
    await form.getByRole('status').waitFor();
    await form.getByRole('button', { name: `Cancelar convite de ${other}` }).click();
    await form.getByText('Nenhum convite pendente.').waitFor();
    assert.deepEqual(
      backend.sql(`SELECT id FROM clinic_invites WHERE clinic_id = '${owner.clinicId}'`),
      [],
    );
    await page.context().close();
  });
});

describe('team', () => {
  it('an administrator demotes another administrator while one remains; the change is stored', async () => {
    const owner = await clinicOwner('Ana de Souza');
    const second = await member(owner, 'admin', 'Bruno Admin');
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const team = card(page, 'Equipe');
    assert.ok(await team.getByText('Ana de Souza (você)').isVisible());
    // No role choice on one's own row.
    assert.equal(await team.getByRole('combobox', { name: 'Papel de Ana de Souza' }).count(), 0);
    const role = team.getByRole('combobox', { name: 'Papel de Bruno Admin' });
    assert.equal(await role.inputValue(), 'admin');
    await role.selectOption('veterinario');
    await until(
      () =>
        backend.sql(
          `SELECT role FROM clinic_members WHERE clinic_id = '${owner.clinicId}' AND user_id = '${second.userId}'`,
        )[0]?.role === 'veterinario',
    );
    assert.equal(
      backend.sql(`SELECT role FROM clinic_members WHERE user_id = '${second.userId}'`)[0].role,
      'veterinario',
    );
    assert.equal(await team.getByRole('alert').count(), 0);

    // Removing asks first, then the membership is gone.
    await team.getByRole('button', { name: 'Tirar Bruno Admin da clínica' }).click();
    const dialog = page.getByRole('dialog');
    await dialog
      .getByText('Tirar Bruno Admin da clínica? A pessoa perde o acesso aos pacientes daqui.')
      .waitFor();
    await dialog.getByRole('button', { name: 'Tirar da clínica' }).click();
    await team.getByText('Bruno Admin').waitFor({ state: 'detached' });
    assert.deepEqual(
      backend.sql(`SELECT role FROM clinic_members WHERE user_id = '${second.userId}'`),
      [],
    );
    await page.context().close();
  });

  it('the last administrator cannot be demoted', async () => {
    const owner = await clinicOwner();
    const helper = await member(owner, 'veterinario', 'Caio Vet');
    // The screen offers no choice on one's own row; the server refuses the
    // change whatever sends it.
    const { error } = await owner.client
      .from('clinic_members')
      .update({ role: 'veterinario' })
      .eq('clinic_id', owner.clinicId)
      .eq('user_id', owner.userId);
    assert.equal(error?.message, 'A clínica precisa de pelo menos um administrador.');
    assert.equal(
      backend.sql(`SELECT role FROM clinic_members WHERE user_id = '${owner.userId}'`)[0].role,
      'admin',
    );
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const team = card(page, 'Equipe');
    assert.equal(await team.getByRole('combobox').count(), 1);
    assert.ok(await team.getByRole('combobox', { name: 'Papel de Caio Vet' }).isVisible());
    await page.context().close();
    void helper;
  });
});

describe('account removal', () => {
  it('"excluir " enables deletion; the account is gone and the clinic keeps its records', async () => {
    const owner = await clinicOwner('Dora Lima', 'Clínica Dora');
    const patient = await owner.client
      .from('patients')
      .insert({ clinic_id: owner.clinicId, name: 'Rex', species: 'cao' })
      .select('id')
      .single();
    assert.equal(patient.error, null);
    const page = await openPage();
    await signIn(page, owner.email);
    await openAccount(page);
    const zone = card(page, 'Excluir minha conta');
    const button = zone.getByRole('button', { name: 'Excluir minha conta' });
    const field = zone.getByLabel('Para confirmar, digite EXCLUIR');
    assert.ok(await button.isDisabled());
    await field.fill('excluí');
    await field.press('Enter');
    await zone.getByRole('alert').filter({ hasText: 'Digite EXCLUIR para confirmar.' }).waitFor();
    assert.ok(await button.isDisabled());
    await field.fill('excluir ');
    assert.ok(await button.isEnabled());

    const sent = page.waitForRequest((r) => r.url().includes('/rpc/delete_my_account'));
    await button.click();
    assert.deepEqual((await sent).postDataJSON(), { p_confirm: 'excluir' });
    await page.getByRole('status').filter({ hasText: 'Sua conta foi excluída.' }).waitFor();
    assert.equal(await page.evaluate(() => sessionStorage.getItem('zv-conta-excluida')), null);

    await page.getByLabel('E-mail').fill(owner.email);
    await page.getByLabel('Senha').fill(PASSWORD);
    await page.getByRole('button', { name: 'Entrar' }).click();
    await page
      .getByRole('alert')
      .filter({ hasText: /E-mail ou senha incorretos/ })
      .waitFor();

    assert.deepEqual(backend.sql(`SELECT id FROM auth_users WHERE id = '${owner.userId}'`), []);
    assert.deepEqual(backend.sql(`SELECT name FROM clinics WHERE id = '${owner.clinicId}'`), [
      { name: 'Clínica Dora' },
    ]);
    assert.deepEqual(backend.sql(`SELECT name FROM patients WHERE id = '${patient.data.id}'`), [
      { name: 'Rex' },
    ]);
    await page.context().close();
  });
});

describe('signature', () => {
  it('a white-background photo is stored transparent and within 600 × 200', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const box = card(page, 'Assinatura nas impressões');
    await box.getByText(/^Sem assinatura\./).waitFor();
    const photo = await makePng(page, 1200, 500, '#f4f4f2');
    await box
      .locator('input[type=file][aria-label="Enviar imagem"]')
      .setInputFiles({ name: 'assinatura.png', mimeType: 'image/png', buffer: photo });
    await box
      .getByText(
        'Assinatura salva. Ela aparece nos cardápios, planos e receituários que você imprimir.',
      )
      .waitFor();
    await box.getByRole('img', { name: 'Sua assinatura' }).waitFor();
    const [row] = backend.sql(
      `SELECT png, updated_at FROM vet_signatures WHERE user_id = '${owner.userId}'`,
    );
    assert.match(row.png, /^data:image\/png;base64,/);
    assert.ok(row.updated_at);
    const shape = await inspectPng(page, row.png);
    assert.equal(shape.width, 480);
    assert.equal(shape.height, 200);
    assert.deepEqual(shape.corners, [0, 0, 0, 0]);
    assert.ok(shape.opaque > 500, `ink kept: ${shape.opaque} opaque pixels`);

    // A file that is not an image of the accepted kinds is refused before reading.
    await box
      .locator('input[type=file][aria-label="Trocar por uma imagem"]')
      .setInputFiles({ name: 'a.gif', mimeType: 'image/gif', buffer: Buffer.from('GIF89a') });
    await box.getByRole('alert').filter({ hasText: 'Envie uma imagem PNG ou JPG.' }).waitFor();
    // A file that says PNG but is not one cannot be opened.
    await box
      .locator('input[type=file][aria-label="Trocar por uma imagem"]')
      .setInputFiles({ name: 'b.png', mimeType: 'image/png', buffer: Buffer.from('não é png') });
    await box.getByRole('alert').filter({ hasText: 'Não deu para abrir essa imagem.' }).waitFor();

    // Removing asks first and deletes the row.
    await box.getByRole('button', { name: 'Remover' }).click();
    await page.getByRole('dialog').getByText('Tirar a assinatura das impressões?').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Remover' }).click();
    await box.getByText(/^Sem assinatura\./).waitFor();
    assert.deepEqual(
      backend.sql(`SELECT png FROM vet_signatures WHERE user_id = '${owner.userId}'`),
      [],
    );
    await page.context().close();
  });

  it('the pad asks for a stroke, then stores the drawing at 600 × 200 with a clear background', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const box = card(page, 'Assinatura nas impressões');
    await box.getByRole('button', { name: 'Desenhar' }).click();
    const pad = box.getByRole('img', { name: 'Área para desenhar a assinatura' });
    await pad.waitFor();
    await box.getByRole('button', { name: 'Salvar assinatura' }).click();
    await box.getByRole('alert').filter({ hasText: 'Desenhe a assinatura no quadro.' }).waitFor();

    const area = await pad.boundingBox();
    await page.mouse.move(area.x + 40, area.y + 120);
    await page.mouse.down();
    for (let i = 1; i <= 20; i += 1) {
      await page.mouse.move(area.x + 40 + i * 20, area.y + 120 - Math.sin(i / 3) * 50);
    }
    await page.mouse.up();
    await box.getByRole('button', { name: 'Salvar assinatura' }).click();
    await box.getByText(/^Assinatura salva\./).waitFor();
    const [row] = backend.sql(`SELECT png FROM vet_signatures WHERE user_id = '${owner.userId}'`);
    const shape = await inspectPng(page, row.png);
    assert.equal(shape.width, 600);
    assert.equal(shape.height, 200);
    assert.deepEqual(shape.corners, [0, 0, 0, 0]);
    assert.ok(shape.opaque > 300, `ink kept: ${shape.opaque} opaque pixels`);
    await page.context().close();
  });
});

describe('logo', () => {
  it('an upload shows the logo, a new one replaces the old file, and "Remover" clears it', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const box = card(page, 'Logo nas impressões');
    await box
      .getByText('Sem logo. Envie o logo da clínica (PNG com fundo transparente fica melhor).')
      .waitFor();
    const logo = await makePng(page, 320, 120, '#e3f1ef');
    await box
      .locator('input[type=file][aria-label="Enviar logo"]')
      .setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: logo });
    const img = box.getByRole('img', { name: 'Logo da clínica' });
    await img.waitFor();
    await until(() => img.evaluate((el) => el.complete && el.naturalWidth === 320));
    assert.equal(await img.evaluate((el) => el.naturalWidth), 320);
    assert.match(await img.getAttribute('src'), /\/storage\/v1\/object\/sign\/fotos\//);
    const first = backend.sql(`SELECT logo_path FROM clinics WHERE id = '${owner.clinicId}'`)[0]
      .logo_path;
    assert.match(first, new RegExp(`^${owner.clinicId}/logo/logo-\\d{13}\\.png$`));

    // Too big and wrong kinds are refused on the page.
    await box.locator('input[type=file][aria-label="Trocar logo"]').setInputFiles({
      name: 'grande.png',
      mimeType: 'image/png',
      buffer: Buffer.alloc(4 * 1024 * 1024 + 1),
    });
    await box.getByRole('alert').filter({ hasText: 'A imagem pode ter até 4 MB.' }).waitFor();
    await box.locator('input[type=file][aria-label="Trocar logo"]').setInputFiles({
      name: 'logo.svg',
      mimeType: 'image/svg+xml',
      buffer: Buffer.from('<svg/>'),
    });
    await box
      .getByRole('alert')
      .filter({ hasText: 'Envie uma imagem PNG, JPG ou WEBP.' })
      .waitFor();

    const jpeg = Buffer.from(
      (
        await page.evaluate(() => {
          const c = document.createElement('canvas');
          c.width = 200;
          c.height = 100;
          c.getContext('2d').fillRect(0, 0, 200, 100);
          return c.toDataURL('image/jpeg');
        })
      ).split(',')[1],
      'base64',
    );
    await box
      .locator('input[type=file][aria-label="Trocar logo"]')
      .setInputFiles({ name: 'logo.jpg', mimeType: 'image/jpeg', buffer: jpeg });
    const second = await until(() => {
      const p = backend.sql(`SELECT logo_path FROM clinics WHERE id = '${owner.clinicId}'`)[0]
        .logo_path;
      return p !== first && p;
    });
    assert.match(second, /\.jpg$/);
    await until(() => img.evaluate((el) => el.complete && el.naturalWidth === 200));
    const stored = () =>
      backend
        .sql(`SELECT name FROM storage_objects WHERE bucket = 'fotos' ORDER BY name`)
        .map((r) => r.name)
        .filter((n) => n.startsWith(owner.clinicId));
    assert.deepEqual(await until(() => stored().length === 1 && stored()), [second]);

    await box.getByRole('button', { name: 'Remover' }).click();
    await page.getByRole('dialog').getByText('Tirar o logo das impressões?').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Remover' }).click();
    await box.getByText(/^Sem logo\./).waitFor();
    assert.equal(
      backend.sql(`SELECT logo_path FROM clinics WHERE id = '${owner.clinicId}'`)[0].logo_path,
      null,
    );
    assert.deepEqual(await until(() => stored().length === 0 && stored()), []);
    await page.context().close();
  });
});

describe('clinic and own data', () => {
  it('saves the clinic data trimmed, and the frame shows the new name', async () => {
    const owner = await clinicOwner();
    const page = await openPage();
    await signIn(page, owner.email);
    await openClinic(page);
    const box = card(page, 'Dados');
    await box.getByLabel('Nome', { exact: true }).fill('   ');
    await box.getByRole('button', { name: 'Salvar' }).click();
    await box.getByRole('alert').filter({ hasText: 'Informe o nome da clínica.' }).waitFor();
    await box.getByLabel('Nome', { exact: true }).fill('  Clínica Nova Era ');
    await box.getByLabel('CNPJ ou CPF').fill(' 12.345.678/0001-95 ');
    await box.getByLabel('Telefone').fill('   ');
    await box.getByRole('button', { name: 'Salvar' }).click();
    await box.getByText('Dados da clínica salvos.').waitFor();
    assert.deepEqual(
      backend.sql(`SELECT name, document, phone FROM clinics WHERE id = '${owner.clinicId}'`),
      [{ name: 'Clínica Nova Era', document: '12.345.678/0001-95', phone: null }],
    );
    await page.locator('.sidebar').getByText('Clínica Nova Era').waitFor();

    const mine = card(page, 'Meus dados');
    await mine.getByLabel('Registro profissional (CRMV, CRF...)').fill('  ');
    await mine.getByLabel('Telefone').fill(' (11) 98888-7777 ');
    await mine.getByRole('button', { name: 'Salvar meus dados' }).click();
    await mine.getByText('Seus dados foram salvos.').waitFor();
    assert.deepEqual(
      backend.sql(`SELECT full_name, crmv, phone FROM profiles WHERE user_id = '${owner.userId}'`),
      [{ full_name: 'Ana de Souza', crmv: null, phone: '(11) 98888-7777' }],
    );
    await card(page, 'Equipe').getByText('Registro profissional não informado').waitFor();
    await page.context().close();
  });
});

describe('account page', () => {
  it('specialties are written whole, come back after a failed write, and text size is kept', async () => {
    const owner = await clinicOwner('Eva Reis', 'Clínica Eva');
    const page = await openPage();
    await signIn(page, owner.email);
    await openAccount(page);
    const who = card(page, 'Seus dados');
    assert.match(await who.textContent(), /Eva Reis/);
    assert.match(await who.textContent(), /Clínicas: Clínica Eva/);

    const box = card(page, 'Minhas especialidades');
    const stored = () =>
      JSON.parse(
        backend.sql(`SELECT specialties FROM profiles WHERE user_id = '${owner.userId}'`)[0]
          .specialties ?? 'null',
      );
    await box.getByRole('checkbox', { name: 'Renal' }).check();
    await box.getByText('Salvo').waitFor();
    await box.getByRole('checkbox', { name: 'Felinos' }).check();
    await until(() => JSON.stringify(stored()) === '["renal","felinos"]');
    assert.deepEqual(stored(), ['renal', 'felinos']);
    await box.getByRole('checkbox', { name: 'Renal' }).uncheck();
    await until(() => JSON.stringify(stored()) === '["felinos"]');
    assert.deepEqual(stored(), ['felinos']);

    // The connection drops: the box goes back and the error is shown.
    await page.route('**/rest/v1/profiles?*', (route) =>
      route.request().method() === 'PATCH' ? route.abort('internetdisconnected') : route.continue(),
    );
    await box.getByRole('checkbox', { name: 'Oncologia' }).click();
    await box
      .getByRole('alert')
      .filter({ hasText: 'Sem conexão com o servidor. Verifique a internet.' })
      .waitFor();
    assert.equal(await box.getByRole('checkbox', { name: 'Oncologia' }).isChecked(), false);
    assert.equal(await box.getByRole('checkbox', { name: 'Felinos' }).isChecked(), true);
    assert.deepEqual(stored(), ['felinos']);
    await page.unroute('**/rest/v1/profiles?*');

    const size = card(page, 'Tamanho do texto');
    await size.getByRole('button', { name: 'Maior', exact: true }).click();
    assert.equal(await page.evaluate(() => localStorage.getItem('zv-tamanho-texto')), '1.15');
    assert.equal(await page.evaluate(() => document.documentElement.style.zoom), '1.15');
    await size.getByRole('button', { name: 'Normal', exact: true }).click();
    assert.equal(await page.evaluate(() => localStorage.getItem('zv-tamanho-texto')), null);
    assert.equal(await page.evaluate(() => document.documentElement.style.zoom), '');
    await page.context().close();
  });
});
