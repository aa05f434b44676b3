// create_patient: a new patient with a new tutor and a first weight is one
// write; a retry with the same patient id never makes a second patient;
// the clinic, the role and every value are checked by the server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { clinicOwner, signUp, startServer, uniqueEmail } from './helpers.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

async function join(owner, role) {
  const member = await signUp(server, uniqueEmail(role));
  const invite = await owner.client.from('clinic_invites').insert({ clinic_id: owner.clinicId, email: member.email, role });
  assert.equal(invite.error, null);
  assert.equal((await member.client.rpc('accept_invites')).data, 1);
  return { ...member, clinicId: owner.clinicId };
}

const nina = (extra = {}) => ({ name: '  Nina ', species: 'gato', sex: 'femea', life_stage: 'adulto', ...extra });
const weight = (kg, extra = {}) => ({ weight_kg: kg, body_score: 6, measured_on: '2026-03-05', ...extra });

function create(u, { id = randomUUID(), patient = nina(), tutor = null, w = null, clinic = u.clinicId } = {}) {
  return u.client.rpc('create_patient', {
    p_clinic: clinic,
    p_patient_id: id,
    p_patient: patient,
    p_new_tutor: tutor,
    p_weight: w,
  });
}

const count = (table, clinic) =>
  server.sql(`SELECT count(*) AS n FROM ${table} WHERE clinic_id = '${clinic}'`)[0].n;
const counts = (clinic) => ['patients', 'tutors', 'patient_weights'].map((t) => Number(count(t, clinic)));

