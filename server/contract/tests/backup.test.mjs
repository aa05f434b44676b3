// zelvana-server --backup copies a running embedded server's data folder
// while clients keep writing: the copy, used as a data folder, has every row
// and file acknowledged before the backup began, nothing half-written, and a
// file for every stored object it names.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { bin, clinicOwner, dbKind, startServer, PASSWORD } from './helpers.mjs';

const run = promisify(execFile);
const skip = dbKind === 'sqlite' ? false : 'PostgreSQL is backed up with pg_dump';
const servers = [];
after(async () => {
  for (const s of servers) await s.stop();
});

const fileBytes = (n) => new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...new TextEncoder().encode(`foto ${n}`)]);

test('a backup taken under writes restores every acknowledged row and file', { skip }, async () => {
  const server = await startServer();
  servers.push(server);
  const owner = await clinicOwner(server, 'Cópia');
  const tutors = owner.client.from('tutors');
  const photos = owner.client.storage.from('fotos');
  const acknowledged = { rows: new Set(), files: new Map(), removed: new Set() };
  let n = 0;
  const writeOne = async () => {
    n += 1;
    const i = n;
    const row = await tutors.insert({ clinic_id: owner.clinicId, full_name: `Tutor ${i}` }).select('id').single();
    if (!row.error) acknowledged.rows.add(row.data.id);
    const path = `${owner.clinicId}/p${i % 7}/foto-${i}.png`;
    const up = await photos.upload(path, new Blob([fileBytes(i)], { type: 'image/png' }));
    if (!up.error) acknowledged.files.set(path, i);
    // Some files go again, so the copy also meets removals.
    if (i % 5 === 0 && !up.error) {
      if (!(await photos.remove([path])).error) {
        acknowledged.files.delete(path);
        acknowledged.removed.add(path);
      }
    }
  };
  for (let i = 0; i < 40; i += 1) await writeOne();
  const before = {
    rows: new Set(acknowledged.rows), files: new Map(acknowledged.files), removed: new Set(acknowledged.removed),
  };

  // Two writers keep going while the backup runs.
  let writing = true;
  const writers = [0, 1].map(async () => {
    while (writing) await writeOne();
  });
  const dest = join(mkdtempSync(join(process.env.ZELVANA_TEST_WORK ?? '/tmp', 'backup-')), 'copia');
  const { stdout } = await run(bin, ['--data', server.data, '--backup', dest]);
  writing = false;
  await Promise.all(writers);
  assert.match(stdout, /stored files/);
  assert.equal(statSync(dest).mode & 0o777, 0o700);
  assert.equal(statSync(join(dest, 'keys', 'jwt-signing.key')).mode & 0o777, 0o600);
  assert.ok(n > 40, 'the writers ran during the backup');

  // A second backup into the same folder is refused, the first kept.
  await assert.rejects(run(bin, ['--data', server.data, '--backup', dest]), /already exists/);

  // Restored: the copy serves as a data folder, with the same keys and accounts.
  const restored = await startServer({ data: dest });
  servers.push(restored);
  assert.equal(restored.key, server.key);
  const client = restored.client();
  assert.equal((await client.auth.signInWithPassword({ email: owner.email, password: PASSWORD })).error, null);
  const { data: rows, error } = await client.from('tutors').select('id, full_name').eq('clinic_id', owner.clinicId);
  assert.equal(error, null);
  const restoredIds = new Set(rows.map((r) => r.id));
  for (const id of before.rows) assert.ok(restoredIds.has(id), `row ${id} acknowledged before the backup is missing`);
  for (const id of restoredIds) assert.ok(acknowledged.rows.has(id), `row ${id} was never acknowledged`);
  for (const r of rows) assert.match(r.full_name, /^Tutor \d+$/);

  for (const [path, i] of before.files) {
    const got = await client.storage.from('fotos').download(path);
    assert.equal(got.error, null, `file ${path} acknowledged before the backup is missing`);
    assert.deepEqual(new Uint8Array(await got.data.arrayBuffer()), fileBytes(i));
  }
  // Every object the copy names has its bytes, also those written or removed meanwhile.
  const objects = restored.sql("SELECT name FROM storage_objects WHERE bucket = 'fotos' AND name NOT LIKE '%/logo/%'");
  let listed = 0;
  for (const { name } of objects) {
    listed += 1;
    const got = await client.storage.from('fotos').download(name);
    assert.equal(got.error, null, `object ${name} lost its file`);
    assert.ok(!before.removed.has(name), `${name} was removed before the backup`);
  }
  assert.ok(listed >= before.files.size);
});

test('a backup refuses a folder without an embedded database', { skip }, async () => {
  const empty = mkdtempSync(join(process.env.ZELVANA_TEST_WORK ?? '/tmp', 'nodb-'));
  await assert.rejects(run(bin, ['--data', empty, '--backup', join(empty, 'out')]), /pg_dump/);
});
