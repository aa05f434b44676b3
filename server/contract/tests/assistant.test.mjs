// The server function "assistente" and assistant_feedback: who may ask, what
// a request may hold, what is answered and stored, and who may rate it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { startServer, signUp, clinicOwner } from './helpers.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

const ask = (content, extra = {}) => ({ messages: [{ role: 'user', content }], appVersion: '0.1.95', ...extra });

/** The function's answer: { status, body } whether it succeeded or not. */
async function invoke(client, body) {
  const { data, error } = await client.functions.invoke('assistente', { body });
  if (!error) return { status: 200, body: data };
  return { status: error.context.status, body: await error.context.json() };
}

test('a member asks, the help base answers, and the answer is kept for the asker', async () => {
  const owner = await clinicOwner(server, 'Clínica Pergunta');
  const pt = await invoke(owner.client, ask('Como monto um cardápio novo?', { clinicId: owner.clinicId }));
  assert.equal(pt.status, 200);
  assert.match(pt.body.answer, /"Novo cardápio"/);
  assert.match(pt.body.id, /^[0-9a-f-]{36}$/);
  const es = await invoke(owner.client, ask('¿Cómo armo un menú nuevo?', { language: 'es' }));
  assert.match(es.body.answer, /"Nuevo menú"/);

  const [row] = server.sql(`SELECT user_id, clinic_id, question, entry_key, language, app_version, helpful
    FROM assistant_answers WHERE id = '${pt.body.id}'`);
  assert.deepEqual({ ...row, helpful: row.helpful ?? null }, {
    user_id: owner.user.id, clinic_id: owner.clinicId, question: 'Como monto um cardápio novo?',
    entry_key: 'cardapio-novo', language: 'pt', app_version: '0.1.95', helpful: null,
  });

  const rated = await owner.client.rpc('assistant_feedback', { p_id: pt.body.id, p_helpful: true });
  assert.equal(rated.error, null);
  const [{ helpful }] = server.sql(`SELECT helpful FROM assistant_answers WHERE id = '${pt.body.id}'`);
  assert.ok(helpful === true || helpful === 1, `stored ${helpful}`);
  // Changing one's mind is allowed.
  assert.equal((await owner.client.rpc('assistant_feedback', { p_id: pt.body.id, p_helpful: false })).error, null);
  const [after] = server.sql(`SELECT helpful FROM assistant_answers WHERE id = '${pt.body.id}'`);
  assert.ok(after.helpful === false || after.helpful === 0, `stored ${after.helpful}`);
});

test('a question the help does not cover gets the honest answer, still with an id to rate', async () => {
  const owner = await clinicOwner(server);
  const r = await invoke(owner.client, ask('Qual a capital da França?'));
  assert.equal(r.status, 200);
  assert.match(r.body.answer, /^Não encontrei nada sobre isso na ajuda do Zelvana/);
  const [row] = server.sql(`SELECT entry_key FROM assistant_answers WHERE id = '${r.body.id}'`);
  assert.equal(row.entry_key ?? null, null);
});

test('who may ask: signed in, and only for their own clinics', async () => {
  const anonymous = await invoke(server.client(), ask('Como monto um cardápio novo?'));
  assert.equal(anonymous.status, 401);
  assert.equal(anonymous.body.error, 'Entre na sua conta para usar o assistente.');

  const a = await clinicOwner(server, 'Clínica A');
  const b = await clinicOwner(server, 'Clínica B');
  const other = await invoke(a.client, ask('Como monto um cardápio novo?', { clinicId: b.clinicId }));
  assert.equal(other.status, 403);
  assert.equal(other.body.error, 'Você não faz parte desta clínica.');
  const spanish = await invoke(a.client, ask('x', { clinicId: b.clinicId, language: 'es' }));
  assert.equal(spanish.body.error, 'Usted no forma parte de esta clínica.');
  assert.equal(server.sql(`SELECT id FROM assistant_answers WHERE clinic_id = '${b.clinicId}'`).length, 0);

  // A user without any clinic may still ask how to start.
  const newcomer = await signUp(server);
  assert.equal((await invoke(newcomer.client, ask('Como cadastro um paciente?'))).status, 200);
});

