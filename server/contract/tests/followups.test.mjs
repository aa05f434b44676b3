// clinic_followups: one small patient per reason, answered and postponed
// lines, archived patients and other clinics.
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

const DAY = 86_400_000;
const day = (offset) => new Date(Date.now() + offset * DAY).toISOString().slice(0, 10);
const inDays = (offset) => new Date(Date.now() + offset * DAY).toISOString();
/** The same day `years` ago (today's date in UTC; not run on 29 February). */
function yearsAgo(years, months = 0) {
  const now = new Date();
  return new Date(Date.UTC(now.getUTCFullYear() - years, now.getUTCMonth() - months, Math.min(now.getUTCDate(), 28)))
    .toISOString()
    .slice(0, 10);
}

async function insert(client, table, row) {
  const { data, error } = await client.from(table).insert(row).select('id').single();
  if (error) throw error;
  return data.id;
}

async function followups(u, days = 180) {
  const { data, error } = await u.client.rpc('clinic_followups', { p_clinic: u.clinicId, p_days: days });
  assert.equal(error, null);
  return data;
}
const summary = (rows) => rows.map((r) => `${r.patient_name} ${r.reason}`).sort();

describe('clinic_followups', () => {
  let a;
  let b;
  before(async () => {
    a = await clinicOwner(server, 'Clínica A');
    b = await clinicOwner(server, 'Clínica B');
    const c = a.client;
    const clinic_id = a.clinicId;
    const tutor = await insert(c, 'tutors', { clinic_id, full_name: 'Maria Clara', phone: '11 98888-7777' });
    const patient = (name, extra = {}) =>
      insert(c, 'patients', { clinic_id, name, species: 'cao', tutor_id: tutor, ...extra });

    const rex = await patient('Rex');
    await insert(c, 'appointments', { clinic_id, patient_id: rex, starts_at: inDays(3), kind: 'Retorno' });
    // Answered for another reason: the return is still listed.
    await insert(c, 'patient_followups', { clinic_id, patient_id: rex, reason: 'pesagem', action: 'contatado' });

    const bolt = await patient('Bolt', { ideal_weight_kg: 10 });
    await insert(c, 'patient_weights', { clinic_id, patient_id: bolt, measured_on: day(-60), weight_kg: 11 });
    await insert(c, 'patient_weights', { clinic_id, patient_id: bolt, measured_on: day(-40), weight_kg: 12 });
    const slim = await patient('Magro', { ideal_weight_kg: 10 });
    await insert(c, 'patient_weights', { clinic_id, patient_id: slim, measured_on: day(-40), weight_kg: 9.5 });

    await patient('Mia', { species: 'gato', life_stage: 'filhote', birth_date: yearsAgo(1, 1) });
    await patient('Thor', { life_stage: 'filhote', breed_size: 'gigante', birth_date: yearsAgo(1, 1) });

    const toby = await patient('Toby');
    await insert(c, 'prescriptions', {
      clinic_id,
      patient_id: toby,
      issued_on: day(-27),
      formulas: [{ route: 'oral', days: 30, perDay: 2 }],
    });

    const old = await patient('Velho');
    server.sql(`UPDATE patients SET created_at = '${day(-400)}T10:00:00.000000+00:00' WHERE id = '${old}'`);
    await insert(c, 'anamneses', { clinic_id, patient_id: old, done_on: day(-200) });

    await patient('Aniversariante', { birth_date: yearsAgo(3) });

    // Answered lines stay out; a postponement that has ended does not.
    const called = await patient('Ligado');
    await insert(c, 'appointments', { clinic_id, patient_id: called, starts_at: inDays(2), kind: 'Consulta' });
    await insert(c, 'patient_followups', { clinic_id, patient_id: called, reason: 'retorno', action: 'contatado' });
    const later = await patient('Adiado', { birth_date: yearsAgo(4) });
    await insert(c, 'patient_followups', {
      clinic_id,
      patient_id: later,
      reason: 'aniversario',
      action: 'adiado',
      snooze_until: day(30),
    });
    const back = await patient('Voltou', { birth_date: yearsAgo(5) });
    await insert(c, 'patient_followups', {
      clinic_id,
      patient_id: back,
      reason: 'aniversario',
      action: 'adiado',
      snooze_until: day(0),
    });

    const archived = await patient('Arquivado', { birth_date: yearsAgo(2) });
    await insert(c, 'appointments', { clinic_id, patient_id: archived, starts_at: inDays(1), kind: 'Consulta' });
    const { error } = await c.from('patients').update({ active: false }).eq('id', archived).eq('clinic_id', clinic_id);
    assert.equal(error, null);

    const other = await insert(b.client, 'patients', {
      clinic_id: b.clinicId,
      name: 'De outra clínica',
      species: 'gato',
    });
    await insert(b.client, 'appointments', {
      clinic_id: b.clinicId,
      patient_id: other,
      starts_at: inDays(1),
      kind: 'Consulta',
    });
  });

  test('lists each reason once for the active patients of the clinic', async () => {
    const rows = await followups(a);
    assert.deepEqual(summary(rows), [
      'Aniversariante aniversario',
      'Bolt pesagem',
      'Mia fase',
      'Rex retorno',
      'Toby receita',
      'Velho sem_noticias',
      'Voltou aniversario',
    ]);
    const by = Object.fromEntries(rows.map((r) => [r.patient_name, r]));
    assert.deepEqual(by.Rex, {
      patient_id: by.Rex.patient_id,
      patient_name: 'Rex',
      tutor_name: 'Maria Clara',
      tutor_phone: '11 98888-7777',
      reason: 'retorno',
      due: day(3),
      detail: null,
      last_activity: null,
    });
    assert.equal(by.Bolt.due, day(-10), 'the newest weighing + 30 days');
    assert.equal(by.Toby.detail, day(2), 'the treatment ends on the issue day + 29');
    assert.equal(by.Toby.due, day(-3), 'renewal 5 days before the end');
    assert.equal(by.Velho.last_activity, day(-200));
    assert.equal(by.Velho.due, day(-20));
    assert.equal(by.Aniversariante.due, day(0));
    // Lines come by due date.
    assert.deepEqual(
      rows.map((r) => r.due),
      rows.map((r) => r.due).sort(),
    );
  });

  test('a longer period without news leaves out the patient with older activity', async () => {
    assert.ok(!summary(await followups(a, 365)).includes('Velho sem_noticias'));
    assert.ok(summary(await followups(a, 1)).includes('Velho sem_noticias'));
  });

  test('another clinic sees only its own patient and cannot read this clinic', async () => {
    assert.deepEqual(summary(await followups(b)), ['De outra clínica retorno']);
    const { data, error } = await b.client.rpc('clinic_followups', { p_clinic: a.clinicId, p_days: 180 });
    assert.equal(error?.code, '42501');
    assert.equal(data, null);
  });

  test('the period must be whole days from 1 to 3650', async () => {
    for (const p_days of [0, 3651, -5, 2.5, '180', null, undefined]) {
      const { error } = await a.client.rpc('clinic_followups', { p_clinic: a.clinicId, p_days });
      assert.equal(error?.message, 'O prazo sem retorno deve ser de 1 a 3650 dias.', String(p_days));
    }
    assert.ok(Array.isArray(await followups(a, 3650)));
  });
});
