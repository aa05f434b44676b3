// The defaults of "Novo cardápio", worked out by the real engine from small
// patient records.
import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngineFromDisk } from '../../calc/testing/golden-cases';
import type { Tables } from '../../data/database.types';
import { blankMenu, latestSupplementPcts, newMenuName, type PatientMenuSummary } from './new-menu';

beforeAll(loadEngineFromDisk);

const TODAY = '2026-12-15';

function patient(fields: Partial<Tables<'patients'>> = {}): Tables<'patients'> {
  return {
    id: 'p-1',
    clinic_id: 'c-1',
    tutor_id: null,
    name: 'Thor',
    species: 'cao',
    sex: 'macho',
    birth_date: '2020-03-10',
    life_stage: 'adulto',
    breed_id: null,
    breed_size: null,
    condition: null,
    pregnant_week: null,
    lactation_week: null,
    litter_size: null,
    ideal_weight_kg: null,
    activity_factor: null,
    notes: null,
    microchip: null,
    food_restrictions: [],
    active: true,
    next_return_on: null,
    photo_path: null,
    tutor_photo: null,
    nutra_conditions: null,
    drugs: null,
    diseases: [],
    created_at: null,
    ...fields,
  };
}

const TABLES = [
  { id: 't-cat', name: 'Gatos adultos', species: 'gato', life_stage: 'adulto', active: true },
  { id: 't-dog-adult', name: 'Cães adultos', species: 'cao', life_stage: 'adulto', active: true },
  { id: 't-dog-puppy', name: 'Cães filhotes', species: 'cao', life_stage: 'filhote', active: true },
];

const menu = (
  name: string,
  updated_at: string,
  supplement_pcts: PatientMenuSummary['supplement_pcts'] = null,
) => ({
  name,
  updated_at,
  supplement_pcts,
});

describe('the name of a new menu', () => {
  it.each([
    ['no menu yet', [], 'Cardápio 1'],
    ['two menus', ['Frango', 'Peixe'], 'Cardápio 3'],
    ['the next number already taken', ['Cardápio 1', 'Cardápio 3'], 'Cardápio 4'],
    ['taken with other spacing and case', [' cardápio 2 '], 'Cardápio 3'],
  ])('%s', (_what, names, expected) => {
    expect(newMenuName(names.map((name) => ({ name })))).toBe(expected);
  });
});

describe('the supplementation a new menu takes over', () => {
  it('is the most recently updated menu that has any, skipping empty ones', () => {
    const menus = [
      menu('Velho', '2026-01-01T10:00:00Z', { all: '5' }),
      menu('Novo vazio', '2026-12-01T10:00:00Z', { all: '', nutrients: {} }),
      menu('Meio', '2026-06-01T10:00:00Z', { nutrients: { calcio: '20' } }),
      menu('Mais novo sem nada', '2026-12-10T10:00:00Z', null),
    ];
    expect(latestSupplementPcts(menus)).toEqual({ nutrients: { calcio: '20' } });
  });
  it('is none when no menu has any', () => {
    expect(latestSupplementPcts([])).toBeNull();
    expect(latestSupplementPcts([menu('A', '2026-01-01T00:00:00Z', {})])).toBeNull();
  });
});

describe('the blank menu', () => {
  it('an adult dog: the old-system maintenance energy in whole kcal, its coefficient and weight', () => {
    const made = blankMenu({
      patient: patient(),
      latestWeightKg: 10,
      menus: [menu('Frango', '2026-11-01T00:00:00Z', { all: '10' })],
      tables: TABLES,
      today: TODAY,
    });
    expect(made.reason).toBeUndefined();
    // 95 × 10^0.75 = 534.2 kcal.
    expect(made.parameters).toEqual({
      name: 'Cardápio 2',
      atwater: 'padrao',
      meals_per_day: 2,
      target_kcal: 534,
      energy_mode: 'legado',
      energy_factor: 95,
      weight_basis: 'atual',
      weight_used_kg: 10,
      pathology_id: null,
      requirement_profile_id: 't-dog-adult',
      custom_distribution: null,
      protocol: null,
      disease_applied: null,
      supplement_pcts: { all: '10' },
      portion_grams: null,
      days: null,
      water_ml_per_kg: null,
      water_ml_per_kcal: null,
      notes: null,
    });
  });

  it('a growing puppy: the formula target with its NER multiple, and the puppy table', () => {
    const made = blankMenu({
      patient: patient({ birth_date: '2026-08-15', life_stage: 'filhote', ideal_weight_kg: 30 }),
      latestWeightKg: 8,
      menus: [],
      tables: TABLES,
      today: TODAY,
    });
    const p = made.parameters;
    expect(p.energy_mode).toBe('situacao');
    expect(p.requirement_profile_id).toBe('t-dog-puppy');
    expect(Number.isInteger(p.target_kcal)).toBe(true);
    // The stored multiple gives the target back: NER(8 kg) × factor.
    const ner = 70 * 8 ** 0.75;
    expect(Math.abs(ner * p.energy_factor! - p.target_kcal!)).toBeLessThan(1);
    expect(p.energy_factor! * 1000).toBe(Math.round(p.energy_factor! * 1000));
    expect(p.energy_factor).toBeLessThan(20);
  });

  it('without a weight record: created all the same, without a target, and says why', () => {
    const made = blankMenu({
      patient: patient(),
      latestWeightKg: null,
      menus: [],
      tables: TABLES,
      today: TODAY,
    });
    expect(made.reason).toMatch(/não tem peso registrado/);
    expect(made.parameters).toMatchObject({
      name: 'Cardápio 1',
      target_kcal: null,
      energy_mode: null,
      energy_factor: null,
      weight_basis: null,
      weight_used_kg: null,
      requirement_profile_id: 't-dog-adult',
    });
  });

  it('a species without a table of its stage takes the first table of the species', () => {
    const made = blankMenu({
      patient: patient({ species: 'gato', life_stage: 'filhote', birth_date: '2026-09-01' }),
      latestWeightKg: 1.2,
      menus: [],
      tables: TABLES,
      today: TODAY,
    });
    expect(made.parameters.requirement_profile_id).toBe('t-cat');
  });
});
