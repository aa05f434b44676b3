// The same server hosts a small fixture schema of the tests' own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { startServer, clinicOwner } from './helpers.mjs';

let server;
before(async () => {
  const schema = fileURLToPath(new URL('../../testing/fixture.schema', import.meta.url));
  server = await startServer({ args: ['--schema', schema] });
});
after(() => server?.stop());

test('fixture tables get the same request forms and access rules', async () => {
  const a = await clinicOwner(server, 'A');
  const b = await clinicOwner(server, 'B');
  const { data: box, error } = await a.client.from('boxes').insert({ clinic_id: a.clinicId, label: 'Caixa', label_es: 'Caja' })
    .select('id,label_es').single();
  assert.equal(error, null);
  assert.equal(box.label_es, 'Caja');
  assert.equal((await a.client.from('marbles').insert({ box_id: box.id, color: 'azul', position: 0 })).error, null);
  const read = await a.client.from('boxes').select('label, marbles(color)').eq('id', box.id).single();
  assert.deepEqual(read.data, { label: 'Caixa', marbles: [{ color: 'azul' }] });
  assert.deepEqual((await b.client.from('marbles').select('color')).data, []);
  const child = await b.client.from('marbles').insert({ box_id: box.id, color: 'verde', position: 1 });
  assert.equal(child.status, 403);
  // Changing or removing a child goes through its parent too.
  assert.deepEqual((await b.client.from('marbles').update({ color: 'roxo' }).eq('box_id', box.id).select('color')).data, []);
  assert.deepEqual((await b.client.from('marbles').delete().eq('box_id', box.id).select('color')).data, []);
  assert.deepEqual((await a.client.from('marbles').update({ position: 2 }).eq('box_id', box.id).select('color,position')).data,
    [{ color: 'azul', position: 2 }]);
  const check = await a.client.from('boxes').insert({ clinic_id: a.clinicId, label: 'x', weight_g: -1 });
  assert.match(check.error.message, /boxes_weight_g_check/);
  assert.equal((await a.client.from('patients').select('id')).status, 404, 'the application tables are not there');
});
