// Accounts, clinics and team: who changes a clinic and its team, what an
// invitation, a signature, a profile and a terms acceptance must be, and what
// deleting an account removes. Every rule here is the server's own, whatever
// the interface checked before sending.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, clinicOwner, signUp, uniqueEmail, PASSWORD } from './helpers.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

/** Invites a new account into the owner's clinic with a role and has it accept. */
async function join(owner, role) {
  const member = await signUp(server, uniqueEmail(role));
  const invite = await owner.client.from('clinic_invites').insert({ clinic_id: owner.clinicId, email: member.email, role });
  assert.equal(invite.error, null);
  assert.equal((await member.client.rpc('accept_invites')).data, 1);
  return member;
}

/** A PNG's signature and header chunk (600 × 200), then filler up to size bytes. */
function png(size = 64) {
  const head = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52,
    0, 0, 2, 0x58, 0, 0, 0, 0xc8, 8, 6, 0, 0, 0, 0, 0, 0, 0];
  const bytes = new Uint8Array(Math.max(size, head.length));
  bytes.set(head);
  return bytes;
}
const dataUrl = (bytes, type = 'image/png') => `data:${type};base64,${Buffer.from(bytes).toString('base64')}`;

test('only administrators change the clinic, its team and its invitations; members read them', async () => {
  const admin = await clinicOwner(server, 'Papéis');
  const vet = await join(admin, 'veterinario');
  const aux = await join(admin, 'auxiliar');
  const inClinic = (q) => q.eq('clinic_id', admin.clinicId);
  const { data: invite } = await admin.client.from('clinic_invites')
    .insert({ clinic_id: admin.clinicId, email: uniqueEmail('pendente'), role: 'auxiliar' }).select('id').single();

  for (const [who, member] of [['veterinario', vet], ['auxiliar', aux]]) {
    const sb = member.client;
    const clinic = await sb.from('clinics').select('name').eq('id', admin.clinicId).single();
    assert.equal(clinic.data?.name, 'Papéis', `${who} reads the clinic`);
    const team = await inClinic(sb.from('clinic_members').select('user_id, role, profiles(full_name)'));
    assert.equal(team.data?.length, 3, `${who} reads the team`);

    const rename = await sb.from('clinics').update({ name: 'Tomada' }).eq('id', admin.clinicId).select('id');
    assert.deepEqual(rename.data, [], `${who} does not change the clinic`);
    const promote = await inClinic(sb.from('clinic_members').update({ role: 'admin' })).eq('user_id', member.user.id).select('role');
    assert.deepEqual(promote.data, [], `${who} does not promote itself`);
    const kick = await inClinic(sb.from('clinic_members').delete()).eq('user_id', admin.user.id).select('user_id');
    assert.deepEqual(kick.data, [], `${who} removes nobody`);
    const invites = await inClinic(sb.from('clinic_invites').select('id'));
    assert.deepEqual(invites.data, [], `${who} does not read the invitations`);
    const add = await sb.from('clinic_invites').insert({ clinic_id: admin.clinicId, email: uniqueEmail('x'), role: 'admin' });
    assert.equal(add.status, 403, `${who} does not invite`);
    assert.equal(add.error.code, '42501');
    const cancel = await sb.from('clinic_invites').delete().eq('id', invite.id).select('id');
    assert.deepEqual(cancel.data, [], `${who} does not cancel invitations`);
  }
  const stored = await admin.client.from('clinics').select('name').eq('id', admin.clinicId).single();
  assert.equal(stored.data.name, 'Papéis');
  const roles = await inClinic(admin.client.from('clinic_members').select('role').order('role'));
  assert.deepEqual(roles.data.map((r) => r.role), ['admin', 'auxiliar', 'veterinario']);

  // The administrator does all of it; the clinic's name is kept trimmed and never empty.
  const named = await admin.client.from('clinics').update({ name: '  Papéis 2 ', phone: '11' }).eq('id', admin.clinicId).select('name');
  assert.deepEqual(named.data, [{ name: 'Papéis 2' }]);
  const blank = await admin.client.from('clinics').update({ name: '   ' }).eq('id', admin.clinicId).select('name');
  assert.equal(blank.error?.message, 'Informe o nome da clínica.');
  const role = await inClinic(admin.client.from('clinic_members').update({ role: 'auxiliar' })).eq('user_id', vet.user.id).select('role');
  assert.deepEqual(role.data, [{ role: 'auxiliar' }]);
  const unknownRole = await inClinic(admin.client.from('clinic_members').update({ role: 'dono' })).eq('user_id', vet.user.id);
  assert.equal(unknownRole.error?.code, '23514');
  const cancelled = await admin.client.from('clinic_invites').delete().eq('id', invite.id).select('id');
  assert.deepEqual(cancelled.data, [{ id: invite.id }]);
  const removed = await inClinic(admin.client.from('clinic_members').delete()).eq('user_id', aux.user.id).select('user_id');
  assert.deepEqual(removed.data, [{ user_id: aux.user.id }]);
  const gone = await aux.client.from('clinics').select('id').eq('id', admin.clinicId);
  assert.deepEqual(gone.data, [], 'a removed member no longer reads the clinic');
});