describe('create_patient', () => {
  let a;
  let b;
  before(async () => {
    a = await clinicOwner(server, 'Clínica A');
    b = await clinicOwner(server, 'Clínica B');
  });

  test('writes the patient, its new tutor and its first weight, and a retry changes nothing', async () => {
    const id = randomUUID();
    const before = counts(a.clinicId);
    const call = () =>
      create(a, {
        id,
        patient: nina({ food_restrictions: ['Frango', 'trigo'], diseases: ['drc'], ideal_weight_kg: 4 }),
        tutor: { full_name: ' Maria Clara ', phone: '11 98888-7777', email: ' Maria@Exemplo.com ' },
        w: weight(4.3),
      });
    const first = await call();
    assert.equal(first.error, null);
    assert.equal(first.data.id, id);
    assert.equal(first.data.created, true);

    const again = await call();
    assert.equal(again.error, null);
    assert.deepEqual(again.data, { id, tutor_id: first.data.tutor_id, created: false });
    assert.deepEqual(counts(a.clinicId), [before[0] + 1, before[1] + 1, before[2] + 1]);

    const { data: row } = await a.client
      .from('patients')
      .select('name, species, sex, tutor_id, food_restrictions, diseases, ideal_weight_kg, tutors(full_name, email)')
      .eq('id', id)
      .single();
    assert.deepEqual(row, {
      name: 'Nina',
      species: 'gato',
      sex: 'femea',
      tutor_id: first.data.tutor_id,
      food_restrictions: ['Frango', 'trigo'],
      diseases: ['drc'],
      ideal_weight_kg: 4,
      tutors: { full_name: 'Maria Clara', email: 'maria@exemplo.com' },
    });
    const { data: weights } = await a.client.from('patient_weights').select('weight_kg, body_score, measured_on').eq('patient_id', id);
    assert.deepEqual(weights, [{ weight_kg: 4.3, body_score: 6, measured_on: '2026-03-05' }]);
  });

  test('links an existing tutor of the clinic and refuses another clinic\'s tutor', async () => {
    const { data: tutor } = await a.client.from('tutors').insert({ clinic_id: a.clinicId, full_name: 'João' }).select('id').single();
    const ok = await create(a, { patient: nina({ tutor_id: tutor.id }) });
    assert.equal(ok.error, null);
    assert.equal(ok.data.tutor_id, tutor.id);

    const before = counts(b.clinicId);
    const foreign = await create(b, { patient: nina({ tutor_id: tutor.id }) });
    assert.equal(foreign.error?.message, 'Tutor não encontrado nesta clínica.');
    assert.deepEqual(counts(b.clinicId), before);
  });

  test('another clinic neither writes into the clinic nor reuses or reads its patient ids', async () => {
    const id = randomUUID();
    assert.equal((await create(a, { id })).error, null);

    const intoA = await create(b, { clinic: a.clinicId });
    assert.equal(intoA.error?.code, '42501');

    // The same id in its own clinic: refused, and A's patient is left alone.
    const reuse = await create(b, { id, patient: nina({ name: 'Intrusa' }) });
    assert.equal(reuse.error?.code, '42501');
    assert.equal(server.sql(`SELECT name FROM patients WHERE id = '${id}'`)[0].name, 'Nina');
    assert.equal(Number(count('patients', b.clinicId)), 0);
  });

  test('an "auxiliar" is refused; a "veterinario" creates', async () => {
    const aux = await join(a, 'auxiliar');
    const before = counts(a.clinicId);
    const refused = await create(aux, { tutor: { full_name: 'Ana' }, w: weight(4) });
    assert.equal(refused.error?.code, '42501');
    assert.deepEqual(counts(a.clinicId), before);

    const vet = await join(a, 'veterinario');
    const made = await create(vet, { w: weight(4) });
    assert.equal(made.error, null);
  });

  test('bad input is refused with its message and writes nothing, not even the new tutor', async () => {
    const cases = [
      [{ patient: nina({ species: 'peixe' }) }, 'Escolha cão ou gato.'],
      [{ patient: nina({ name: '   ' }) }, 'Informe o nome do paciente.'],
      [{ w: weight(0) }, 'Peso inválido.'],
      [{ w: weight(-2) }, 'Peso inválido.'],
      [{ w: weight('4,3') }, 'Peso inválido.'],
      [{ w: weight(4300) }, 'Peso em kg, com vírgula (ex.: 4,3). 4300 kg não é possível.'],
      [{ w: weight(25) }, 'Peso em kg, com vírgula (ex.: 4,3). 25 kg não é possível.'],
      [{ w: weight(4, { body_score: 10 }) }, 'ECC: de 1 a 9.'],
      [{ w: weight(4, { measured_on: '2026-02-30' }) }, 'Data da pesagem inválida.'],
      [{ patient: nina({ ideal_weight_kg: 4300 }) }, 'Peso em kg, com vírgula (ex.: 4,3). 4300 kg não é possível.'],
      [{ patient: nina({ sex: 'macho', condition: 'gestante' }) }, 'Gestante e lactante só para fêmeas.'],
      [{ patient: nina({ life_stage: 'filhote', condition: 'lactante' }) }, 'Gestante e lactante só para adultas.'],
      [{ patient: nina({ condition: 'gestante', pregnant_week: 11 }) }, 'Semana de gestação: de 1 a 10.'],
      [{ patient: nina({ condition: 'obeso' }) }, 'Para obesos, o cálculo usa o peso ideal.'],
      [{ patient: nina({ birth_date: '2020-02-31' }) }, 'Data de nascimento inválida.'],
      [{ patient: nina({ breed_id: randomUUID() }) }, 'Raça não encontrada para esta espécie.'],
      [{ patient: nina({ food_restrictions: Array.from({ length: 41 }, (_, i) => `r${i}`) }) }, 'No máximo 40 restrições.'],
      [{ tutor: { full_name: ' ' } }, 'Informe o nome do tutor.'],
      [{ tutor: { full_name: 'Ana', email: 'ana@exemplo' } }, 'E-mail inválido.'],
    ];
    const before = counts(a.clinicId);
    for (const [input, message] of cases) {
      const { error } = await create(a, { tutor: { full_name: 'Tutor novo' }, ...input });
      assert.equal(error?.message, message, JSON.stringify(input));
    }
    assert.deepEqual(counts(a.clinicId), before);

    const badId = await a.client.rpc('create_patient', { p_clinic: a.clinicId, p_patient_id: 'x', p_patient: nina() });
    assert.equal(badId.error?.code, '22P02');
  });

  test('a dog of 120 kg is accepted; a shared breed must be of the patient\'s species', async () => {
    const breed = randomUUID();
    server.sql(`INSERT INTO breeds (id, name, species, size, active) VALUES ('${breed}', 'Dogue Alemão', 'cao', 'gigante', true)`);
    const dog = await create(a, { patient: nina({ name: 'Zeus', species: 'cao', breed_id: breed }), w: weight(120) });
    assert.equal(dog.error, null);
    const cat = await create(a, { patient: nina({ breed_id: breed }) });
    assert.equal(cat.error?.message, 'Raça não encontrada para esta espécie.');
  });

  test('patient_last_activity: the newest weighing or the registration, only for members', async () => {
    const c = await clinicOwner(server, 'Clínica C');
    const weighed = randomUUID();
    const fresh = randomUUID();
    assert.equal((await create(c, { id: weighed, w: weight(4) })).error, null);
    assert.equal((await create(c, { id: fresh, patient: nina({ name: 'Nova' }) })).error, null);
    const { data, error } = await c.client.rpc('patient_last_activity', { p_clinic: c.clinicId });
    assert.equal(error, null);
    const kinds = Object.fromEntries(data.map((r) => [r.patient_id, r.kind]));
    assert.deepEqual(kinds, { [weighed]: 'peso', [fresh]: 'cadastro' });
    assert.ok(data.every((r) => !Number.isNaN(Date.parse(r.last_at))));

    const other = await c.client.rpc('patient_last_activity', { p_clinic: a.clinicId });
    assert.equal(other.error?.code, '42501');
  });
});
