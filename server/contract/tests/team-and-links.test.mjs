// Rules about who belongs to a team and what a clinic's rows may point at,
// where the plain per-table checks are not enough: concurrent demotions,
// memberships re-pointed at strangers, revoked links brought back, and child
// rows linking another clinic's catalogue rows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startServer, clinicOwner, signUp, uniqueEmail } from './helpers.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

/** Invites a new account into the owner's clinic with role and has it accept. */
async function join(owner, role) {
  const member = await signUp(server, uniqueEmail(role));
  const invite = await owner.client.from('clinic_invites').insert({ clinic_id: owner.clinicId, email: member.email, role });
  assert.equal(invite.error, null);
  assert.equal((await member.client.rpc('accept_invites')).data, 1);
  return member;
}

test('two administrators demoting each other at the same moment leave the team one', async () => {
  const a = await clinicOwner(server, 'Equipe');
  const b = await join(a, 'admin');
  const demote = (who, target) => who.client.from('clinic_members').update({ role: 'veterinario' })
    .eq('clinic_id', a.clinicId).eq('user_id', target.user.id).select('role');
  for (let round = 0; round < 20; round += 1) {
    await Promise.all([demote(a, b), demote(b, a)]);
    const { data } = await a.client.from('clinic_members').select('user_id, role').eq('clinic_id', a.clinicId);
    const admins = data.filter((m) => m.role === 'admin');
    assert.equal(admins.length, 1, `round ${round}: ${JSON.stringify(data)}`);
    const [keeper, other] = admins[0].user_id === a.user.id ? [a, b] : [b, a];
    const back = await keeper.client.from('clinic_members').update({ role: 'admin' })
      .eq('clinic_id', a.clinicId).eq('user_id', other.user.id).select('role');
    assert.equal(back.data?.length, 1);
  }
});

test('a membership never moves to another user or clinic; only its role changes', async () => {
  const owner = await clinicOwner(server, 'Dona');
  const vet = await join(owner, 'veterinario');
  const stranger = await signUp(server, uniqueEmail('stranger'));
  const { data: second } = await owner.client.rpc('create_clinic', { p_clinic_name: 'Filial', p_full_name: 'Dra. Ana', p_crmv: null });
  const row = (q) => q.eq('clinic_id', owner.clinicId).eq('user_id', vet.user.id);
  for (const change of [{ user_id: stranger.user.id }, { clinic_id: second }, { user_id: stranger.user.id, role: 'admin' }]) {
    const r = await row(owner.client.from('clinic_members').update(change)).select();
    assert.equal(r.status, 403, JSON.stringify(change));
    assert.equal(r.error.code, '42501');
  }
  const strangers = await stranger.client.from('clinic_members').select('clinic_id');
  assert.deepEqual(strangers.data, [], 'nobody joins without an invitation');
  const stays = await row(owner.client.from('clinic_members').select('role'));
  assert.deepEqual(stays.data, [{ role: 'veterinario' }]);
  const role = await row(owner.client.from('clinic_members').update({ role: 'auxiliar' })).select('role');
  assert.deepEqual(role.data, [{ role: 'auxiliar' }], 'the role still changes');
});

test('a revoked link stays revoked, at the time the server revoked it', async () => {
  const owner = await clinicOwner(server, 'Links');
  const sb = owner.client;
  const { data: patient } = await sb.from('patients').insert({ clinic_id: owner.clinicId, name: 'Rex', species: 'cao' }).select('id').single();
  const { data: link } = await sb.from('tutor_links').insert({ clinic_id: owner.clinicId, patient_id: patient.id, kind: 'cardapio', title: 'T' })
    .select('id, revoked_at').single();
  assert.equal(link.revoked_at, null);
  const byId = (q) => q.eq('id', link.id).eq('clinic_id', owner.clinicId);
  const before = new Date().toISOString();
  const revoked = await byId(sb.from('tutor_links').update({ revoked_at: '2999-01-01T00:00:00Z' })).select('revoked_at').single();
  const at = revoked.data.revoked_at;
  assert.ok(at >= before.slice(0, 19) && at < '2100', `the server's time, not the client's: ${at}`);

  const undo = await byId(sb.from('tutor_links').update({ revoked_at: null })).select('revoked_at');
  assert.equal(undo.status, 403, 'revocation cannot be undone');
  const later = await byId(sb.from('tutor_links').update({ revoked_at: new Date(Date.now() + 86400000).toISOString() })).select('revoked_at');
  assert.deepEqual(later.data, [{ revoked_at: at }], 'nor moved');
  const upsert = await sb.from('tutor_links').upsert({ id: link.id, clinic_id: owner.clinicId, patient_id: patient.id, kind: 'cardapio', revoked_at: null })
    .select('revoked_at');
  assert.deepEqual(upsert.data, [{ revoked_at: at }], 'nor cleared by an upsert');
  const stored = await byId(sb.from('tutor_links').select('revoked_at')).single();
  assert.equal(stored.data.revoked_at, at);
});

test('a pathology lists only nutraceuticals of its own clinic (or shared ones)', async () => {
  const x = await clinicOwner(server, 'X');
  const y = await clinicOwner(server, 'Y');
  const insert = async (owner, table, row) => {
    const r = await owner.client.from(table).insert({ clinic_id: owner.clinicId, ...row }).select('id').single();
    assert.equal(r.error, null, `${table}: ${r.error?.message}`);
    return r.data.id;
  };
  const foreign = await insert(x, 'nutraceuticals', { name: 'Ômega X' });
  const own = await insert(y, 'nutraceuticals', { name: 'Ômega Y' });
  const pathology = await insert(y, 'pathologies', { name: 'DRC' });

  const link = (nutraceutical_id) => y.client.from('pathology_nutraceuticals').insert({ pathology_id: pathology, nutraceutical_id });
  const other = await link(foreign);
  const missing = await link(randomUUID());
  assert.equal(other.status, 409);
  assert.equal(other.error.code, '23503');
  assert.deepEqual([missing.status, missing.error.code, missing.error.message], [other.status, other.error.code, other.error.message],
    'another clinic\'s id answers as an id that does not exist');
  const { data: row, error } = await y.client.from('pathology_nutraceuticals').insert({ pathology_id: pathology, nutraceutical_id: own })
    .select('id').single();
  assert.equal(error, null);
  const repoint = await y.client.from('pathology_nutraceuticals').update({ nutraceutical_id: foreign }).eq('id', row.id).select('id');
  assert.deepEqual(repoint.data, [], 'an update cannot point there either');

  // A child moved to a parent of another clinic keeps a reference only when it fits there.
  const { data: secondClinic } = await y.client.rpc('create_clinic', { p_clinic_name: 'Y2', p_full_name: 'Dra. Y', p_crmv: null });
  const y2 = { ...y, clinicId: secondClinic };
  const elsewhere = await insert(y2, 'pathologies', { name: 'Obesidade' });
  const moved = await y.client.from('pathology_nutraceuticals').update({ pathology_id: elsewhere }).eq('id', row.id).select('id');
  assert.deepEqual(moved.data, []);
  const kept = await y.client.from('pathology_nutraceuticals').select('pathology_id, nutraceutical_id').eq('id', row.id).single();
  assert.deepEqual(kept.data, { pathology_id: pathology, nutraceutical_id: own });
});