test('an "auxiliar" reads the clinic\'s saved texts and prescription models and changes none', async () => {
  const admin = await clinicOwner(server, 'Modelos');
  const vet = await join(admin, 'veterinario');
  const aux = await join(admin, 'auxiliar');
  const note = { clinic_id: admin.clinicId, kind: 'orientacao', name: 'Dieta renal', body: 'Texto' };
  const { data: saved, error } = await vet.client.from('clinic_note_templates').insert(note).select('id').single();
  assert.equal(error, null, 'a veterinarian saves texts');
  const model = await vet.client.from('prescription_templates').insert({ clinic_id: admin.clinicId, name: 'Renal' });
  assert.equal(model.error, null);

  const read = await aux.client.from('clinic_note_templates').select('name').eq('clinic_id', admin.clinicId);
  assert.deepEqual(read.data, [{ name: 'Dieta renal' }]);
  const add = await aux.client.from('clinic_note_templates').insert({ ...note, name: 'Outro' });
  assert.equal(add.status, 403);
  const change = await aux.client.from('clinic_note_templates').update({ body: 'Trocado' }).eq('id', saved.id).select('id');
  assert.deepEqual(change.data, []);
  const remove = await aux.client.from('clinic_note_templates').delete().eq('id', saved.id).select('id');
  assert.deepEqual(remove.data, []);
  const addModel = await aux.client.from('prescription_templates').insert({ clinic_id: admin.clinicId, name: 'Outro' });
  assert.equal(addModel.status, 403);
  const models = await aux.client.from('prescription_templates').select('name').eq('clinic_id', admin.clinicId);
  assert.deepEqual(models.data, [{ name: 'Renal' }]);
});

test('invitations: stored trimmed in lower case, once per clinic, never to oneself, known roles only', async () => {
  const admin = await clinicOwner(server, 'Convites');
  const invite = (email, role = 'veterinario') =>
    admin.client.from('clinic_invites').insert({ clinic_id: admin.clinicId, email, role }).select('email, role, invited_by, accepted_at').single();

  const address = uniqueEmail('bia');
  const first = await invite(`  ${address.toUpperCase()} `);
  assert.equal(first.error, null);
  assert.deepEqual(first.data, { email: address, role: 'veterinario', invited_by: admin.user.id, accepted_at: null });
  const again = await invite(address.replace('bia', 'BIA'));
  assert.equal(again.status, 409, 'the same address in other letters is a duplicate');
  assert.equal(again.error.code, '23505');

  const own = await invite(` ${admin.email.toUpperCase()}`);
  assert.equal(own.error?.message, 'Esse é o seu próprio e-mail.');
  for (const bad of ['sem-arroba', 'a@b', 'a b@c.com', '@c.com']) {
    const r = await invite(bad);
    assert.equal(r.error?.message, 'Informe um e-mail válido.', bad);
  }
  const role = await invite(uniqueEmail('r'), 'dono');
  assert.equal(role.error?.code, '23514');
  const forged = await admin.client.from('clinic_invites')
    .insert({ clinic_id: admin.clinicId, email: uniqueEmail('f'), role: 'auxiliar', invited_by: null, accepted_at: new Date().toISOString() })
    .select('invited_by, accepted_at').single();
  assert.deepEqual(forged.data, { invited_by: admin.user.id, accepted_at: null }, 'the server sets who invited and when it was accepted');
});

