// Screenshots of the patient list, a patient's page, the patient form and
// the tutor screens, Portuguese and Spanish, 1280 and 900 px.
// Usage: node tests/browser/patients-shots.mjs OUTPUT_DIR
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/zv-patients-shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

const daysAgo = (n) => new Date(Date.now() - n * 86_400_000).toISOString().slice(0, 10);

try {
  const owner = await newClinicOwner(backend, { clinicName: 'Clínica Veterinária Boa Vista' });
  await owner.client
    .from('profiles')
    .update({ specialties: ['renal', 'felinos'] })
    .eq('user_id', owner.userId);
  const make = async (patient, tutor, weight) => {
    const id = randomUUID();
    const { error } = await owner.client.rpc('create_patient', {
      p_clinic: owner.clinicId,
      p_patient_id: id,
      p_patient: patient,
      p_new_tutor: tutor,
      p_weight: weight,
    });
    if (error) throw error;
    return id;
  };
  const nina = await make(
    {
      name: 'Nina Aparecida dos Santos',
      species: 'gato',
      sex: 'femea',
      birth_date: daysAgo(3 * 365 + 40),
      condition: 'castrado',
      ideal_weight_kg: 4,
      food_restrictions: ['frango', 'trigo'],
      diseases: ['drc'],
      notes: 'Come pouco pela manhã.',
      microchip: '985112003456789',
    },
    { full_name: 'Maria Clara Gonçalves', phone: '11 98888-7777' },
    { weight_kg: 4.3, body_score: 6, measured_on: daysAgo(0) },
  );
  await make(
    { name: 'Thor', species: 'cao', sex: 'macho', life_stage: 'filhote', birth_date: daysAgo(5) },
    { full_name: 'João Pedro' },
    { weight_kg: 0.4, measured_on: daysAgo(0) },
  );
  await make({ name: 'Bolt', species: 'cao', condition: 'obeso', ideal_weight_kg: 20 }, null, null);

  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      await page.goto(backend.url + '/');
      await page.locator('input[type=email]').fill(owner.email);
      await page.locator('input[type=password]').fill(PASSWORD);
      await page.locator('button[type=submit]').click();
      await page.locator('main h1').waitFor();
      const shot = async (name, address, ready) => {
        await page.goto(backend.url + '/#' + address);
        await page.locator(ready).first().waitFor();
        await page.waitForTimeout(400);
        await page.screenshot({ path: join(out, `${name}-${lang}-${width}.png`), fullPage: true });
      };
      await shot('lista', '/pacientes', '.record-list');
      await shot('paciente', `/pacientes/${nina}`, '.energy-card');
      const thor = backend.sql(`SELECT id FROM patients WHERE name = 'Thor'`)[0].id;
      await shot('neonato', `/pacientes/${thor}`, '.neonatal-card');
      await shot('editar', `/pacientes/${nina}/editar`, '.patient-form');
      await shot('tutores', '/tutores', '.record-list');
      // Last: a touched new form would ask before leaving.
      await shot('novo', '/pacientes/novo', '.patient-form');
      await page.getByRole('radio').first().check();
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(out, `novo-cao-${lang}-${width}.png`), fullPage: true });
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
