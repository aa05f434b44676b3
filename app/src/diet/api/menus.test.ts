// The menus data layer against a real zelvana-server: a new menu saved with
// a client-chosen id, read back in order, copied, turned into a template and
// a product, and another clinic's menu refused with the screen's text.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { signUp, startServer, type RealServer } from '../../data/testing/real-server';
import type { Backend } from '../../data/client';
import {
  MenuAccessError,
  createCommercialProduct,
  deleteTemplate,
  duplicateMenu,
  fetchMenu,
  fetchPatientMenus,
  fetchTemplates,
  saveAsTemplate,
  saveMenu,
  type MenuParameters,
} from './menus';

vi.setConfig({ testTimeout: 30000, hookTimeout: 60000 });

let server: RealServer;
let client: Backend;
let clinicId: string;
let patientId: string;
let other: { client: Backend; clinicId: string };
let foods: string[];

beforeAll(async () => {
  server = await startServer();
  const a = await signUp(server, ['Clínica A']);
  client = a.client;
  clinicId = a.clinicIds[0]!;
  const b = await signUp(server, ['Clínica B']);
  other = { client: b.client, clinicId: b.clinicIds[0]! };
  const patient = await client
    .from('patients')
    .insert({ clinic_id: clinicId, name: 'Thor', species: 'cao' })
    .select('id')
    .single();
  patientId = patient.data!.id;
  foods = [];
  for (const [name, protein] of [
    ['Frango da clínica', 30],
    ['Arroz da clínica', 3],
  ] as const) {
    const food = await client
      .from('foods')
      .insert({ clinic_id: clinicId, name })
      .select('id')
      .single();
    foods.push(food.data!.id);
    await client.rpc('save_food_nutrients', {
      p_food_id: food.data!.id,
      p_values: { proteina: protein, gordura_total: 2, carboidrato: protein === 3 ? 28 : 0 },
    });
  }
});
afterAll(async () => {
  await server?.stop();
});

const parameters: MenuParameters = {
  name: 'Cardápio 1',
  atwater: 'padrao',
  meals_per_day: 2,
  target_kcal: 540,
  energy_mode: 'ner',
  energy_factor: 1.6,
  weight_basis: 'atual',
  weight_used_kg: 10,
  pathology_id: null,
  requirement_profile_id: null,
  custom_distribution: null,
  protocol: null,
  disease_applied: null,
  supplement_pcts: null,
  portion_grams: null,
  days: 30,
  water_ml_per_kg: 60,
  water_ml_per_kcal: null,
  notes: null,
};

describe('menus through the procedures', () => {
  it('saves a new menu under the chosen id and reads it back in recipe order', async () => {
    const menuId = crypto.randomUUID();
    const items = [
      { food_id: foods[1]!, grams: 150, price_per_100g: 0.8 },
      { food_id: foods[0]!, grams: 100, price_per_100g: null },
    ];
    const at = await saveMenu(client, { clinicId, patientId, menuId, parameters, items });
    expect(Date.parse(at)).not.toBeNaN();
    // A retry of the same save makes no second menu.
    await saveMenu(client, { clinicId, patientId, menuId, parameters, items });
    const read = await fetchMenu(client, clinicId, menuId, patientId);
    expect(read.menu).toMatchObject({ name: 'Cardápio 1', energy_mode: 'ner', energy_factor: 1.6 });
    expect(read.items.map((i) => [i.food_id, i.grams, i.price_per_100g])).toEqual([
      [foods[1], 150, 0.8],
      [foods[0], 100, null],
    ]);
    expect((await fetchPatientMenus(client, clinicId, patientId)).map((m) => m.id)).toEqual([
      menuId,
    ]);

    // Another clinic neither reads nor writes it; another patient's address is refused.
    await expect(fetchMenu(other.client, other.clinicId, menuId)).rejects.toThrow(
      new MenuAccessError('Cardápio não encontrado nesta clínica.'),
    );
    await expect(fetchMenu(client, clinicId, menuId, crypto.randomUUID())).rejects.toThrow(
      'Este cardápio não pertence a este paciente.',
    );
    await expect(
      saveMenu(other.client, {
        clinicId: other.clinicId,
        patientId,
        menuId,
        parameters,
        items: [],
      }),
    ).rejects.toMatchObject({ message: 'Cardápio não encontrado nesta clínica.' });
  });

  it('copies, templates and products keep the recipe; templates are listed and deleted', async () => {
    const menuId = crypto.randomUUID();
    const items = [{ food_id: foods[0]!, grams: 200, price_per_100g: 2 }];
    await saveMenu(client, { clinicId, patientId, menuId, parameters, items });

    const copy = await fetchMenu(client, clinicId, await duplicateMenu(client, menuId));
    expect(copy.menu.name).toBe('Cardápio 1 (cópia)');
    expect(copy.items.map((i) => [i.food_id, i.grams, i.price_per_100g])).toEqual([
      [foods[0], 200, 2],
    ]);

    const templateId = await saveAsTemplate(client, menuId, 'Frango puro');
    expect((await fetchTemplates(client, clinicId)).map((t) => t.name)).toContain('Frango puro');
    await deleteTemplate(client, templateId);
    expect((await fetchTemplates(client, clinicId)).map((t) => t.id)).not.toContain(templateId);

    const productId = await createCommercialProduct(client, menuId, 'Frango congelado');
    const composition = await client
      .from('food_nutrients')
      .select('nutrient_code, amount_per_100g')
      .eq('food_id', productId);
    expect(
      Object.fromEntries(composition.data!.map((r) => [r.nutrient_code, r.amount_per_100g])),
    ).toMatchObject({ proteina: 30, gordura_total: 2, carboidrato: 0 });
  });
});