test('accept_invites: the address in any case, once, never lowering a membership', async () => {
  const admin = await clinicOwner(server, 'Aceite');
  const other = await clinicOwner(server, 'Outra');
  const vet = await join(admin, 'veterinario');
  // Invited again, as auxiliar, to the clinic where vet already works, and to another clinic.
  await admin.client.from('clinic_invites').delete().eq('clinic_id', admin.clinicId).eq('email', vet.email);
  for (const [owner, role] of [[admin, 'auxiliar'], [other, 'admin']]) {
    const r = await owner.client.from('clinic_invites').insert({ clinic_id: owner.clinicId, email: vet.email.toUpperCase(), role });
    assert.equal(r.error, null);
  }
  assert.equal((await vet.client.rpc('accept_invites')).data, 2);
  const mine = await vet.client.from('clinic_members').select('clinic_id, role').eq('user_id', vet.user.id);
  const byClinic = Object.fromEntries(mine.data.map((m) => [m.clinic_id, m.role]));
  assert.deepEqual(byClinic, { [admin.clinicId]: 'veterinario', [other.clinicId]: 'admin' });
  const accepted = await other.client.from('clinic_invites').select('accepted_at').eq('clinic_id', other.clinicId).single();
  assert.ok(accepted.data.accepted_at, 'accepted_at is filled');
  assert.equal((await vet.client.rpc('accept_invites')).data, 0, 'a second call changes nothing');
  const again = await vet.client.from('clinic_members').select('clinic_id').eq('user_id', vet.user.id);
  assert.equal(again.data.length, 2);
  const stranger = await signUp(server, uniqueEmail('outro'));
  assert.equal((await stranger.client.rpc('accept_invites')).data, 0, 'nobody else claims them');
});

test('create_clinic trims, refuses empty or overlong names and makes the caller its administrator', async () => {
  const u = await signUp(server);
  const cases = [
    [{ p_clinic_name: ' ', p_full_name: 'Ana' }, /Preencha o seu nome e o nome da clínica/],
    [{ p_clinic_name: 'Pet', p_full_name: '\t ' }, /Preencha o seu nome e o nome da clínica/],
    [{ p_clinic_name: 'x'.repeat(201), p_full_name: 'Ana' }, /too long/],
    [{ p_clinic_name: 'Pet', p_full_name: 'Ana', p_crmv: 'x'.repeat(81) }, /too long/],
  ];
  for (const [args, pattern] of cases) {
    const r = await u.client.rpc('create_clinic', { p_crmv: null, ...args });
    assert.match(r.error?.message ?? '', pattern, JSON.stringify(args).slice(0, 60));
  }
  assert.deepEqual((await u.client.from('clinic_members').select('clinic_id')).data, [], 'no clinic was made');
  const made = await u.client.rpc('create_clinic', { p_clinic_name: ' Pet Vida ', p_full_name: ' Ana Lima ', p_crmv: ' CRMV-SP 1 ' });
  const clinic = await u.client.from('clinics').select('name, clinic_members(user_id, role)').eq('id', made.data).single();
  assert.deepEqual(clinic.data, { name: 'Pet Vida', clinic_members: [{ user_id: u.user.id, role: 'admin' }] });
  const profile = await u.client.from('profiles').select('full_name, crmv').eq('user_id', u.user.id).single();
  assert.deepEqual(profile.data, { full_name: 'Ana Lima', crmv: 'CRMV-SP 1' });
});

