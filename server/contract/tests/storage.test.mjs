// Storage buckets: no overwrite, signed URLs with expiry, clinic-scoped paths.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, clinicOwner } from './helpers.mjs';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4]);
let server;
let x;
let y;
before(async () => {
  server = await startServer();
  x = await clinicOwner(server, 'X');
  y = await clinicOwner(server, 'Y');
});
after(() => server?.stop());

test('upload, no overwrite, signed download and removal', async () => {
  const path = `${x.clinicId}/logo/logo-${Date.now()}.png`;
  const bucket = x.client.storage.from('fotos');
  const up = await bucket.upload(path, new Blob([PNG], { type: 'image/png' }));
  assert.equal(up.error, null);
  assert.equal(up.data.path, path);
  const again = await bucket.upload(path, new Blob([PNG], { type: 'image/png' }));
  assert.ok(again.error, 'an existing path is never overwritten');
  const upsert = await bucket.upload(path, new Blob([PNG], { type: 'image/png' }), { upsert: true });
  assert.ok(upsert.error, 'not even with upsert');

  const signed = await bucket.createSignedUrl(path, 3600);
  assert.equal(signed.error, null);
  const res = await fetch(signed.data.signedUrl);
  assert.equal(res.status, 200);
  assert.deepEqual(new Uint8Array(await res.arrayBuffer()), PNG);
  // A byte range (PDF viewers, media) answers 206 with just those bytes.
  const part = await fetch(signed.data.signedUrl, { headers: { Range: 'bytes=1-3' } });
  assert.equal(part.status, 206);
  assert.equal(part.headers.get('content-range'), `bytes 1-3/${PNG.length}`);
  assert.deepEqual(new Uint8Array(await part.arrayBuffer()), PNG.slice(1, 4));
  const tampered = signed.data.signedUrl.replace(/token=([^&]+)/, (m, t) => `token=${t.slice(0, -2)}xx`);
  assert.equal((await fetch(tampered)).status, 400);
  const other = signed.data.signedUrl.replace('/fotos/', '/exames/');
  assert.notEqual((await fetch(other)).status, 200);

  const short = await bucket.createSignedUrl(path, 1);
  await new Promise((r) => setTimeout(r, 2100));
  assert.equal((await fetch(short.data.signedUrl)).status, 400, 'expired link');

  const download = await bucket.download(path);
  assert.equal(download.error, null);
  const removed = await bucket.remove([path]);
  assert.deepEqual(removed.data.map((o) => o.name), [path]);
  assert.ok((await bucket.download(path)).error);
});

test('the first path segment must be a clinic of the caller', async () => {
  const path = `${x.clinicId}/p1/foto-1.png`;
  assert.equal((await x.client.storage.from('fotos').upload(path, new Blob([PNG], { type: 'image/png' }))).error, null);
  const intrude = await y.client.storage.from('fotos').upload(`${x.clinicId}/p1/foto-2.png`, new Blob([PNG], { type: 'image/png' }));
  assert.ok(intrude.error);
  assert.ok((await y.client.storage.from('fotos').createSignedUrl(path, 60)).error);
  assert.ok((await y.client.storage.from('fotos').download(path)).error);
  const removed = await y.client.storage.from('fotos').remove([path]);
  assert.deepEqual(removed.data, []);
  assert.equal((await x.client.storage.from('fotos').download(path)).error, null, 'still there');
});

test('odd paths, wrong types and unknown buckets are refused', async () => {
  const bucket = x.client.storage.from('exames');
  const cases = [
    [`${x.clinicId}/../../etc/passwd`, new Blob(['%PDF-1.4'], { type: 'application/pdf' })],
    [`${x.clinicId}/a/b.exe`, new Blob(['MZ'], { type: 'application/x-msdownload' })],
    [`${x.clinicId}/a/fake.pdf`, new Blob(['<html>'], { type: 'application/pdf' })],
  ];
  for (const [path, blob] of cases) {
    const r = await bucket.upload(path, blob);
    assert.ok(r.error, path);
  }
  // Dot segments the URL parser would keep when encoded.
  for (const odd of ['%2E%2E/%2E%2E/etc/passwd', 'a//b.pdf', 'a/b%5Cc.pdf', 'a/%00.pdf']) {
    const res = await server.raw(`/storage/v1/object/exames/${x.clinicId}/${odd}`, {
      method: 'POST', token: x.session.access_token, headers: { 'Content-Type': 'application/pdf' }, body: '%PDF-1.4' });
    assert.ok(res.status >= 400 && res.status < 500, odd);
  }
  assert.ok((await x.client.storage.from('segredos').upload(`${x.clinicId}/a.png`, new Blob([PNG], { type: 'image/png' }))).error);
  const ok = await bucket.upload(`${x.clinicId}/p/${crypto.randomUUID()}-exame.pdf`, new Blob(['%PDF-1.4 x'], { type: 'application/pdf' }));
  assert.equal(ok.error, null);
  const pub = await fetch(`${server.url}/storage/v1/object/public/atualizacoes/latest.json`);
  assert.equal(pub.status, 404);
  const priv = await fetch(`${server.url}/storage/v1/object/public/exames/${ok.data.path}`);
  assert.equal(priv.status, 404, 'private buckets have no public URLs');
});

test('unknown server functions answer 404', async () => {
  const r = await x.client.functions.invoke('nao-existe', { body: {} });
  assert.equal(r.error?.context?.status, 404);
});
