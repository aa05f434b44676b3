// A menu editor for the recipe panel's tests: the real engine, real seed
// foods with their compositions, and an EditorApi whose live results are
// recomputed through the engine on every change, as the screen does. Only
// notify (recorded) and ensureFoods (the fixture's foods are all loaded)
// stand in for the screen.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { useMemo, useState, type ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import {
  composeMenu,
  loadCompositions,
  loadFoodIndex,
  searchFoods,
  splitRestrictions,
  type FoodRow,
} from '../../../../calc';
import { callEngine } from '../../../../calc/engine';
import type { Tables } from '../../../../data/database.types';
import { parseDecimal } from '../../../../lib/decimal-entry';
import { DialogProvider } from '../../../../ui/dialogs';
import type { MenuRow } from '../../../api/menus';
import {
  EditorContext,
  newLineKey,
  type EditorApi,
  type EditorData,
  type EditorFood,
  type EditorState,
  type LiveResults,
  type NoticeOptions,
  type Portion,
} from '../../editor-model';
import { gramsOf } from '../recipe-lines';

const SEED = resolve(import.meta.dirname, '../../../../../../data/foods');

/** One CSV file of the seed as records (quoted fields, doubled quotes). */
function readCsv(file: string): Record<string, string>[] {
  const text = readFileSync(resolve(SEED, file), 'utf8');
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') {
      row.push(field);
      field = '';
    } else if (ch === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else if (ch !== '\r') field += ch;
  }
  if (field !== '' || row.length > 0) rows.push([...row, field]);
  const [head, ...body] = rows;
  return body.map((r) => Object.fromEntries(head!.map((h, i) => [h, r[i] ?? ''])));
}

let seed: { foods: Record<string, string>[]; nutrients: Record<string, string>[] } | undefined;

/** Every seed food's Portuguese name. */
export function seedFoodNames(): string[] {
  seed ??= { foods: readCsv('foods.csv'), nutrients: readCsv('food_nutrients.csv') };
  return seed.foods.map((f) => f.name!);
}

export const INDEX_ID = 'recipe-panel-test';
export const CLINIC_ID = 'clinic-1';
export const PATIENT_ID = 'patient-1';

/** A food of the clinic typed in by hand (not in the seed). */
export interface ClinicFood {
  id: string;
  name: string;
  kind?: string;
  per100g: Record<string, number>;
}

/**
 * Loads these seed foods (by exact Portuguese name) and clinic foods into the
 * engine's index and composition store; returns them as the editor knows them.
 */
export function loadFoods(
  names: string[],
  clinicFoods: ClinicFood[] = [],
  indexId = INDEX_ID,
): EditorFood[] {
  seed ??= { foods: readCsv('foods.csv'), nutrients: readCsv('food_nutrients.csv') };
  const rows: FoodRow[] = names.map((name) => {
    const found = seed!.foods.find((f) => f.name === name);
    if (!found) throw new Error(`seed food not found: ${name}`);
    return {
      id: found.id!,
      name: found.name,
      name_es: found.name_es,
      kind: found.kind,
      food_table: found.food_table || null,
      active: true,
      clinic_id: null,
    };
  });
  for (const f of clinicFoods)
    rows.push({ id: f.id, name: f.name, kind: f.kind ?? 'alimento', clinic_id: CLINIC_ID });
  loadFoodIndex(indexId, rows, { lang: 'pt', clinicId: CLINIC_ID });

  const per100g = new Map<string, Record<string, number>>(
    clinicFoods.map((f) => [f.id, f.per100g]),
  );
  const wanted = new Set(rows.map((r) => r.id));
  for (const n of seed.nutrients) {
    if (!wanted.has(n.food_id!) || n.amount_per_100g === '') continue;
    const map = per100g.get(n.food_id!) ?? {};
    map[n.nutrient_code!] = Number(n.amount_per_100g);
    per100g.set(n.food_id!, map);
  }
  loadCompositions(
    rows.map((r) => ({ id: r.id, name: r.name!, per100g: per100g.get(r.id) ?? {} })),
  );

  return rows.map((r) => {
    const hit = searchFoods(indexId, r.name!, { mode: 'exata' }).find((h) => h.id === r.id);
    return {
      id: r.id,
      name: r.name!,
      displayName: hit?.displayName ?? r.name!,
      kind: r.kind ?? 'alimento',
      table: hit?.table ?? 'zelvana',
      culinaryGroup: hit?.group ?? null,
      archived: false,
      per100g: per100g.get(r.id) ?? {},
    };
  });
}