test('accept_terms checks the version, the digest, the clinic and the registration data again', async () => {
  const o = await clinicOwner(server, 'Termos');
  const stranger = await clinicOwner(server, 'Alheia');
  const args = { p_version: '2026-11-16', p_text_sha256: 'ab'.repeat(32), p_clinic: o.clinicId, p_full_name: 'Ana Lima',
    p_document: '11.222.333/0001-81', p_crmv: null, p_phone: '(11) 90000-0000', p_cep: '01001-000', p_address: 'Rua A, 1',
    p_city: 'São Paulo', p_uf: 'SP', p_user_agent: 'Mozilla/5.0 ' + 'é'.repeat(500), p_country: 'BR' };
  const refused = [
    [{ p_version: '2025-01-01' }, /Versão do contrato desconhecida/],
    [{ p_version: null }, /Versão do contrato desconhecida/],
    [{ p_text_sha256: 'AB'.repeat(32) }, /Resumo do contrato inválido/],
    [{ p_text_sha256: null }, /Resumo do contrato inválido/],
    [{ p_clinic: stranger.clinicId }, /row-level security/],
    [{ p_document: '111.111.111-11' }, /CPF ou CNPJ inválido/],
    [{ p_document: '529.982.247-24' }, /CPF ou CNPJ inválido/],
    [{ p_country: 'XX' }, /Escolha o país/],
    [{ p_full_name: 'Jo' }, /Preencha o nome completo/],
    [{ p_phone: '1234' }, /Preencha o telefone com DDD/],
    [{ p_cep: '123' }, /O CEP precisa ter 8 números/],
    [{ p_uf: 'XX' }, /Escolha o estado \(UF\)/],
  ];
  for (const [change, pattern] of refused) {
    const r = await o.client.rpc('accept_terms', { ...args, ...change });
    assert.match(r.error?.message ?? '', pattern, JSON.stringify(change));
  }
  const none = await o.client.from('terms_acceptances').select('id');
  assert.deepEqual(none.data, [], 'nothing was recorded');

  const before = new Date(Date.now() - 1000).toISOString();
  const [a, b] = await Promise.all([o.client.rpc('accept_terms', args), o.client.rpc('accept_terms', args)]);
  assert.equal(a.error, null);
  assert.equal(b.data, a.data, 'accepted once per user and version, even twice at once');
  const row = await o.client.from('terms_acceptances')
    .select('id, version, text_sha256, clinic_id, document, country, uf, accepted_at, user_agent').single();
  assert.equal(row.data.id, a.data);
  assert.deepEqual({ ...row.data, accepted_at: undefined, user_agent: undefined },
    { id: a.data, version: '2026-11-16', text_sha256: 'ab'.repeat(32), clinic_id: o.clinicId, document: '11.222.333/0001-81',
      country: 'BR', uf: 'SP', accepted_at: undefined, user_agent: undefined });
  assert.ok(row.data.accepted_at >= before, 'the server records when');
  assert.equal([...row.data.user_agent].length, 400, 'the agent is kept to 400 characters');

  // Other countries: any document of 3 characters or more, no CEP, a free region.
  const peru = await signUp(server);
  const r = await peru.client.rpc('accept_terms', { ...args, p_clinic: null, p_country: 'PE', p_document: '20100070970',
    p_phone: '987 654 321', p_cep: null, p_uf: 'Lima', p_city: 'Lima' });
  assert.equal(r.error, null);
});

