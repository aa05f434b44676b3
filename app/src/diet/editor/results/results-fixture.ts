// Test support for the result cards: a real EditorApi for a small recipe of
// seed foods, its live results computed through the real engine the way the
// screen computes them. Node only (reads the seed from the repository).
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import {
  composeMenu,
  type Atwater,
  type Distribution,
  type LifeStage,
  type NutrientTable,
  type Species,
} from '../../../calc';
import { callEngine, num } from '../../../calc/engine';
import type { Tables } from '../../../data/database.types';
import { parseDecimal } from '../../../lib/decimal-entry';
import type { MenuRow } from '../../api/menus';
import type {
  EditorApi,
  EditorChange,
  EditorFood,
  EditorState,
  EnergyDistribution,
  LiveResults,
  Portion,
  WaterRule,
} from '../editor-model';

/** Seed foods of the TACO table the fixtures cook with. */
export const SEED = {
  frango: { id: '2d7e0930-2482-51e0-874c-a15e9859cc9a', name: 'Frango, peito, sem pele, cozido' },
  arroz: { id: 'df96ae10-9074-5848-a4de-b105ba27505e', name: 'Arroz, tipo 1, cozido' },
  cenoura: { id: '3a9ef765-34dd-5019-b583-68de7588792d', name: 'Cenoura, cozida' },
  oleo: { id: 'ea9ae3b7-40b8-58ed-9aef-2542a36429ec', name: 'Óleo, de soja' },
} as const;
export type SeedFood = keyof typeof SEED;

let seedRows: Map<string, Record<string, number>> | undefined;

/** The seed's amounts per 100 g of one food. */
export function seedComposition(id: string): Record<string, number> {
  if (!seedRows) {
    seedRows = new Map();
    const wanted = new Set<string>(Object.values(SEED).map((f) => f.id));
    const path = resolve(import.meta.dirname, '../../../../../data/foods/food_nutrients.csv');
    for (const line of readFileSync(path, 'utf8').split('\n')) {
      const [foodId, code, amount] = line.split(',');
      if (!wanted.has(foodId)) continue;
      const row = seedRows.get(foodId) ?? {};
      row[code] = Number(amount);
      seedRows.set(foodId, row);
    }
  }
  return seedRows.get(id) ?? {};
}

export interface Fixture {
  lines: [SeedFood, string][];
  species?: Species;
  lifeStage?: LifeStage;
  /** Newest weight record; null for a patient without one. */
  weightKg?: number | null;
  targetKcal?: number;
  mealsPerDay?: number;
  portionGrams?: number | null;
  recipeAsDay?: boolean;
  atwater?: Atwater;
  waterRule?: WaterRule;
  waterMlPerKgText?: string;
  customDistribution?: Distribution | null;
  diseases?: string[];
  nutrientTable?: NutrientTable;
  canEdit?: boolean;
}

const PATIENT = 'pac-1';

function portionOf(totalGrams: number, energyKcal: number, f: Fixture): Portion | null | undefined {
  try {
    const raw = callEngine('menuPortion', {
      totalGrams,
      energyKcal,
      mealsPerDay: f.mealsPerDay ?? 2,
      portionGrams: f.portionGrams ?? undefined,
      targetKcal: f.targetKcal,
    }) as Record<string, unknown> | null;
    if (!raw) return null;
    return {
      mode: raw.mode as Portion['mode'],
      scale: num(raw.scale),
      gramsPerDay: num(raw.gramsPerDay),
      gramsPerMeal: num(raw.gramsPerMeal),
      kcalPerDay: num(raw.kcalPerDay),
    };
  } catch {
    return undefined;
  }
}

