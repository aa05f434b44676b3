// Requests built to exhaust the server: each is refused or bounded, and the
// server goes on answering everyone else.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, clinicOwner, uniqueEmail, PASSWORD } from './helpers.mjs';

const INDEX = '<!doctype html><title>Zelvana</title><div id="root"></div>\n';
let server;
let owner;
before(async () => {
  const dist = mkdtempSync(join(tmpdir(), 'zv-dist-'));
  writeFileSync(join(dist, 'index.html'), INDEX);
  server = await startServer({ args: ['--app-dist', dist] });
  owner = await clinicOwner(server);
});
after(() => server?.stop());

const alive = async () => {
  const res = await server.raw('/rest/v1/rpc/app_hello', {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}', });
  assert.equal(res.status, 200, 'the server still answers');
};
const nested = (depth, inner = '1') => '['.repeat(depth) + inner + ']'.repeat(depth);

test('a long error report is answered at once and the server lives', async () => {
  const anon = server.client();
  for (const length of [30_000, 1_000_000]) {
    const text = `Erro com ana.lima@clinica.com.br ${'x'.repeat(length)} fim b@c.de`;
    const sent = await anon.rpc('report_client_error', {
      p: { kind: 'erro', message: text, stack: text, path: text, user_agent: text, app_version: text,
        extra: { note: text.slice(0, 3000) } },
    });
    assert.equal(sent.error, null, `${length} characters`);
  }
  // An address right after an escape ("\n") is scrubbed inside the string, so
  // extra stays JSON (PostgreSQL refused the text the old scrub made).
  const escaped = await anon.rpc('report_client_error', {
    p: { kind: 'erro', message: 'x', extra: { log: 'linha 1\nana@vet.com.br\ttab' } } });
  assert.equal(escaped.error, null);
  await alive();
});

test('JSON nested beyond the limit is refused wherever it is read', async () => {
  const deep = nested(50_000);
  const json = { 'Content-Type': 'application/json' };
  const cases = [
    ['table insert', '/rest/v1/tutors', 'POST', deep],
    ['table update', `/rest/v1/tutors?clinic_id=eq.${owner.clinicId}`, 'PATCH', `{"notes":${deep}}`],
    ['procedure arguments', '/rest/v1/rpc/create_clinic', 'POST', `{"p_clinic_name":${deep}}`],
    ['error report extra', '/rest/v1/rpc/report_client_error', 'POST',
      `{"p":{"kind":"erro","message":"x","extra":{"a":${deep}}}}`],
    ['sign-up data', '/auth/v1/signup', 'POST',
      `{"email":"${uniqueEmail('deep')}","password":"${PASSWORD}","data":{"a":${deep}}}`],
    ['contains filter', `/rest/v1/patients?select=id&food_restrictions=cs.${nested(20_000)}`, 'GET', undefined],
  ];
  for (const [name, path, method, body] of cases) {
    const res = await server.raw(path, { method, token: owner.session.access_token, headers: json, body });
    assert.equal(res.status, 400, name);
    const answer = await res.json();
    if (path.startsWith('/rest/')) {
      assert.match(answer.code, /^PGRST10[02]$/, name);
      assert.ok('hint' in answer && 'details' in answer, `${name}: PostgREST shape`);
    }
    await alive();
  }
  // Nesting within the limit is ordinary JSON.
  const ok = await owner.client.from('patients')
    .insert({ clinic_id: owner.clinicId, name: 'Fundo', species: 'cao', food_restrictions: JSON.parse(nested(100)) })
    .select('food_restrictions').single();
  assert.equal(ok.error, null);
  assert.equal(JSON.stringify(ok.data.food_restrictions), nested(100));
});

// Opens a socket and resolves once it is connected.
const open = (port) => new Promise((resolve, reject) => {
  const s = connect(port, '127.0.0.1', () => resolve(s));
  s.on('error', reject);
});

test('slow heads, slow bodies and idle connections do not lock other clients out', async () => {
  const { port, host } = new URL(server.url);
  const sockets = [];
  try {
    // Heads that never end, more than the server has request threads.
    for (let i = 0; i < 40; i += 1) {
      const s = await open(port);
      s.write(`GET /auth/v1/health HTTP/1.1\r\nHost: ${host}\r\nX-Slow: `);
      sockets.push(s);
    }
    // Bodies that never end.
    for (let i = 0; i < 40; i += 1) {
      const s = await open(port);
      s.write(`POST /rest/v1/rpc/app_hello HTTP/1.1\r\nHost: ${host}\r\napikey: ${server.key}\r\n` +
        'Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n{"p_version":');
      sockets.push(s);
    }
    // Keep-alive connections that asked once and stay open.
    const asked = [];
    for (let i = 0; i < 40; i += 1) {
      const s = await open(port);
      sockets.push(s);
      asked.push(new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no answer on a keep-alive connection')), 8000);
        s.once('data', () => { clearTimeout(timer); resolve(); });
        s.write(`GET /auth/v1/health HTTP/1.1\r\nHost: ${host}\r\napikey: ${server.key}\r\n\r\n`);
      }));
    }
    await Promise.all(asked);
    // Everyone else is still answered (the old server held a thread per
    // connection for up to 30 s).
    const answers = await Promise.all(Array.from({ length: 48 }, () =>
      fetch(server.url + '/auth/v1/health', { headers: { apikey: server.key }, signal: AbortSignal.timeout(8000) })));
    assert.deepEqual(answers.map((r) => r.status), answers.map(() => 200));
  } finally {
    for (const s of sockets) s.destroy();
  }
  await alive();
});