test('signatures: only one\'s own, only a real PNG data URL of at most 1 MB', async () => {
  const a = await clinicOwner(server, 'Assinaturas');
  const b = await join(a, 'veterinario');
  const save = (who, png_, user_id = who.user.id) =>
    who.client.from('vet_signatures').upsert({ user_id, png: png_, updated_at: new Date().toISOString() }).select('user_id');
  assert.equal((await save(a, dataUrl(png()))).error, null);
  assert.equal((await save(a, dataUrl(png(200)))).error, null, 'replaced by an upsert');
  const bigOk = await save(b, dataUrl(png(1024 * 1024)));
  assert.equal(bigOk.error, null, '1 MB is accepted');

  const jpeg = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46, 0x49, 0x46]);
  const refused = [
    [dataUrl(png(1024 * 1024 + 1)), 'A assinatura pode ter até 1 MB.'],
    [dataUrl(jpeg), 'A assinatura precisa ser uma imagem PNG.'],
    [dataUrl(png(), 'image/jpeg'), 'A assinatura precisa ser uma imagem PNG.'],
    ['data:image/png;base64,não é base64', 'A assinatura precisa ser uma imagem PNG.'],
    ['https://example.com/assinatura.png', 'A assinatura precisa ser uma imagem PNG.'],
    ['data:image/svg+xml;base64,' + Buffer.from('<svg onload="alert(1)"/>').toString('base64'), 'A assinatura precisa ser uma imagem PNG.'],
  ];
  for (const [value, message] of refused) {
    const r = await save(a, value);
    assert.equal(r.error?.message, message, value.slice(0, 40));
  }
  const update = await a.client.from('vet_signatures').update({ png: dataUrl(jpeg) }).eq('user_id', a.user.id);
  assert.equal(update.error?.message, 'A assinatura precisa ser uma imagem PNG.', 'an update is checked too');
  const kept = await a.client.from('vet_signatures').select('png').eq('user_id', a.user.id).single();
  assert.equal(kept.data.png, dataUrl(png(200)));

  const forged = await save(a, dataUrl(png()), b.user.id);
  assert.equal(forged.status, 403, 'nobody writes a colleague\'s signature');
  const others = await a.client.from('vet_signatures').select('user_id').eq('user_id', b.user.id);
  assert.deepEqual(others.data, [], 'nor reads it');
  const removeOther = await a.client.from('vet_signatures').delete().eq('user_id', b.user.id).select('user_id');
  assert.deepEqual(removeOther.data, []);
  const removeOwn = await a.client.from('vet_signatures').delete().eq('user_id', a.user.id).select('user_id');
  assert.deepEqual(removeOwn.data, [{ user_id: a.user.id }]);
});

