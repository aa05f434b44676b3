// A small menu editor world for the unit tests: a dog with a weight, four
// foods (a ração among them) held by the real engine, a short requirement
// table and a stored menu row, built into a real EditorData.
import { loadCompositions } from '../../../calc';
import type { Tables } from '../../../data/database.types';
import type { MenuItemRow, MenuRow } from '../../api/menus';
import type { EditorData, EditorFood } from '../editor-model';

const FOODS: Omit<EditorFood, 'displayName' | 'archived' | 'table'>[] = [
  {
    id: 'fx-frango',
    name: 'Frango, peito, cozido',
    kind: 'alimento',
    culinaryGroup: 'carnes',
    per100g: { proteina: 31, gordura_total: 3.6, umidade: 63, calcio: 14, fosforo: 230 },
  },
  {
    id: 'fx-arroz',
    name: 'Arroz branco, cozido',
    kind: 'alimento',
    culinaryGroup: 'cereais',
    per100g: {
      proteina: 2.5,
      gordura_total: 0.2,
      carboidrato: 28,
      umidade: 69,
      calcio: 4,
      fosforo: 18,
    },
  },
  {
    id: 'fx-racao',
    name: 'Ração seca adulto',
    kind: 'racao',
    culinaryGroup: null,
    per100g: {
      proteina: 25,
      gordura_total: 14,
      carboidrato: 40,
      umidade: 10,
      calcio: 1200,
      fosforo: 900,
      fibra_total: 3,
    },
  },
  {
    id: 'fx-oleo',
    name: 'Óleo de soja',
    kind: 'alimento',
    culinaryGroup: 'gorduras',
    per100g: { gordura_total: 100 },
  },
];

/** Loads the fixture foods into the engine's store (after the engine is loaded). */
export function loadFixtureFoods(): Map<string, EditorFood> {
  loadCompositions(FOODS.map((f) => ({ id: f.id, name: f.name, per100g: { ...f.per100g } })));
  return new Map(
    FOODS.map((f) => [f.id, { ...f, displayName: f.name, archived: false, table: 'zelvana' }]),
  );
}

export function patientRow(over: Partial<Tables<'patients'>> = {}): Tables<'patients'> {
  return {
    id: 'fx-patient',
    clinic_id: 'fx-clinic',
    tutor_id: null,
    name: 'Thor',
    species: 'cao',
    sex: null,
    birth_date: null,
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
    food_restrictions: null,
    active: true,
    next_return_on: null,
    photo_path: null,
    tutor_photo: null,
    nutra_conditions: null,
    drugs: null,
    diseases: null,
    created_at: null,
    ...over,
  };
}

export function weightRow(kg: number): Tables<'patient_weights'> {
  return {
    id: 'fx-weight',
    clinic_id: 'fx-clinic',
    patient_id: 'fx-patient',
    measured_on: '2026-12-01',
    weight_kg: kg,
    body_score: null,
    created_at: null,
  };
}

export function menuRow(over: Partial<MenuRow> = {}): MenuRow {
  return {
    id: 'fx-menu',
    clinic_id: 'fx-clinic',
    patient_id: 'fx-patient',
    name: 'Cardápio 1',
    name_es: null,
    atwater: 'padrao',
    meals_per_day: 2,
    target_kcal: 700,
    energy_mode: 'manual',
    energy_factor: null,
    weight_basis: null,
    weight_used_kg: null,
    pathology_id: null,
    requirement_profile_id: 'fx-table',
    custom_distribution: null,
    protocol: null,
    disease_applied: [],
    supplement_pcts: null,
    portion_grams: null,
    days: 7,
    water_ml_per_kg: null,
    water_ml_per_kcal: null,
    notes: null,
    notes_es: null,
    is_template: false,
    shared: false,
    copied_from_menu_id: null,
    print_options: null,
    label_info: null,
    updated_by: null,
    created_at: null,
    updated_at: '2026-12-01T10:00:00Z',
    ...over,
  };
}

export function itemRows(lines: [string, number, number | null][]): MenuItemRow[] {
  return lines.map(([food_id, grams, price], position) => ({
    id: `fx-item-${position}`,
    food_id,
    grams,
    position,
    price_per_100g: price,
  }));
}

export function editorData(over: Partial<EditorData> = {}): EditorData {
  return {
    clinicId: 'fx-clinic',
    userId: 'fx-user',
    canEdit: true,
    patient: patientRow(),
    latestWeight: weightRow(12),
    menu: menuRow(),
    patientMenus: [{ id: 'fx-menu', name: 'Cardápio 1' }],
    foods: new Map(),
    foodIndexId: 'fx-index',
    requirementTable: {
      id: 'fx-table',
      name: 'Cão adulto (teste)',
      values: [
        { nutrient_code: 'proteina', min_per_1000kcal: 45, max_per_1000kcal: null },
        { nutrient_code: 'calcio', min_per_1000kcal: 1250, max_per_1000kcal: 6250 },
        { nutrient_code: 'fosforo', min_per_1000kcal: 1000, max_per_1000kcal: 4000 },
        { nutrient_code: 'fibra_total', min_per_1000kcal: null, max_per_1000kcal: null },
      ],
    },
    pathologies: [
      {
        id: 'fx-renal',
        name: 'Renal',
        distribution: {
          proteina: { min: 15, max: 20 },
          gordura_total: { min: 40 },
          carboidrato: {},
        },
      },
    ],
    restrictions: [],
    ...over,
  };
}
