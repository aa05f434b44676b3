// GoTrue request forms as auth-js sends them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, uniqueEmail, PASSWORD, signUp } from './helpers.mjs';

let confirming; // e-mail confirmation required
let embedded;   // accounts confirmed at sign-up

before(async () => {
  confirming = await startServer({ autoconfirm: 'off', args: ['--refresh-reuse-grace', '2'] });
  embedded = await startServer({ autoconfirm: 'on' });
});
after(async () => {
  await confirming?.stop();
  await embedded?.stop();
});

function linkFrom(mail) {
  const m = mail.match(/(http:\/\/\S+\/auth\/v1\/verify\?\S+)/);
  assert.ok(m, 'mail carries a verification link');
  return m[1];
}

test('sign-up, confirmation link, sign-in, renewal and sign-out of all sign-ins', async () => {
  const sb = confirming.client();
  const email = uniqueEmail('conf');
  const up = await sb.auth.signUp({ email, password: PASSWORD, options: { emailRedirectTo: confirming.url + '/' } });
  assert.equal(up.error, null);
  assert.equal(up.data.session, null);
  assert.equal(up.data.user.identities.length, 1);

  const early = await sb.auth.signInWithPassword({ email, password: PASSWORD });
  assert.match(early.error.message, /Email not confirmed/);

  const mails = confirming.outbox().filter((m) => m.includes(`To: ${email}`));
  assert.equal(mails.length, 1);
  const res = await fetch(linkFrom(mails[0]), { redirect: 'manual' });
  assert.equal(res.status, 303);
  const location = res.headers.get('location');
  assert.ok(location.startsWith(confirming.url + '/#access_token='), location);
  assert.match(location, /type=signup/);
  const reused = await fetch(linkFrom(mails[0]), { redirect: 'manual' });
  assert.match(reused.headers.get('location'), /error_code=otp_expired/);

  const inA = await sb.auth.signInWithPassword({ email: email.toUpperCase(), password: PASSWORD });
  assert.equal(inA.error, null);
  assert.equal(inA.data.user.email, email);
  const payload = JSON.parse(Buffer.from(inA.data.session.access_token.split('.')[1], 'base64url'));
  assert.equal(payload.sub, inA.data.user.id);

  const other = confirming.client();
  const inB = await other.auth.signInWithPassword({ email, password: PASSWORD });
  const renewed = await sb.auth.refreshSession();
  assert.equal(renewed.error, null);
  assert.notEqual(renewed.data.session.refresh_token, inA.data.session.refresh_token);
  const user = await sb.auth.getUser();
  assert.equal(user.data.user.id, inA.data.user.id);

  assert.equal((await sb.auth.signOut()).error, null);
  // Every sign-in of the user ended, the other window's too.
  const afterOut = await other.auth.refreshSession({ refresh_token: inB.data.session.refresh_token });
  assert.ok(afterOut.error);
  const rest = await confirming.raw('/rest/v1/profiles?select=user_id', { token: inB.data.session.access_token });
  assert.equal(rest.status, 401);
});

test('wrong password, unknown e-mail and an existing account', async () => {
  const { email } = await signUp(embedded);
  const sb = embedded.client();
  for (const creds of [{ email, password: 'Errada123' }, { email: uniqueEmail('nobody'), password: PASSWORD }]) {
    const r = await sb.auth.signInWithPassword(creds);
    assert.match(r.error.message, /Invalid login credentials/);
  }
  const again = await sb.auth.signUp({ email, password: PASSWORD });
  assert.equal(again.error, null);
  assert.deepEqual(again.data.user.identities, [], 'an existing account: no identities, no sign-in');
  assert.equal(again.data.session, null);

  const conf = confirming.client();
  const confEmail = uniqueEmail('dup');
  await conf.auth.signUp({ email: confEmail, password: PASSWORD });
  const before = confirming.outbox().length;
  const dup = await conf.auth.signUp({ email: confEmail, password: PASSWORD });
  assert.equal(dup.error, null);
  assert.deepEqual(dup.data.user.identities, []);
  assert.equal(confirming.outbox().length, before, 'no e-mail for an existing account');
});

