// Screenshots of the menu editor (a dog with a weight, a menu of three foods,
// a second menu for the switcher, one of them dirty), Portuguese and Spanish,
// 1280 and 900 px.
// Usage: node tests/browser/menu-editor-shots.mjs OUTPUT_DIR
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';
import { menuParameters } from './menu-fixtures.mjs';

const out = process.argv[2] ?? '/tmp/zv-menu-editor-shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

const parameters = (name) => menuParameters({ name });

try {
  const owner = await newClinicOwner(backend, { clinicName: 'Clínica Veterinária Boa Vista' });
  const foods = [];
  for (const [name, values] of [
    ['Frango, peito, cozido', { proteina: 31, gordura_total: 3.6, umidade: 63 }],
    ['Arroz branco, cozido', { proteina: 2.5, carboidrato: 28, umidade: 69 }],
  ]) {
    const food = await owner.client
      .from('foods')
      .insert({ clinic_id: owner.clinicId, name })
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
  const menus = [];
  for (const name of ['Frango com arroz para o Thor (manutenção)', 'Cardápio 2']) {
    const id = randomUUID();
    const saved = await owner.client.rpc('save_menu', {
      p_menu_id: id,
      p_clinic: owner.clinicId,
      p_patient: patient,
      p_menu: parameters(name),
      p_items: [
        { food_id: foods[0], grams: 200, price_per_100g: null },
        { food_id: foods[1], grams: 150, price_per_100g: null },
      ],
    });
    if (saved.error) throw saved.error;
    menus.push(id);
  }

  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      await page.goto(backend.url + '/');
      await page.locator('input[type="email"]').fill(owner.email);
      await page.locator('input[type="password"]').fill(PASSWORD);
      await page.locator('button[type="submit"]').click();
      await page.getByRole('heading', { level: 1 }).first().waitFor();
      await page.goto(`${backend.url}/#/pacientes/${patient}/cardapios/${menus[0]}`);
      const name = page.locator('.editor-name');
      await name.waitFor();
      await name.fill('Frango com arroz para o Thor (manutenção) — revisto');
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(out, `editor-${lang}-${width}.png`), fullPage: true });
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
