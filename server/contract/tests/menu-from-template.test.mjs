// "Criar a partir do modelo": create_menu_from_template makes the patient's
// new menu from a template in one transaction — the blank menu's defaults
// from the client, the template's parameters and foods on top; pathology,
// prices and the link back only within the template's own clinic.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { startServer, clinicOwner, signUp } from './helpers.mjs';

const seedDir = fileURLToPath(new URL('../../../data/foods', import.meta.url));
const CHICKEN = '2d7e0930-2482-51e0-874c-a15e9859cc9a'; // Frango, peito, sem pele, cozido
const RICE = 'df96ae10-9074-5848-a4de-b105ba27505e'; // Arroz, tipo 1, cozido

let server;
let a; // clinic A, which creates the menus
let b; // clinic B, whose template is shared ("Modelos do Zelvana")
let aux; // assistant of clinic A
let patientA;
let clinicTemplate; // A's own template
let sharedTemplate; // B's template, shared
let pathologyA;
before(async () => {
  server = await startServer({ args: ['--seed', seedDir] });
  a = await clinicOwner(server, 'Clínica A');
  b = await clinicOwner(server, 'Clínica B');
  aux = await signUp(server);
  await a.client.from('clinic_invites').insert({ clinic_id: a.clinicId, email: aux.email, role: 'auxiliar' });
  assert.equal((await aux.client.rpc('accept_invites')).data, 1);
  patientA = await insert(a, 'patients', { clinic_id: a.clinicId, name: 'Thor', species: 'cao' });
  pathologyA = await insert(a, 'pathologies', {
    clinic_id: a.clinicId, name: 'Renal da clínica', species: ['cao'], protein_pct_min: 14, protein_pct_max: 20,
  });
  clinicTemplate = await template(a, { ...TEMPLATE, pathology_id: pathologyA }, 'Renal fase 1');
  const patientB = await insert(b, 'patients', { clinic_id: b.clinicId, name: 'Mia', species: 'cao' });
  sharedTemplate = await template(b, TEMPLATE, 'Frango com arroz', patientB);
  share(sharedTemplate, { name_es: 'Pollo con arroz', notes_es: 'Dividir en 3 comidas.' });
});
after(() => server?.stop());

async function insert(owner, table, row) {
  const { data, error } = await owner.client.from(table).insert(row).select('id').single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data.id;
}

const TEMPLATE = {
  name: 'Origem',
  atwater: 'modificado',
  meals_per_day: 3,
  target_kcal: 900,
  energy_mode: 'legado',
  energy_factor: 130,
  weight_basis: 'atual',
  weight_used_kg: 20,
  pathology_id: null,
  requirement_profile_id: null,
  custom_distribution: { proteina: { min: 25, max: 30 } },
  protocol: 'renal_1',
  disease_applied: ['fosforo'],
  supplement_pcts: { all: 10 },
  portion_grams: 480,
  days: 15,
  water_ml_per_kg: null,
  water_ml_per_kcal: 1.5,
  notes: 'Dividir em 3 refeições.',
};
const ITEMS = [
  { food_id: CHICKEN, grams: 200, price_per_100g: 3.5 },
  { food_id: RICE, grams: 150.5, price_per_100g: null },
];

// A template made the way the editor makes one: a patient's menu, then "Salvar como modelo".
async function template(owner, parameters, name, patient, items = ITEMS) {
  const menu = randomUUID();
  const patientId = patient ?? await insert(owner, 'patients', { clinic_id: owner.clinicId, name: 'Fonte', species: 'cao' });
  const saved = await owner.client.rpc('save_menu', {
    p_menu_id: menu, p_clinic: owner.clinicId, p_patient: patientId, p_menu: parameters, p_items: items,
  });
  assert.equal(saved.error, null, saved.error?.message);
  const made = await owner.client.rpc('save_menu_template', { p_menu_id: menu, p_name: name });
  assert.equal(made.error, null, made.error?.message);
  return made.data.id;
}

// Shared templates are the product team's, marked on the database.
function share(id, { name_es = null, notes_es = null } = {}) {
  const q = (v) => (v === null ? 'NULL' : `'${v}'`);
  server.sql(`UPDATE menus SET shared = TRUE, name_es = ${q(name_es)}, notes_es = ${q(notes_es)} WHERE id = '${id}'`);
}

// The blank menu the client sends: the patient's target and table.
const BLANK = {
  name: 'Cardápio 1',
  atwater: 'padrao',
  meals_per_day: 2,
  target_kcal: 612,
  energy_mode: 'legado',
  energy_factor: 95,
  weight_basis: 'atual',
  weight_used_kg: 12.4,
  pathology_id: null,
  requirement_profile_id: null,
  custom_distribution: null,
  protocol: null,
  disease_applied: null,
  supplement_pcts: null,
  portion_grams: null,
  days: null,
  water_ml_per_kg: null,
  water_ml_per_kcal: null,
  notes: null,
};

const create = (owner, templateId, menuId = randomUUID(), extra = {}) =>
  owner.client.rpc('create_menu_from_template', {
    p_clinic: owner.clinicId, p_patient: patientA, p_template: templateId, p_menu_id: menuId, p_menu: BLANK, ...extra,
  });
const readMenu = async (id) => (await a.client.from('menus').select('*').eq('id', id).maybeSingle()).data;
const readItems = async (id) => (await a.client.from('menu_items')
  .select('food_id,grams,price_per_100g').eq('menu_id', id).order('position')).data;
const menusOfPatient = async () => (await a.client.from('menus').select('id')
  .eq('patient_id', patientA)).data.length;