test('the clinic logo: administrators write and delete it, members read it, images up to 4 MB', async () => {
  const admin = await clinicOwner(server, 'Logo');
  const vet = await join(admin, 'veterinario');
  const aux = await join(admin, 'auxiliar');
  const logo = (n, ext = 'png') => `${admin.clinicId}/logo/logo-${Date.now()}${n}.${ext}`;
  const blob = (bytes, type = 'image/png') => new Blob([bytes], { type });

  for (const member of [vet, aux]) {
    const r = await member.client.storage.from('fotos').upload(logo(1), blob(png()));
    assert.ok(r.error, 'only an administrator sends the logo');
  }
  const patientPhoto = await vet.client.storage.from('fotos').upload(`${admin.clinicId}/${crypto.randomUUID()}/foto-1.png`, blob(png()));
  assert.equal(patientPhoto.error, null, 'members still send patient photos');

  const path = logo(2);
  assert.equal((await admin.client.storage.from('fotos').upload(path, blob(png()))).error, null);
  const set = await admin.client.from('clinics').update({ logo_path: path }).eq('id', admin.clinicId).select('logo_path');
  assert.deepEqual(set.data, [{ logo_path: path }]);
  for (const member of [vet, aux]) {
    const signed = await member.client.storage.from('fotos').createSignedUrl(path, 3600);
    assert.equal(signed.error, null);
    assert.equal((await fetch(signed.data.signedUrl)).status, 200, 'members read it through a signed link');
  }
  const vetRemove = await vet.client.storage.from('fotos').remove([path]);
  assert.deepEqual(vetRemove.data, [], 'a veterinarian does not delete it');

  const webp = new Uint8Array([...Buffer.from('RIFF'), 0, 0, 0, 0, ...Buffer.from('WEBPVP8 ')]);
  const jpeg = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0x10]);
  assert.equal((await admin.client.storage.from('fotos').upload(logo(3, 'webp'), blob(webp, 'image/webp'))).error, null);
  assert.equal((await admin.client.storage.from('fotos').upload(logo(4, 'jpg'), blob(jpeg, 'image/jpeg'))).error, null);
  const heic = await admin.client.storage.from('fotos').upload(logo(5, 'heic'), blob(new Uint8Array([0, 0, 0, 24, ...Buffer.from('ftypheic')]), 'image/heic'));
  assert.ok(heic.error, 'a logo is PNG, JPEG or WebP');
  const big = await admin.client.storage.from('fotos').upload(logo(6), blob(png(4 * 1024 * 1024 + 1)));
  assert.ok(big.error, 'a logo has at most 4 MB');
  const edge = await admin.client.storage.from('fotos').upload(logo(7), blob(png(4 * 1024 * 1024)));
  assert.equal(edge.error, null, '4 MB is accepted');

  const removed = await admin.client.storage.from('fotos').remove([path]);
  assert.deepEqual(removed.data.map((o) => o.name), [path]);
});

test('profiles: one\'s own only, specialties from the catalogue, a bounded onboarding record', async () => {
  const a = await clinicOwner(server, 'Perfis');
  const b = await join(a, 'veterinario');
  const mine = (q) => q.eq('user_id', a.user.id);
  const saved = await mine(a.client.from('profiles').update({ specialties: ['felinos', 'xyz', 'renal', 'felinos'] })).select('specialties');
  assert.deepEqual(saved.data, [{ specialties: ['felinos', 'renal'] }], 'unknown codes and repeats are dropped');
  const cleared = await mine(a.client.from('profiles').update({ specialties: [] })).select('specialties');
  assert.deepEqual(cleared.data, [{ specialties: [] }]);
  for (const bad of ['renal', [1], { renal: true }]) {
    const r = await mine(a.client.from('profiles').update({ specialties: bad }));
    assert.equal(r.error?.message, 'As especialidades precisam ser uma lista.', JSON.stringify(bad));
  }

  const onboarding = { tours: { pacientes: true }, dismissed: false, notices: {} };
  const ok = await mine(a.client.from('profiles').update({ onboarding })).select('onboarding');
  assert.deepEqual(ok.data, [{ onboarding }]);
  const notices = Object.fromEntries(Array.from({ length: 1000 }, () => [crypto.randomUUID(), true]));
  const huge = await mine(a.client.from('profiles').update({ onboarding: { ...onboarding, notices } }));
  assert.match(huge.error?.message ?? '', /tamanho máximo/);
  const notObject = await mine(a.client.from('profiles').update({ onboarding: [1, 2] }));
  assert.match(notObject.error?.message ?? '', /precisa ser um objeto/);

  const colleague = await b.client.from('profiles').select('full_name').eq('user_id', a.user.id).single();
  assert.equal(colleague.data.full_name, 'Dra. Ana', 'a colleague reads the name');
  const hijack = await b.client.from('profiles').update({ full_name: 'Outro', specialties: ['renal'] }).eq('user_id', a.user.id).select('user_id');
  assert.deepEqual(hijack.data, [], 'but does not change it');
  const hijackInsert = await b.client.from('profiles').upsert({ user_id: a.user.id, full_name: 'Outro' });
  assert.equal(hijackInsert.status, 403);
  const stays = await mine(a.client.from('profiles').select('full_name')).single();
  assert.equal(stays.data.full_name, 'Dra. Ana');
});

