// The monthly satisfaction question: when it is pending, what an answer must
// be, and that nobody answers for a clinic they are not in.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { clinicOwner, startServer } from './helpers.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

const day = (d) => d.toISOString().slice(0, 10);
const instant = (d) => `${day(d)}T12:00:00.000000+00:00`;
function daysAgo(n) {
  const d = new Date();
  d.setUTCDate(d.getUTCDate() - n);
  return d;
}
/** The last day of the previous month and the first of this one, UTC. */
function monthEdges() {
  const now = new Date();
  const first = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), 1));
  const lastOfPrevious = new Date(first);
  lastOfPrevious.setUTCDate(0);
  return { lastOfPrevious, first };
}

async function pending(u) {
  const { data, error } = await u.client.rpc('satisfaction_pending', { p_clinic: u.clinicId });
  assert.equal(error, null);
  return data;
}

/** A clinic owner whose membership is `age` days old. */
async function member(age) {
  const u = await clinicOwner(server);
  server.sql(
    `UPDATE clinic_members SET created_at = '${instant(daysAgo(age))}' WHERE user_id = '${u.user.id}'`,
  );
  return u;
}

function responses(u) {
  return server.sql(
    `SELECT score, went_well, to_improve, dismissed, created_at FROM satisfaction_responses WHERE user_id = '${u.user.id}' ORDER BY created_at`,
  );
}

describe('satisfaction_pending', () => {
  test('only after 14 days of membership', async () => {
    assert.equal(await pending(await clinicOwner(server)), false, 'a new member is not asked');
    assert.equal(await pending(await member(13)), false);
    assert.equal(await pending(await member(14)), true);
  });

  test('an answer or a dismissal holds for the calendar month only', async () => {
    const u = await member(60);
    const { error } = await u.client.rpc('satisfaction_submit', {
      p_clinic: u.clinicId,
      p_score: null,
      p_went_well: null,
      p_to_improve: null,
      p_dismiss: true,
    });
    assert.equal(error, null);
    assert.equal(await pending(u), false, 'dismissed this month');
    const { lastOfPrevious, first } = monthEdges();
    server.sql(`UPDATE satisfaction_responses SET created_at = '${instant(first)}' WHERE user_id = '${u.user.id}'`);
    assert.equal(await pending(u), false, 'the first day of this month still counts');
    server.sql(
      `UPDATE satisfaction_responses SET created_at = '${instant(lastOfPrevious)}' WHERE user_id = '${u.user.id}'`,
    );
    assert.equal(await pending(u), true, 'last month’s dismissal no longer holds');
  });
});

describe('satisfaction_submit', () => {
  test('stores a scored answer with trimmed texts, then refuses a second one this month', async () => {
    const u = await member(30);
    const longButValid = 'é'.repeat(2000); // 2000 characters, 4000 bytes
    const { error } = await u.client.rpc('satisfaction_submit', {
      p_clinic: u.clinicId,
      p_score: 9,
      p_went_well: '  Os cardápios  ',
      p_to_improve: longButValid,
      p_dismiss: false,
    });
    assert.equal(error, null);
    const rows = responses(u);
    assert.equal(rows.length, 1);
    assert.equal(Number(rows[0].score), 9);
    assert.equal(rows[0].went_well, 'Os cardápios');
    assert.equal(rows[0].to_improve, longButValid);
    assert.ok([0, false].includes(rows[0].dismissed));
    assert.equal(await pending(u), false);

    const again = await u.client.rpc('satisfaction_submit', { p_clinic: u.clinicId, p_score: 3, p_dismiss: false });
    assert.equal(again.error?.message, 'Você já respondeu a pesquisa deste mês.');
    assert.equal(responses(u).length, 1);
  });

  test('refuses a missing or invalid score and texts over 2000 characters', async () => {
    const u = await member(30);
    const cases = [
      [{ p_score: null }, 'Escolha uma nota de 0 a 10.'],
      [{}, 'Escolha uma nota de 0 a 10.'],
      [{ p_score: 11 }, 'Escolha uma nota de 0 a 10.'],
      [{ p_score: -1 }, 'Escolha uma nota de 0 a 10.'],
      [{ p_score: 7.5 }, 'Escolha uma nota de 0 a 10.'],
      [{ p_score: '8' }, 'Escolha uma nota de 0 a 10.'],
      [{ p_score: 8, p_went_well: 'a'.repeat(2001) }, 'O texto passa de 2000 caracteres.'],
      [{ p_score: 8, p_to_improve: 'ã'.repeat(2001) }, 'O texto passa de 2000 caracteres.'],
    ];
    for (const [args, message] of cases) {
      const { error } = await u.client.rpc('satisfaction_submit', { p_clinic: u.clinicId, p_dismiss: false, ...args });
      assert.equal(error?.message, message, JSON.stringify(args).slice(0, 80));
    }
    assert.equal(responses(u).length, 0);
    assert.equal(await pending(u), true);
    // 0 and 10 are both valid ends of the scale.
    const { error } = await u.client.rpc('satisfaction_submit', { p_clinic: u.clinicId, p_score: 0, p_dismiss: false });
    assert.equal(error, null);
  });

  test('a dismissal stores no score nor texts', async () => {
    const u = await member(30);
    const { error } = await u.client.rpc('satisfaction_submit', {
      p_clinic: u.clinicId,
      p_score: 5,
      p_went_well: 'x',
      p_dismiss: true,
    });
    assert.equal(error, null);
    const [row] = responses(u);
    assert.equal(row.score, null);
    assert.equal(row.went_well, null);
    assert.ok([1, true].includes(row.dismissed));
  });

  test('another clinic’s id is refused and nothing is stored', async () => {
    const a = await member(30);
    const b = await member(30);
    for (const [name, args] of [
      ['satisfaction_pending', { p_clinic: a.clinicId }],
      ['satisfaction_submit', { p_clinic: a.clinicId, p_score: 10, p_dismiss: false }],
      ['satisfaction_submit', { p_clinic: a.clinicId, p_dismiss: true }],
    ]) {
      const { data, error } = await b.client.rpc(name, args);
      assert.equal(error?.code, '42501', name);
      assert.equal(data, null);
    }
    assert.equal(responses(b).length, 0);
    const anonymous = await server.client().rpc('satisfaction_pending', { p_clinic: a.clinicId });
    assert.ok(anonymous.error);
    const malformed = await a.client.rpc('satisfaction_pending', { p_clinic: 'not-a-uuid' });
    assert.equal(malformed.error?.code, '22P02');
  });
});