const uuids = (n) => Array.from({ length: n }, () => crypto.randomUUID()).join(',');

test('request targets up to the documented limit are served; longer ones get 414 in the PostgREST shape', async () => {
  const token = owner.session.access_token;
  // About 55 KB of query: well past the HTTP library's own 8 KB.
  const long = await server.raw(`/rest/v1/tutors?select=id&id=in.(${uuids(1500)})`, { token });
  assert.equal(long.status, 200);
  assert.deepEqual(await long.json(), []);
  for (const n of [1800, 5000]) {  // 66 KB and 185 KB of query
    const res = await server.raw(`/rest/v1/tutors?select=id&id=in.(${uuids(n)})`, { token });
    assert.equal(res.status, 414, `${n} values`);
    const answer = await res.json();
    assert.equal(answer.code, 'PGRST100');
    assert.ok('details' in answer && 'hint' in answer && answer.message);
  }
  await alive();
});

test('byte ranges are merged and bounded, and a partial answer is always a correct 206', async () => {
  const size = 1 << 20;
  const photo = new Uint8Array(size);
  photo.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  for (let i = 8; i < size; i += 1) photo[i] = (i * 7) & 0xff;
  const path = `${owner.clinicId}/p/${crypto.randomUUID()}.png`;
  const bucket = owner.client.storage.from('fotos');
  assert.equal((await bucket.upload(path, new Blob([photo], { type: 'image/png' }))).error, null);
  const url = (await bucket.createSignedUrl(path, 600)).data.signedUrl;
  const get = async (range, target = url) => {
    const res = await fetch(target, { headers: { Range: range, 'Accept-Encoding': 'gzip' } });
    return { res, bytes: new Uint8Array(await res.arrayBuffer()) };
  };

  // A thousand overlapping ranges are one range: never more bytes than the file.
  const overlapping = await get('bytes=' + Array(1000).fill('0-').join(','));
  assert.equal(overlapping.res.status, 206);
  assert.equal(overlapping.res.headers.get('content-range'), `bytes 0-${size - 1}/${size}`);
  assert.deepEqual(overlapping.bytes, photo);
  // Many distinct ranges: the whole file, once.
  const scattered = await get('bytes=' + Array.from({ length: 50 }, (_, i) => `${i * 10000}-${i * 10000 + 9}`).join(','));
  assert.equal(scattered.res.status, 200);
  assert.equal(scattered.bytes.length, size);

  const single = await get('bytes=100-199');
  assert.equal(single.res.status, 206);
  assert.equal(single.res.headers.get('content-range'), `bytes 100-199/${size}`);
  assert.deepEqual(single.bytes, photo.slice(100, 200));
  const suffix = await get('bytes=-10');
  assert.equal(suffix.res.headers.get('content-range'), `bytes ${size - 10}-${size - 1}/${size}`);
  assert.deepEqual(suffix.bytes, photo.slice(size - 10));
  const beyond = await get(`bytes=${size}-`);
  assert.equal(beyond.res.status, 416);
  assert.equal(beyond.res.headers.get('content-range'), `bytes */${size}`);

  // Two ranges: multipart/byteranges with both parts, each with its own range.
  const two = await get('bytes=0-9,5000-5009');
  assert.equal(two.res.status, 206);
  const boundary = two.res.headers.get('content-type').match(/^multipart\/byteranges; boundary=(.+)$/)[1];
  const text = Buffer.from(two.bytes).toString('latin1');
  const parts = text.split(`--${boundary}`).slice(1, -1);
  assert.equal(parts.length, 2);
  assert.ok(text.endsWith(`--${boundary}--\r\n`));
  for (const [part, first] of parts.map((p, i) => [p, [0, 5000][i]])) {
    const [head, body] = [part.slice(0, part.indexOf('\r\n\r\n')), part.slice(part.indexOf('\r\n\r\n') + 4, -2)];
    assert.match(head, new RegExp(`Content-Range: bytes ${first}-${first + 9}/${size}`));
    assert.deepEqual(Buffer.from(body, 'latin1'), Buffer.from(photo.slice(first, first + 10)));
  }

  // The interface's entry page, without any key: a correct 206, or all of it.
  for (const page of ['/', '/pacientes']) {
    const part = await get('bytes=0-14', server.url + page);
    assert.equal(part.res.status, 206, page);
    assert.equal(part.res.headers.get('content-range'), `bytes 0-14/${INDEX.length}`);
    assert.equal(Buffer.from(part.bytes).toString(), INDEX.slice(0, 15));
    const many = await get('bytes=' + Array(1000).fill('0-').join(','), server.url + page);
    assert.equal(Buffer.from(many.bytes).toString(), INDEX);
  }
  // Ranges mean nothing to the JSON routes.
  const rows = await server.raw('/rest/v1/tutors?select=id', { token: owner.session.access_token, headers: { Range: 'bytes=0-1' } });
  assert.equal(rows.status, 200);
  assert.deepEqual(await rows.json(), []);
});