test('what a request may hold', async () => {
  const owner = await clinicOwner(server);
  const nine = Array.from({ length: 9 }, (_, i) => ({ role: i % 2 ? 'assistant' : 'user', content: 'oi' }));
  const cases = [
    ['question of 1501 characters', ask('a'.repeat(1501)), 400, 'A pergunta pode ter até 1500 caracteres.'],
    ['nine messages', { messages: nine }, 400, 'Envie no máximo 8 mensagens da conversa.'],
    ['no messages', { clinicId: owner.clinicId }, 400, 'Pedido inválido: envie a conversa em messages.'],
    ['messages not a list', { messages: 'oi' }, 400, 'Pedido inválido: envie a conversa em messages.'],
    ['unknown role', { messages: [{ role: 'system', content: 'oi' }] }, 400, /cada mensagem precisa de role/],
    ['content not text', { messages: [{ role: 'user', content: 42 }] }, 400, /cada mensagem precisa de role/],
    ['last message from the assistant', { messages: [{ role: 'assistant', content: 'oi' }] }, 400, 'Escreva uma pergunta.'],
    ['blank question', ask('   \n '), 400, 'Escreva uma pergunta.'],
    ['clinic id not a UUID', ask('oi', { clinicId: "x' OR 1=1 --" }), 400, /clinicId/],
    ['unknown language', ask('oi', { language: 'en' }), 400, /language/],
    ['body not an object', ['oi'], 400, 'Pedido inválido: o corpo precisa ser um objeto JSON.'],
  ];
  for (const [name, body, status, error] of cases) {
    const r = await invoke(owner.client, body);
    assert.equal(r.status, status, name);
    if (error instanceof RegExp) assert.match(r.body.error, error, name);
    else assert.equal(r.body.error, error, name);
  }
  // The bound counts characters, not bytes: 1500 accented letters pass.
  assert.equal((await invoke(owner.client, ask('ç'.repeat(1500)))).status, 200);
  // Earlier messages are cut, not refused, and eight is the most.
  const long = [...nine.slice(1, 7), { role: 'assistant', content: 'x'.repeat(5000) }, { role: 'user', content: 'Como convido um colega?' }];
  const r = await invoke(owner.client, { messages: long });
  assert.equal(r.status, 200);
  assert.match(r.body.answer, /Convidar/);
  // A body that is not JSON at all.
  const raw = await server.raw('/functions/v1/assistente', {
    method: 'POST', token: owner.session.access_token, headers: { 'content-type': 'application/json' }, body: '{"messages": [',
  });
  assert.equal(raw.status, 400);
  assert.equal((await raw.json()).error, 'Pedido inválido: o corpo precisa ser um objeto JSON.');
});

test('feedback lands only on the asker\'s own answer', async () => {
  const a = await clinicOwner(server);
  const b = await clinicOwner(server);
  const { body } = await invoke(a.client, ask('Como coloco outra pessoa da clínica?'));
  for (const [name, client, id] of [
    ['another user', b.client, body.id],
    ['unknown id', a.client, '00000000-0000-4000-8000-000000000000'],
    ['not an id', a.client, 'abc'],
  ]) {
    const r = await client.rpc('assistant_feedback', { p_id: id, p_helpful: true });
    assert.equal(r.error?.message, 'Resposta do assistente não encontrada.', name);
  }
  const notBoolean = await a.client.rpc('assistant_feedback', { p_id: body.id, p_helpful: 'sim' });
  assert.match(notBoolean.error.message, /p_helpful precisa ser true ou false/);
  const signedOut = await server.client().rpc('assistant_feedback', { p_id: body.id, p_helpful: true });
  assert.equal(signedOut.status, 401);
  const [row] = server.sql(`SELECT helpful FROM assistant_answers WHERE id = '${body.id}'`);
  assert.equal(row.helpful ?? null, null);
});

test('other function names are unknown and the assistant takes only POST', async () => {
  const owner = await clinicOwner(server);
  const other = await owner.client.functions.invoke('ler-rotulo', { body: { submissionId: 'x' } });
  assert.equal(other.error.context.status, 404);
  const get = await server.raw('/functions/v1/assistente', { token: owner.session.access_token });
  assert.equal(get.status, 405);
});

test('support contact and video playlist reach /config.json only when set', async () => {
  const plain = await (await fetch(server.url + '/config.json')).json();
  assert.equal('supportContact' in plain, false);
  assert.equal('videoPlaylist' in plain, false);
  const configured = await startServer({
    args: ['--support-contact', 'https://wa.me/5511900000000', '--video-playlist', 'https://videos.example.org/zelvana'],
  });
  try {
    const config = await (await fetch(configured.url + '/config.json')).json();
    assert.equal(config.supportContact, 'https://wa.me/5511900000000');
    assert.equal(config.videoPlaylist, 'https://videos.example.org/zelvana');
  } finally {
    await configured.stop();
  }
});

test('without a help base the assistant says so; a named file that is missing stops the start', async () => {
  const none = await startServer({ args: ['--help-base', 'none'] });
  try {
    const owner = await clinicOwner(none);
    const r = await invoke(owner.client, ask('Como monto um cardápio novo?'));
    assert.equal(r.status, 503);
    assert.equal(r.body.error, 'O assistente não está disponível neste servidor.');
  } finally {
    await none.stop();
  }
  const folder = mkdtempSync(join(tmpdir(), 'zv-help-'));
  await assert.rejects(startServer({ args: ['--help-base', join(folder, 'missing.json')] }), /help base .*missing\.json/);
  writeFileSync(join(folder, 'broken.json'), '[{"key": "x"}]');
  await assert.rejects(startServer({ args: ['--help-base', join(folder, 'broken.json')] }), /"x" has no questions\.pt/);
});
