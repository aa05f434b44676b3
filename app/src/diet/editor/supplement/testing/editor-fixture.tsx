// A real EditorApi for the supplementation's component tests: a small recipe
// of real compositions computed by the real engine (composition, evaluation
// against a requirement table, nutrient table with the menu's percentages),
// held in React state and changed only through update(), as on the screen.
import { useState, type ReactNode } from 'react';
import {
  composeMenu,
  evaluateMenu,
  nutrientTable,
  type PatientProfile,
  type RequirementTable,
} from '../../../../calc';
import { readPercentage } from '../../../../calc/supplement';
import type { Tables } from '../../../../data/database.types';
import {
  EditorContext,
  newLineKey,
  type EditorApi,
  type EditorData,
  type EditorFood,
  type EditorState,
  type LiveResults,
} from '../../editor-model';

export const PATIENT_ID = '11111111-1111-4111-8111-111111111111';
export const MENU_ID = '22222222-2222-4222-8222-222222222222';

/** Per 100 g as fed (calcium-poor chicken and rice, a calcium carbonate supplement). */
export const FOODS: EditorFood[] = [
  {
    id: 'frango',
    name: 'Frango cozido',
    displayName: 'Frango cozido',
    kind: 'alimento',
    table: 'zelvana',
    culinaryGroup: null,
    archived: false,
    per100g: {
      umidade: 65,
      proteina: 28,
      gordura_total: 6,
      carboidrato: 0,
      calcio: 15,
      fosforo: 200,
      zinco: 2,
    },
  },
  {
    id: 'arroz',
    name: 'Arroz cozido',
    displayName: 'Arroz cozido',
    kind: 'alimento',
    table: 'zelvana',
    culinaryGroup: null,
    archived: false,
    per100g: {
      umidade: 68,
      proteina: 2.5,
      gordura_total: 0.3,
      carboidrato: 28,
      calcio: 4,
      fosforo: 40,
      zinco: 0.5,
    },
  },
  {
    id: 'carbonato',
    name: 'Carbonato de cálcio',
    displayName: 'Carbonato de cálcio',
    kind: 'suplemento',
    table: 'zelvana',
    culinaryGroup: null,
    archived: false,
    per100g: { calcio: 40000 },
  },
];

export const TABLE: RequirementTable = {
  id: 'tabela',
  name: 'Cão adulto',
  per1000kcal: {
    calcio: { min: 1250, max: 6250 },
    fosforo: { min: 1000, max: 4000 },
    zinco: { min: 18, max: 71 },
  },
};

const percent = (text: string | undefined) => {
  if (!text) return undefined;
  const v = readPercentage({ text });
  return v === null ? undefined : v;
};

/** The live results of the state, computed as the screen does (the recipe is the day). */
export function computeLive(state: EditorState, data: EditorData): LiveResults {
  const grams = state.lines.map((l) => Number(l.gramsText.replace(',', '.')) || 0);
  const profile: PatientProfile = {
    id: PATIENT_ID,
    species: 'cao',
    lifeStage: 'adulto',
    currentWeightKg: 10,
  } as PatientProfile;
  const live: LiveResults = { profile, hasWeight: true, grams };
  const menu = {
    id: MENU_ID,
    patientId: PATIENT_ID,
    items: state.lines.map((l, i) => ({ foodId: l.foodId, grams: grams[i] })),
  };
  const compositions = [...data.foods.values()].map((f) => ({
    id: f.id,
    per100g: { ...f.per100g },
  }));
  const composition = composeMenu(PATIENT_ID, menu, { atwater: state.atwater, compositions });
  live.composition = composition;
  const day = composition.energyKcal;
  live.dayKcal = day;
  if (!data.requirementTable) return live;
  const evaluation = evaluateMenu(composition, data.requirementTable, { dayKcal: day });
  live.evaluation = evaluation;
  const pcts = state.supplementPcts;
  const nutrients: Record<string, number> = {};
  for (const [code, text] of Object.entries(pcts.nutrients ?? {})) {
    const v = percent(text);
    if (v !== undefined) nutrients[code] = v;
  }
  try {
    live.nutrientTable = nutrientTable(evaluation, composition, day, {
      percentages: { all: percent(pcts.all), nutrients },
    });
  } catch (e) {
    live.nutrientTableError = e instanceof Error ? e.message : String(e);
  }
  return live;
}

export function line(foodId: string, grams: number) {
  return { key: newLineKey(), foodId, gramsText: String(grams), priceText: '', percentText: '' };
}

export function initialState(
  lines: ReturnType<typeof line>[],
  extra: Partial<EditorState> = {},
): EditorState {
  return {
    name: 'Cardápio 1',
    lines,
    energy: {
      mode: 'manual',
      factorText: '',
      basis: 'atual',
      targetWeightText: '',
      targetText: '',
    },
    atwater: 'padrao',
    mealsPerDay: 2,
    daysText: '',
    notes: '',
    pathologyId: null,
    protocol: null,
    customDistribution: null,
    requirementProfileId: 'tabela',
    waterRule: 'peso',
    waterMlPerKgText: '',
    waterMlPerKcalText: '',
    portionGrams: null,
    recipeAsDay: true,
    diseaseApplied: [],
    supplementPcts: {},
    percentMode: false,
    showPrices: false,
    dirty: false,
    savedAt: null,
    ...extra,
  } as EditorState;
}

export function editorData(canEdit = true): EditorData {
  return {
    clinicId: '33333333-3333-4333-8333-333333333333',
    userId: '44444444-4444-4444-8444-444444444444',
    canEdit,
    patient: { id: PATIENT_ID, species: 'cao', name: 'Rex' } as Tables<'patients'>,
    latestWeight: null,
    menu: { id: MENU_ID, name: 'Cardápio 1' } as EditorData['menu'],
    patientMenus: [{ id: MENU_ID, name: 'Cardápio 1' }],
    foods: new Map(FOODS.map((f) => [f.id, f])),
    foodIndexId: 'indice',
    requirementTable: TABLE,
    pathologies: [],
    restrictions: [],
  };
}

/** Hands the current state and results to the test (outside React's own values). */
function report(handle: FixtureHandle, state: EditorState, live: LiveResults) {
  handle.state = state;
  handle.live = live;
}

export interface FixtureHandle {
  state: EditorState;
  live: LiveResults;
  notices: string[];
}

/** Renders children inside a real editor whose state is exposed through `handle`. */
export function EditorFixture({
  initial,
  data = editorData(),
  handle,
  children,
}: {
  initial: EditorState;
  data?: EditorData;
  handle: FixtureHandle;
  children: ReactNode;
}) {
  const [state, setState] = useState(initial);
  const live = computeLive(state, data);
  report(handle, state, live);
  const api: EditorApi = {
    state,
    data,
    live,
    update: (change) =>
      setState((s) => ({
        ...s,
        ...(typeof change === 'function' ? change(s) : change),
        dirty: true,
      })),
    notify: (message) => handle.notices.push(message),
    ensureFoods: () => Promise.resolve(),
    saveIfDirty: () => Promise.resolve(true),
  };
  return <EditorContext.Provider value={api}>{children}</EditorContext.Provider>;
}
