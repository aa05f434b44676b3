// Screenshots of the menu editor's supplementation (the nutrient table with
// dose fields, the one-nutrient and several-nutrients panels, the
// prescription view), Portuguese and Spanish, 1280 and 900 px.
// Usage: node tests/browser/menu-supplement-shots.mjs OUTPUT_DIR
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/zv-menu-supplement-shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();
const TABLE_ID = randomUUID();

try {
  backend.sql(
    `INSERT INTO requirement_profiles (id, name, species, life_stage, active) VALUES ('${TABLE_ID}', 'Cão adulto (FEDIAF)', 'cao', 'adulto', 1);
     INSERT INTO requirement_values (profile_id, nutrient_code, min_per_1000kcal, max_per_1000kcal) VALUES
       ('${TABLE_ID}', 'proteina', 45, NULL), ('${TABLE_ID}', 'calcio', 1250, 6250),
       ('${TABLE_ID}', 'fosforo', 1000, 4000), ('${TABLE_ID}', 'zinco', 18, 71),
       ('${TABLE_ID}', 'lisina', 1580, NULL), ('${TABLE_ID}', 'metionina', 830, NULL);`,
  );
  const owner = await newClinicOwner(backend, { clinicName: 'Clínica Veterinária Boa Vista' });
  const foods = [];
  for (const [name, kind, values] of [
    [
      'Frango, peito, cozido',
      'alimento',
      {
        proteina: 31,
        gordura_total: 3.6,
        umidade: 63,
        calcio: 14,
        fosforo: 230,
        zinco: 1,
        lisina: 2700,
        metionina: 850,
        cistina: 400,
        triptofano: 360,
        arginina: 1900,
        isoleucina: 1500,
        leucina: 2400,
        valina: 1600,
        treonina: 1300,
        histidina: 950,
        fenilalanina: 1250,
        tirosina: 1050,
      },
    ],
    [
      'Arroz branco, cozido',
      'alimento',
      { proteina: 2.5, carboidrato: 28, umidade: 69, calcio: 4, fosforo: 40, zinco: 0.5 },
    ],
    ['Carbonato de cálcio', 'suplemento', { calcio: 40000 }],
  ]) {
    const food = await owner.client
      .from('foods')
      .insert({ clinic_id: owner.clinicId, name, kind })
      .select('id')
      .single();
    if (food.error) throw food.error;
    await owner.client.rpc('save_food_nutrients', { p_food_id: food.data.id, p_values: values });
    foods.push(food.data.id);
  }
  const patient = randomUUID();
  const made = await owner.client.rpc('create_patient', {
    p_clinic: owner.clinicId,
    p_patient_id: patient,
    p_patient: { name: 'Thor', species: 'cao', life_stage: 'adulto' },
    p_weight: { weight_kg: 12, measured_on: '2026-11-10' },
  });
  if (made.error) throw made.error;
  const menu = randomUUID();
  const saved = await owner.client.rpc('save_menu', {
    p_menu_id: menu,
    p_clinic: owner.clinicId,
    p_patient: patient,
    p_menu: {
      name: 'Frango com arroz',
      atwater: 'padrao',
      meals_per_day: 2,
      target_kcal: null,
      energy_mode: null,
      energy_factor: null,
      weight_basis: null,
      weight_used_kg: null,
      pathology_id: null,
      requirement_profile_id: TABLE_ID,
      custom_distribution: null,
      protocol: null,
      disease_applied: [],
      supplement_pcts: { all: '10', doses: { zinco: '1.000' } },
      portion_grams: null,
      days: null,
      water_ml_per_kg: null,
      water_ml_per_kcal: null,
      notes: null,
    },
    p_items: [
      { food_id: foods[0], grams: 200, price_per_100g: null },
      { food_id: foods[1], grams: 150, price_per_100g: null },
      { food_id: foods[2], grams: 0.2, price_per_100g: null },
    ],
  });
  if (saved.error) throw saved.error;

  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
      await page.goto(backend.url + '/');
      await page.locator('input[type="email"]').fill(owner.email);
      await page.locator('input[type="password"]').fill(PASSWORD);
      await page.locator('button[type="submit"]').click();
      await page.getByRole('heading', { level: 1 }).first().waitFor();
      await page.goto(`${backend.url}/#/pacientes/${patient}/cardapios/${menu}`);
      const tableCard = page.locator('section.nt-card');
      await tableCard.waitFor();
      await page.waitForTimeout(400);
      await tableCard.screenshot({ path: join(out, `table-${lang}-${width}.png`) });
      await tableCard.locator('.nt-name-btn').nth(1).click();
      await page.waitForTimeout(300);
      await page
        .locator('.supplement-panel')
        .first()
        .screenshot({ path: join(out, `one-${lang}-${width}.png`) });
      await page.locator('.supplement-panel-head button').first().click();
      const boxes = tableCard.locator('.nt-select input[type="checkbox"]');
      await boxes.nth(1).check();
      await boxes.nth(2).check();
      await tableCard.locator('.nt-selection button').first().click();
      await page.waitForTimeout(300);
      await page
        .locator('.supplement-panel')
        .first()
        .screenshot({ path: join(out, `several-${lang}-${width}.png`) });
      await page
        .locator('.ideal-protein')
        .screenshot({ path: join(out, `protein-${lang}-${width}.png`) })
        .catch(() => undefined);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