test('deleting the account: "excluir " passes, the login ends at once, the clinic keeps its records', async () => {
  const admin = await clinicOwner(server, 'Exclusão');
  const vet = await join(admin, 'veterinario');
  await vet.client.from('vet_signatures').upsert({ user_id: vet.user.id, png: dataUrl(png()) });
  const { data: patient } = await vet.client.from('patients').insert({ clinic_id: admin.clinicId, name: 'Rex', species: 'cao' })
    .select('id').single();
  const refreshToken = vet.session.refresh_token;

  const wrong = await vet.client.rpc('delete_my_account', { p_confirm: 'excluir tudo' });
  assert.equal(wrong.error?.message, 'Digite EXCLUIR para confirmar.');
  const done = await vet.client.rpc('delete_my_account', { p_confirm: ' excluir ' });
  assert.equal(done.error, null);

  const oldToken = await server.raw('/rest/v1/profiles?select=user_id', { token: vet.session.access_token });
  assert.equal(oldToken.status, 401, 'the old access token no longer works');
  const renewed = await server.client().auth.refreshSession({ refresh_token: refreshToken });
  assert.ok(renewed.error, 'nor its refresh token');
  const signIn = await server.client().auth.signInWithPassword({ email: vet.email, password: PASSWORD });
  assert.match(signIn.error?.message ?? '', /Invalid login credentials/);

  const team = await admin.client.from('clinic_members').select('user_id').eq('clinic_id', admin.clinicId);
  assert.deepEqual(team.data, [{ user_id: admin.user.id }], 'the membership is gone');
  const profile = await admin.client.from('profiles').select('user_id').eq('user_id', vet.user.id);
  assert.deepEqual(profile.data, []);
  const record = await admin.client.from('patients').select('name').eq('id', patient.id).single();
  assert.equal(record.data?.name, 'Rex', 'the clinic keeps what the person recorded');

  // The same address can sign up again, as a new person without the old signature.
  const back = await signUp(server, vet.email);
  const signature = await back.client.from('vet_signatures').select('user_id');
  assert.deepEqual(signature.data, []);
});

test('a clinic left with nobody keeps its records and lets no invited person in', async () => {
  const solo = await clinicOwner(server, 'Sozinha');
  const { data: tutor } = await solo.client.from('tutors').insert({ clinic_id: solo.clinicId, full_name: 'Tutor' }).select('id').single();
  const invited = uniqueEmail('tarde');
  await solo.client.from('clinic_invites').insert({ clinic_id: solo.clinicId, email: invited, role: 'auxiliar' });
  assert.equal((await solo.client.rpc('delete_my_account', { p_confirm: 'excluir' })).error, null);
  const late = await signUp(server, invited);
  assert.equal((await late.client.rpc('accept_invites')).data, 0, 'nobody joins a clinic without an administrator');
  assert.deepEqual((await late.client.from('tutors').select('id').eq('id', tutor.id)).data, []);
});

test('the last administrator of a team cannot delete the account; two at once keep one', async () => {
  const admin = await clinicOwner(server, 'Último');
  await join(admin, 'veterinario');
  const refused = await admin.client.rpc('delete_my_account', { p_confirm: 'EXCLUIR' });
  assert.equal(refused.error?.message, 'A clínica precisa de pelo menos um administrador.');
  assert.equal((await admin.client.from('clinics').select('id').eq('id', admin.clinicId)).data.length, 1, 'still signed in and a member');

  // One administrator deletes the account while the other steps down: one of them must fail.
  for (let round = 0; round < 5; round += 1) {
    const a = await clinicOwner(server, `Corrida ${round}`);
    const b = await join(a, 'admin');
    await join(a, 'auxiliar');
    const [deleted, demoted] = await Promise.all([
      a.client.rpc('delete_my_account', { p_confirm: 'EXCLUIR' }),
      b.client.from('clinic_members').update({ role: 'veterinario' }).eq('clinic_id', a.clinicId).eq('user_id', b.user.id).select('role'),
    ]);
    const bothPassed = deleted.error === null && demoted.error === null && demoted.data?.length === 1;
    assert.ok(!bothPassed, `round ${round}: both passed`);
    const { data } = await b.client.from('clinic_members').select('role').eq('clinic_id', a.clinicId);
    assert.ok(data.some((m) => m.role === 'admin'), `round ${round}: ${JSON.stringify(data)}`);
  }
});