test('password policy answers with the texts the interface maps', async () => {
  const sb = embedded.client();
  const cases = [
    ['Ab1', /Password should be at least 8 characters/],
    ['24682468', /should contain at least one character of each/],
    ['semmaiusculas1', /should contain at least one character of each/],
    ['Qwerty123', /known to be weak/],
  ];
  for (const [password, pattern] of cases) {
    const r = await sb.auth.signUp({ email: uniqueEmail('weak'), password });
    assert.match(r.error.message, pattern, password);
    assert.equal(r.error.code, 'weak_password');
  }
});

test('rotated refresh tokens: grace for a second window, then the family is revoked', async () => {
  const sb = confirming.client();
  const email = uniqueEmail('rot');
  await sb.auth.signUp({ email, password: PASSWORD });
  await fetch(linkFrom(confirming.outbox().find((m) => m.includes(`To: ${email}`))), { redirect: 'manual' });
  const { data } = await sb.auth.signInWithPassword({ email, password: PASSWORD });
  const first = data.session.refresh_token;
  const a = await sb.auth.refreshSession({ refresh_token: first });
  assert.equal(a.error, null);
  const b = await sb.auth.refreshSession({ refresh_token: first });
  assert.equal(b.error, null, 'a second window renewing at the same moment keeps its sign-in');
  await new Promise((r) => setTimeout(r, 3000));
  const stolen = await sb.auth.refreshSession({ refresh_token: first });
  assert.match(stolen.error.message, /Already Used/);
  const family = await sb.auth.refreshSession({ refresh_token: a.data.session.refresh_token });
  assert.ok(family.error, 'the whole family ended');
});

test('password recovery link signs in and lets the user set a new password', async () => {
  const { email } = await signUp(embedded);
  const sb = embedded.client();
  assert.equal((await sb.auth.resetPasswordForEmail(email, { redirectTo: 'https://evil.example/' })).error, null);
  const unknown = await sb.auth.resetPasswordForEmail(uniqueEmail('ghost'));
  assert.equal(unknown.error, null, 'same answer for an unknown address');
  const mail = embedded.outbox().find((m) => m.includes(`To: ${email}`));
  const res = await fetch(linkFrom(mail), { redirect: 'manual' });
  const location = res.headers.get('location');
  assert.ok(location.startsWith(embedded.url), 'foreign redirect targets are replaced');
  const hash = new URLSearchParams(location.split('#')[1]);
  assert.equal(hash.get('type'), 'recovery');
  const recovered = embedded.client();
  await recovered.auth.setSession({ access_token: hash.get('access_token'), refresh_token: hash.get('refresh_token') });
  const weak = await recovered.auth.updateUser({ password: 'curta' });
  assert.match(weak.error.message, /at least 8 characters/);
  assert.equal((await recovered.auth.updateUser({ password: 'NovaSenha2026' })).error, null);
  assert.equal((await sb.auth.signInWithPassword({ email, password: 'NovaSenha2026' })).error, null);
});

test('sign-in attempts are rate-limited per address', async () => {
  const { email } = await signUp(embedded);
  const sb = embedded.client();
  let last;
  for (let i = 0; i < 11; i += 1) last = await sb.auth.signInWithPassword({ email, password: 'Errada123' });
  assert.equal(last.error.status, 429);
  assert.match(last.error.message, /rate limit/i);
});

test('a missing or unknown publishable key is refused', async () => {
  for (const headers of [{}, { apikey: 'sb_publishable_wrong' }]) {
    const res = await fetch(embedded.url + '/rest/v1/patients?select=id', { headers });
    assert.equal(res.status, 401);
  }
  const settings = await embedded.raw('/auth/v1/settings');
  assert.equal((await settings.json()).mailer_autoconfirm, true);
});
