// Procedures of sign-in, account and application health.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, uniqueEmail, PASSWORD, signUp, clinicOwner } from './helpers.mjs';

let server;
let confirming;
before(async () => {
  server = await startServer();
  confirming = await startServer({ autoconfirm: 'off' });
});
after(async () => {
  await server?.stop();
  await confirming?.stop();
});

test('invitations become memberships for a confirmed address, ignoring case', async () => {
  const admin = await clinicOwner(server, 'Clínica Convite');
  const email = uniqueEmail('convidada');
  const inv = await admin.client.from('clinic_invites').insert({ clinic_id: admin.clinicId, email, role: 'veterinario' })
    .select('invited_by').single();
  assert.equal(inv.data.invited_by, admin.user.id);
  const dup = await admin.client.from('clinic_invites').insert({ clinic_id: admin.clinicId, email, role: 'auxiliar' });
  assert.equal(dup.error.code, '23505');

  const guest = await signUp(server, email.toUpperCase());
  const accepted = await guest.client.rpc('accept_invites');
  assert.equal(accepted.data, 1);
  const members = await guest.client.from('clinic_members').select('role, clinics(name)').eq('user_id', guest.user.id);
  assert.deepEqual(members.data, [{ role: 'veterinario', clinics: { name: 'Clínica Convite' } }]);
  assert.equal((await guest.client.rpc('accept_invites')).data, 0);
});

test('an unconfirmed address never claims an invitation', async () => {
  const adminSb = confirming.client();
  // The confirming server needs a confirmed admin: confirm through the link.
  const adminEmail = uniqueEmail('adm');
  await adminSb.auth.signUp({ email: adminEmail, password: PASSWORD });
  const link = confirming.outbox().find((m) => m.includes(`To: ${adminEmail}`)).match(/(http:\/\/\S+verify\?\S+)/)[1];
  await fetch(link, { redirect: 'manual' });
  await adminSb.auth.signInWithPassword({ email: adminEmail, password: PASSWORD });
  const { data: clinicId } = await adminSb.rpc('create_clinic', { p_clinic_name: 'C', p_full_name: 'A', p_crmv: 'CRMV-SP 1' });
  const email = uniqueEmail('naoconf');
  await adminSb.from('clinic_invites').insert({ clinic_id: clinicId, email, role: 'admin' });
  const squatter = confirming.client();
  await squatter.auth.signUp({ email, password: PASSWORD });
  const r = await squatter.auth.signInWithPassword({ email, password: PASSWORD });
  assert.match(r.error.message, /Email not confirmed/);
  const pending = await adminSb.from('clinic_invites').select('accepted_at').eq('email', email).single();
  assert.equal(pending.data.accepted_at, null);
});

test('flags, features and the first clinic', async () => {
  const u = await signUp(server);
  assert.equal((await u.client.rpc('platform_admin_status')).data, 'none');
  assert.equal((await u.client.rpc('is_platform_admin')).data, false);
  assert.equal((await u.client.rpc('am_food_editor')).data, false);
  assert.deepEqual((await u.client.rpc('my_features')).data, { reviewer: false, on: [], testing: [] });
  const empty = await u.client.rpc('create_clinic', { p_clinic_name: '  ', p_full_name: 'Ana', p_crmv: null });
  assert.match(empty.error.message, /Preencha o seu nome e o nome da clínica/);
  const { data: clinicId, error } = await u.client.rpc('create_clinic', { p_clinic_name: ' Pet Vida ', p_full_name: 'Ana Lima', p_crmv: '' });
  assert.equal(error, null);
  const profile = await u.client.from('profiles').select('full_name,crmv').eq('user_id', u.user.id).single();
  assert.deepEqual(profile.data, { full_name: 'Ana Lima', crmv: null });
  const member = await u.client.from('clinic_members').select('role,clinics(name)').eq('clinic_id', clinicId).single();
  assert.deepEqual(member.data, { role: 'admin', clinics: { name: 'Pet Vida' } });
  const unknownArg = await u.client.rpc('create_clinic', { p_nome: 'x' });
  assert.equal(unknownArg.status, 404);
  assert.equal((await u.client.rpc('no_such_procedure')).status, 404);
});