test('sign-up of an existing address answers a user without identities and sends nothing', async () => {
  for (const autoconfirm of ['on', 'off']) {
    const s = await startServer({ autoconfirm });
    try {
      const email = uniqueEmail('existe');
      await s.client().auth.signUp({ email, password: PASSWORD });
      const mails = s.outbox().length;
      const again = await s.client().auth.signUp({ email: ` ${email.toUpperCase()}`, password: 'Outra2026senha' });
      assert.equal(again.error, null, autoconfirm);
      assert.deepEqual(again.data.user.identities, [], autoconfirm);
      assert.equal(again.data.session, null, `${autoconfirm}: no sign-in with another password`);
      assert.equal(s.outbox().length, mails, `${autoconfirm}: no e-mail`);
    } finally {
      await s.stop();
    }
  }
});

test('recovery answers the same for any address, and links lead only to this service', async () => {
  const s = await startServer({ args: ['--public-url', 'https://app.zelvana.example'] });
  try {
    const { email } = await signUp(s);
    const sb = s.client();
    const targets = [
      ['https://app.zelvana.example/', 'https://app.zelvana.example/'],
      ['https://app.zelvana.example/conta?x=1', 'https://app.zelvana.example/conta?x=1'],
      [`${s.url}/`, `${s.url}/`],
      ['https://app.zelvana.example.evil.com/', 'https://app.zelvana.example'],
      ['https://app.zelvana.example@evil.com/', 'https://app.zelvana.example'],
      ['https://evil.com/?https://app.zelvana.example/', 'https://app.zelvana.example'],
      ['//evil.com/', 'https://app.zelvana.example'],
    ];
    for (const [redirectTo, expected] of targets) {
      // One recovery mail a minute per address: each target asks for a fresh account.
      const person = redirectTo === targets[0][0] ? email : (await signUp(s)).email;
      const asked = await sb.auth.resetPasswordForEmail(person, { redirectTo });
      assert.equal(asked.error, null);
      const mail = s.outbox().reverse().find((m) => m.includes(`To: ${person}`) && m.includes('type=recovery'));
      const link = mail.match(/(http:\/\/\S+\/auth\/v1\/verify\?\S+)/)[1];
      const res = await fetch(link, { redirect: 'manual' });
      const location = res.headers.get('location');
      assert.ok(location.startsWith(expected + '#') || location.startsWith(expected.replace(/\/?$/, '/#')) || location.startsWith(expected),
        `${redirectTo} → ${location}`);
      assert.ok(!/evil/.test(location.split('#')[0]), `${redirectTo} → ${location}`);
    }
    const unknown = await sb.auth.resetPasswordForEmail(uniqueEmail('ninguem'), { redirectTo: 'https://app.zelvana.example/' });
    assert.equal(unknown.error, null, 'an unknown address answers the same');
    // A forged link with a foreign target goes nowhere else either.
    const forged = await fetch(`${s.url}/auth/v1/verify?token=nope&type=recovery&redirect_to=${encodeURIComponent('https://evil.com/')}`,
      { redirect: 'manual' });
    assert.ok(forged.headers.get('location').startsWith('https://app.zelvana.example'), forged.headers.get('location'));
  } finally {
    await s.stop();
  }
});