// Reads one HTTP answer (head and Content-Length body) from a socket.
const answer = (s) => new Promise((resolve, reject) => {
  let data = Buffer.alloc(0);
  const timer = setTimeout(() => reject(new Error('no answer')), 8000);
  const onData = (chunk) => {
    data = Buffer.concat([data, chunk]);
    const end = data.indexOf('\r\n\r\n');
    if (end < 0) return;
    const head = data.subarray(0, end).toString();
    const length = Number(head.match(/content-length: *(\d+)/i)?.[1] ?? 0);
    if (data.length < end + 4 + length) return;
    clearTimeout(timer);
    s.off('data', onData);
    resolve({ status: Number(head.split(' ')[1]), head });
  };
  s.on('data', onData);
  s.once('close', () => reject(new Error('the server closed the connection')));
});

test('a refused request leaves its keep-alive connection usable', async () => {
  const { port, host } = new URL(server.url);
  const s = await open(port);
  try {
    const health = `GET /auth/v1/health HTTP/1.1\r\nHost: ${host}\r\napikey: ${server.key}\r\n\r\n`;
    const refusals = [
      [413, `POST /rest/v1/rpc/app_hello HTTP/1.1\r\nHost: ${host}\r\napikey: ${server.key}\r\n` +
        `Content-Type: application/json\r\nContent-Length: ${9 * 1024 * 1024}\r\n\r\n${' '.repeat(9 * 1024 * 1024)}`],
      [416, `GET /auth/v1/health HTTP/1.1\r\nHost: ${host}\r\napikey: ${server.key}\r\nRange: 0-9\r\n\r\n`],
      [400, `POST /rest/v1/rpc/app_hello HTTP/1.1\r\nHost: ${host}\r\napikey: ${server.key}\r\n` +
        `Content-Length: ${nested(300).length}\r\n\r\n${nested(300)}`],
    ];
    for (const [status, request] of refusals) {
      const refused = answer(s);
      s.write(request);
      assert.equal((await refused).status, status);
      const next = answer(s);
      s.write(health);
      assert.equal((await next).status, 200, `the connection serves again after ${status}`);
    }
  } finally {
    s.destroy();
  }
});