export function line(foodId: string, gramsText: string, priceText = '') {
  return { key: newLineKey(), foodId, gramsText, priceText, percentText: '' };
}

export function editorState(change: Partial<EditorState> = {}): EditorState {
  return {
    name: 'Cardápio 1',
    lines: [],
    energy: {
      mode: 'manual',
      factorText: '',
      basis: 'atual',
      targetWeightText: '',
      targetText: '',
    },
    atwater: 'padrao',
    mealsPerDay: 2,
    daysText: '30',
    notes: '',
    pathologyId: null,
    protocol: null,
    customDistribution: null,
    requirementProfileId: null,
    waterRule: 'peso',
    waterMlPerKgText: '',
    waterMlPerKcalText: '',
    portionGrams: null,
    recipeAsDay: false,
    diseaseApplied: [],
    supplementPcts: {},
    percentMode: false,
    showPrices: false,
    dirty: false,
    savedAt: null,
    ...change,
  };
}

export function editorData(foods: EditorFood[], change: Partial<EditorData> = {}): EditorData {
  return {
    clinicId: CLINIC_ID,
    userId: 'user-1',
    canEdit: true,
    patient: {
      id: PATIENT_ID,
      name: 'Rex',
      food_restrictions: null,
    } as unknown as Tables<'patients'>,
    latestWeight: null,
    menu: { id: 'menu-1', patient_id: PATIENT_ID, name: 'Cardápio 1' } as unknown as MenuRow,
    patientMenus: [],
    foods: new Map(foods.map((f) => [f.id, f])),
    foodIndexId: INDEX_ID,
    requirementTable: null,
    pathologies: [],
    restrictions: [],
    ...change,
  };
}

export const restrictionsOf = (text: string) => splitRestrictions(text);

/** What the screen recomputes: grams, composition, target and portion. */
function liveOf(state: EditorState): LiveResults {
  const grams = state.lines.map((l) => gramsOf(l.gramsText));
  const target = parseDecimal(state.energy.targetText);
  const live: LiveResults = { hasWeight: false, grams };
  if (target !== null && target > 0) live.targetKcal = target;
  try {
    live.composition = composeMenu(
      PATIENT_ID,
      {
        id: 'menu-1',
        patientId: PATIENT_ID,
        items: state.lines.map((l, i) => ({ foodId: l.foodId, grams: grams[i]! })),
      },
      { atwater: state.atwater },
    );
    const totalGrams = grams.reduce((a, b) => a + b, 0);
    live.portion = callEngine('menuPortion', {
      totalGrams,
      energyKcal: live.composition.energyKcal,
      mealsPerDay: state.mealsPerDay,
      portionGrams: state.portionGrams ?? undefined,
      targetKcal: live.targetKcal,
    }) as Portion | null;
    live.dayKcal = live.composition.energyKcal * (live.portion?.scale ?? 1);
  } catch (e) {
    live.error = e instanceof Error ? e.message : String(e);
  }
  return live;
}

export interface Mounted {
  /** The latest state the panel wrote. */
  state(): EditorState;
  notices: { message: string; tone?: string }[];
}

/** Renders `children` inside the editor with this state and data. */
export function editorHarness(
  initial: EditorState,
  data: EditorData,
): { wrap: (children: ReactNode) => ReactNode; mounted: Mounted } {
  const mounted: { current: EditorState; notices: Mounted['notices'] } = {
    current: initial,
    notices: [],
  };
  function Harness({ children }: { children: ReactNode }) {
    const [state, setState] = useState(initial);
    const live = useMemo(() => liveOf(state), [state]);
    mounted.current = state;
    const api: EditorApi = {
      state,
      data,
      live,
      update: (change) =>
        setState((s) => {
          const next = {
            ...s,
            ...(typeof change === 'function' ? change(s) : change),
            dirty: true,
          };
          mounted.current = next;
          return next;
        }),
      notify: (message: string, options?: NoticeOptions) =>
        mounted.notices.push({ message, tone: options?.tone }),
      ensureFoods: () => Promise.resolve(),
      saveIfDirty: () => Promise.resolve(true),
    };
    return <EditorContext.Provider value={api}>{children}</EditorContext.Provider>;
  }
  return {
    wrap: (children: ReactNode) => (
      <MemoryRouter>
        <DialogProvider>
          <Harness>{children}</Harness>
        </DialogProvider>
      </MemoryRouter>
    ),
    mounted: { state: () => mounted.current, notices: mounted.notices },
  };
}