/** An EditorApi over the fixture; `changes` collects what the cards write. */
export function fixtureApi(f: Fixture, changes: EditorChange[] = []): EditorApi {
  const species = f.species ?? 'cao';
  const atwater = f.atwater ?? 'padrao';
  const foods = new Map<string, EditorFood>();
  for (const [key] of f.lines) {
    const seed = SEED[key];
    foods.set(seed.id, {
      id: seed.id,
      name: seed.name,
      displayName: seed.name,
      kind: 'alimento',
      table: 'taco',
      culinaryGroup: null,
      archived: false,
      per100g: seedComposition(seed.id),
    });
  }
  const state: EditorState = {
    name: 'Cardápio 1',
    lines: f.lines.map(([key, grams], i) => ({
      key: `l${i}`,
      foodId: SEED[key].id,
      gramsText: grams,
      priceText: '',
      percentText: '',
    })),
    energy: {
      mode: 'manual',
      factorText: '',
      basis: 'atual',
      targetWeightText: '',
      targetText: f.targetKcal === undefined ? '' : String(f.targetKcal),
    },
    atwater,
    mealsPerDay: f.mealsPerDay ?? 2,
    daysText: '30',
    notes: '',
    pathologyId: null,
    protocol: null,
    customDistribution: f.customDistribution ?? null,
    requirementProfileId: null,
    waterRule: f.waterRule ?? 'peso',
    waterMlPerKgText: f.waterMlPerKgText ?? '',
    waterMlPerKcalText: '',
    portionGrams: f.portionGrams ?? null,
    recipeAsDay: f.recipeAsDay ?? false,
    diseaseApplied: [],
    supplementPcts: {},
    percentMode: false,
    showPrices: false,
    dirty: false,
    savedAt: null,
  };
  const grams = state.lines.map((l) => Math.max(0, parseDecimal(l.gramsText) ?? 0));
  const menu = {
    id: 'menu-1',
    patientId: PATIENT,
    items: state.lines.map((l, i) => ({ foodId: l.foodId, grams: grams[i] })),
  };
  const compositions = Object.fromEntries(
    [...foods.values()].map((food) => [food.id, { id: food.id, per100g: { ...food.per100g } }]),
  );
  const composition = composeMenu(PATIENT, menu, { atwater, compositions });
  const portion = portionOf(composition.totalGrams, composition.energyKcal, f);
  let distribution: EnergyDistribution | undefined;
  if (composition.energyKcal > 0) {
    distribution = callEngine('energyDistribution', {
      totals: composition.totals.toRecord(),
      energyKcal: composition.energyKcal,
      atwater,
      customDistribution: state.customDistribution ?? undefined,
    }) as EnergyDistribution;
  }
  const live: LiveResults = {
    profile: {
      id: PATIENT,
      species,
      lifeStage: f.lifeStage ?? 'adulto',
      currentWeightKg: f.weightKg ?? 1,
    },
    hasWeight: f.weightKg !== null && f.weightKg !== undefined,
    targetKcal: f.targetKcal,
    grams,
    composition,
    portion: portion ?? null,
    dayKcal: composition.energyKcal * (portion?.scale ?? 1),
    distribution,
    nutrientTable: f.nutrientTable,
  };
  // Codes some food lacks while another has them (the screen adds these to its live results).
  const perFood = [...foods.values()].map((food) => food.per100g);
  const seen = new Set(perFood.flatMap((p) => Object.keys(p)));
  Object.assign(live, {
    partialCodes:
      perFood.length < 2 ? [] : [...seen].filter((code) => perFood.some((p) => !(code in p))),
  });
  const api: EditorApi = {
    state,
    data: {
      clinicId: 'clinic-1',
      userId: 'user-1',
      canEdit: f.canEdit ?? true,
      patient: {
        id: PATIENT,
        name: 'Thor',
        species,
        diseases: f.diseases ?? [],
      } as unknown as Tables<'patients'>,
      latestWeight:
        f.weightKg === null || f.weightKg === undefined
          ? null
          : ({
              id: 'w1',
              clinic_id: 'clinic-1',
              patient_id: PATIENT,
              measured_on: '2026-12-01',
              weight_kg: f.weightKg,
              body_score: null,
              created_at: null,
            } as Tables<'patient_weights'>),
      menu: { id: 'menu-1', patient_id: PATIENT, name: 'Cardápio 1' } as unknown as MenuRow,
      patientMenus: [{ id: 'menu-1', name: 'Cardápio 1' }],
      foods,
      foodIndexId: 'clinic-1',
      requirementTable: null,
      pathologies: [],
      restrictions: [],
    },
    live,
    update: (change) => {
      changes.push(change);
    },
    notify: () => {},
    ensureFoods: async () => {},
    saveIfDirty: async () => true,
  };
  return api;
}