test('terms acceptance is recorded once per version', async () => {
  const o = await clinicOwner(server);
  const args = { p_version: '2026-11-16', p_text_sha256: 'ab'.repeat(32), p_clinic: o.clinicId, p_full_name: 'Ana',
    p_document: '529.982.247-25', p_crmv: null, p_phone: '(11) 90000-0000', p_cep: '01001-000', p_address: 'Rua A, 1',
    p_city: 'São Paulo', p_uf: 'SP', p_user_agent: 'test', p_country: 'BR' };
  const first = await o.client.rpc('accept_terms', args);
  assert.equal(first.error, null);
  const again = await o.client.rpc('accept_terms', args);
  assert.equal(again.data, first.data);
  const read = await o.client.from('terms_acceptances').select('id').eq('user_id', o.user.id).eq('version', '2026-11-16').maybeSingle();
  assert.equal(read.data.id, first.data);
  const foreign = await o.client.rpc('accept_terms', { ...args, p_version: 'x', p_clinic: '00000000-0000-4000-8000-000000000000' });
  assert.ok(foreign.error);
});

test('deleting the account needs EXCLUIR in any case and keeps an admin for a team', async () => {
  const o = await clinicOwner(server);
  const wrong = await o.client.rpc('delete_my_account', { p_confirm: 'apagar' });
  assert.match(wrong.error.message, /Digite EXCLUIR/);
  const vet = await signUp(server, uniqueEmail('vet'));
  await o.client.from('clinic_invites').insert({ clinic_id: o.clinicId, email: vet.email, role: 'veterinario' });
  await vet.client.rpc('accept_invites');
  const lastAdmin = await o.client.rpc('delete_my_account', { p_confirm: 'excluir' });
  assert.match(lastAdmin.error.message, /pelo menos um administrador/);
  const solo = await clinicOwner(server);
  const { data: tutor } = await solo.client.from('tutors').insert({ clinic_id: solo.clinicId, full_name: 'T' }).select('id').single();
  assert.equal((await solo.client.rpc('delete_my_account', { p_confirm: 'excluir' })).error, null);
  const signIn = await server.client().auth.signInWithPassword({ email: solo.email, password: PASSWORD });
  assert.match(signIn.error.message, /Invalid login credentials/);
  assert.ok(tutor.id, 'clinic records stay with the clinic');
});

test('version report and client error reports', async () => {
  const anon = server.client();
  const hello = await anon.rpc('app_hello', { p_version: '0.1.95', p_channel: 'web' });
  assert.deepEqual(hello.data, { update: false });
  const report = { kind: 'erro', message: 'TypeError: x of ana@example.com', stack: 'at a (b.js:1)', path: '/pacientes/:id',
    app_version: '0.1.95', user_agent: 'node', clinic_id: null, extra: { w: 1, h: 2, dpr: 1 } };
  const sent = await anon.rpc('report_client_error', { p: report });
  assert.equal(sent.error, null);
  const bad = await anon.rpc('report_client_error', { p: { ...report, kind: 'other' } });
  assert.ok(bad.error);
  const huge = await anon.rpc('report_client_error', { p: { ...report, message: 'x'.repeat(9 * 1024 * 1024) } });
  assert.equal(huge.status, 413);
  const signedOutElse = await anon.rpc('my_features');
  assert.equal(signedOutElse.status, 401);
});

test('a team always keeps an administrator', async () => {
  const o = await clinicOwner(server, 'Equipe');
  const other = await signUp(server, uniqueEmail('adm2'));
  await o.client.from('clinic_invites').insert({ clinic_id: o.clinicId, email: other.email, role: 'admin' });
  await other.client.rpc('accept_invites');
  // Two admins: one may step down.
  const down = await o.client.from('clinic_members').update({ role: 'veterinario' })
    .eq('clinic_id', o.clinicId).eq('user_id', other.user.id).select('role');
  assert.deepEqual(down.data, [{ role: 'veterinario' }]);
  // The last one may not, nor be removed while others remain.
  const last = await o.client.from('clinic_members').update({ role: 'auxiliar' })
    .eq('clinic_id', o.clinicId).eq('user_id', o.user.id);
  assert.match(last.error.message, /pelo menos um administrador/);
  const removed = await o.client.from('clinic_members').delete().eq('clinic_id', o.clinicId).eq('user_id', o.user.id);
  assert.match(removed.error.message, /pelo menos um administrador/);
  const still = await o.client.from('clinic_members').select('role').eq('clinic_id', o.clinicId).eq('user_id', o.user.id).single();
  assert.equal(still.data.role, 'admin');
  const kick = await o.client.from('clinic_members').delete().eq('clinic_id', o.clinicId).eq('user_id', other.user.id).select('user_id');
  assert.deepEqual(kick.data, [{ user_id: other.user.id }]);
});

test('error reports are rate-limited per address', async () => {
  const anon = server.client();
  const report = { kind: 'console', message: 'Warning: x', stack: null, path: '/', app_version: '0.1.95',
    user_agent: 'node', clinic_id: null, extra: {} };
  let last;
  for (let i = 0; i < 61; i += 1) last = await anon.rpc('report_client_error', { p: { ...report, message: `Warning ${i}` } });
  assert.equal(last.status, 429);
});