test('the copy rules: own template vs shared template', async () => {
  const cases = [
    {
      what: 'own template', template: () => clinicTemplate, name: 'Renal fase 1',
      pathology: () => pathologyA, copiedFrom: () => clinicTemplate, prices: [3.5, null],
      notes: 'Dividir em 3 refeições.',
    },
    {
      what: 'shared template', template: () => sharedTemplate, name: 'Frango com arroz',
      pathology: () => null, copiedFrom: () => null, prices: [null, null], notes: 'Dividir em 3 refeições.',
    },
    {
      what: 'shared template on a Spanish screen', template: () => sharedTemplate, extra: { p_lang: 'es' },
      name: 'Pollo con arroz', pathology: () => null, copiedFrom: () => null, prices: [null, null],
      notes: 'Dividir en 3 comidas.',
    },
  ];
  for (const c of cases) {
    const id = randomUUID();
    const r = await create(a, c.template(), id, c.extra);
    assert.equal(r.error, null, `${c.what}: ${r.error?.message}`);
    assert.deepEqual(r.data, { id, name: c.name }, c.what);
    const menu = await readMenu(id);
    // From the template.
    assert.deepEqual(
      [menu.atwater, menu.meals_per_day, menu.days, menu.protocol, menu.water_ml_per_kcal, menu.water_ml_per_kg],
      ['modificado', 3, 15, 'renal_1', 1.5, null], c.what);
    assert.deepEqual(menu.custom_distribution, { proteina: { min: 25, max: 30 } }, c.what);
    assert.deepEqual(menu.supplement_pcts, { all: 10 }, c.what);
    assert.deepEqual(menu.disease_applied, ['fosforo'], c.what);
    assert.equal(menu.notes, c.notes, c.what);
    // From the patient, never from the template's source menu.
    assert.deepEqual([menu.target_kcal, menu.energy_factor, menu.weight_used_kg, menu.portion_grams],
      [612, 95, 12.4, null], c.what);
    assert.deepEqual([menu.clinic_id, menu.patient_id, menu.is_template, menu.shared],
      [a.clinicId, patientA, false, false], c.what);
    // Only within the same clinic.
    assert.equal(menu.pathology_id, c.pathology(), c.what);
    assert.equal(menu.copied_from_menu_id, c.copiedFrom(), c.what);
    assert.deepEqual(await readItems(id), ITEMS.map((item, i) => ({ ...item, price_per_100g: c.prices[i] })), c.what);
  }
});

test('a retry with the same id answers the same menu; an id of another menu is refused', async () => {
  const id = randomUUID();
  const first = await create(a, clinicTemplate, id);
  assert.equal(first.error, null, first.error?.message);
  const count = await menusOfPatient();
  const again = await create(a, clinicTemplate, id);
  assert.deepEqual(again.data, first.data);
  assert.equal(await menusOfPatient(), count);
  assert.deepEqual(await readItems(id), ITEMS);
  // The id of a template (or of any menu not this patient's) is not taken over.
  assert.match((await create(a, clinicTemplate, clinicTemplate)).error.message, /outro cardápio/);
});

test('refused: the assistant, another clinic, another clinic\'s template, a patient menu, bad defaults', async () => {
  const before = await menusOfPatient();
  const patientMenu = (await a.client.from('menus').select('id').eq('patient_id', patientA).limit(1)).data[0].id;
  const privateB = await template(b, TEMPLATE, 'Só da clínica B');
  const cases = [
    ['the assistant', () => create({ client: aux.client, clinicId: a.clinicId }, clinicTemplate), /row-level security|permission/i],
    ['a clinic the caller is not in', () => create({ client: b.client, clinicId: a.clinicId }, sharedTemplate), /row-level security|not a member/i],
    ['another clinic\'s template', () => create(a, privateB), /Modelo não encontrado nesta clínica/],
    ['a template that does not exist', () => create(a, randomUUID()), /Modelo não encontrado nesta clínica/],
    ['a patient\'s menu as template', () => create(a, patientMenu), /não é um modelo/],
    ['a patient of another clinic', () => a.client.rpc('create_menu_from_template', {
      p_clinic: a.clinicId, p_patient: randomUUID(), p_template: clinicTemplate, p_menu_id: randomUUID(), p_menu: BLANK,
    }), /Paciente não encontrado/],
    ['defaults that fail the save rules', () => create(a, clinicTemplate, randomUUID(), { p_menu: { ...BLANK, meals_per_day: 9 } }), /Refeições por dia/],
    ['defaults with a parameter missing', () => create(a, clinicTemplate, randomUUID(), { p_menu: { name: 'x' } }), /Falta o parâmetro/],
  ];
  for (const [what, call, message] of cases) {
    const r = await call();
    assert.notEqual(r.error, null, what);
    assert.match(r.error.message, message, what);
  }
  assert.equal(await menusOfPatient(), before);
});

test('a template whose food the clinic may not use leaves no menu behind', async () => {
  // B's shared template holds one of B's own foods, which A cannot use.
  const food = await insert(b, 'foods', { clinic_id: b.clinicId, name: 'Ração da clínica B', kind: 'racao' });
  const broken = await template(b, TEMPLATE, 'Com ração da B', undefined, [...ITEMS, { food_id: food, grams: 50 }]);
  share(broken);
  const id = randomUUID();
  const r = await create(a, broken, id);
  assert.match(r.error.message, /não está disponível nesta clínica/);
  assert.equal(await readMenu(id), null);
  assert.deepEqual(await readItems(id), []);
});
