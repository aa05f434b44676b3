// The menu editor's state rules: the state a stored menu opens in, how a
// change is applied (dirty flag, recipe-as-day) and what a save writes.
// Pure functions over the shared model; the screen holds the state.
import {
  energyModeOnOpen,
  type Distribution,
  type EnergyOnOpen,
  type PatientProfile,
  type Situation,
} from '../../calc';
import type { Json } from '../../data/database.types';
import { parseDecimal } from '../../lib/decimal-entry';
import type { MenuItemRow, MenuParameters, MenuRow } from '../api/menus';
import { readLinesForSave, type SavedItem } from '../menu-lines';
import {
  newLineKey,
  type EditorChange,
  type EditorData,
  type EditorState,
  type RecipeLine,
  type SupplementPcts,
} from './editor-model';

/** A stored number as the Brazilian entry shows it: 2.5 → "2,5"; null → "". */
export function numberText(value: number | null | undefined): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return '';
  return String(value).replace('.', ',');
}

/** The grams of each line as read: unreadable or negative counts as 0. */
export function readGrams(lines: readonly RecipeLine[]): number[] {
  return lines.map((line) => {
    const g = parseDecimal(line.gramsText);
    return g !== null && g >= 0 ? g : 0;
  });
}

export function recipeTotal(lines: readonly RecipeLine[]): number {
  return readGrams(lines).reduce((sum, g) => sum + g, 0);
}

const round2 = (v: number) => Math.round(v * 100) / 100;

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

const textOf = (v: unknown): string | undefined =>
  typeof v === 'string'
    ? v
    : typeof v === 'number' && Number.isFinite(v)
      ? numberText(v)
      : undefined;

function textRecord(v: unknown): Record<string, string> | undefined {
  if (!isRecord(v)) return undefined;
  const out: Record<string, string> = {};
  for (const [key, value] of Object.entries(v)) {
    const text = textOf(value);
    if (text !== undefined) out[key] = text;
  }
  return out;
}

/** The stored supplement_pcts as typed texts; anything of another shape is dropped. */
export function parseSupplementPcts(stored: Json | null | undefined): SupplementPcts {
  if (!isRecord(stored)) return {};
  const out: SupplementPcts = {};
  const all = textOf(stored.all);
  if (all !== undefined) out.all = all;
  const fiber = textOf(stored.fiberDm);
  if (fiber !== undefined) out.fiberDm = fiber;
  for (const key of ['groups', 'nutrients', 'doses'] as const) {
    const record = textRecord(stored[key]);
    if (record && Object.keys(record).length > 0) out[key] = record;
  }
  if (typeof stored.equimolar === 'boolean') out.equimolar = stored.equimolar;
  return out;
}

function parseBounds(v: unknown) {
  const out: { min?: number; max?: number } = {};
  if (isRecord(v)) {
    if (typeof v.min === 'number' && Number.isFinite(v.min)) out.min = v.min;
    if (typeof v.max === 'number' && Number.isFinite(v.max)) out.max = v.max;
  }
  return out;
}

/** The stored custom_distribution, or null when there is none. */
export function parseDistribution(stored: Json | null | undefined): Distribution | null {
  if (!isRecord(stored)) return null;
  return {
    proteina: parseBounds(stored.proteina),
    gordura_total: parseBounds(stored.gordura_total),
    carboidrato: parseBounds(stored.carboidrato),
  };
}

function stringList(stored: Json | null | undefined): string[] {
  return Array.isArray(stored) ? stored.filter((v): v is string => typeof v === 'string') : [];
}

export interface OpenMenuInput {
  menu: MenuRow;
  items: MenuItemRow[];
  /** The real profile (null without a weight record: no situation formula). */
  profile: PatientProfile | null;
  situation?: Situation;
  /** The patient's default old-system coefficient. */
  defaultCoefficient?: number;
  /** The requirement table chosen on this opening. */
  requirementProfileId: string | null;
}

export interface OpenedMenu {
  state: EditorState;
  /** A message for the editor's message line (a target filled in on opening). */
  notice?: string;
  energyOffer?: { targetKcal: number; message: string };
  requirementTableChanged: boolean;
}

/** The state a stored menu opens in. */
export function openMenu(input: OpenMenuInput): OpenedMenu {
  const { menu, items } = input;
  const energy: EnergyOnOpen = energyModeOnOpen(
    {
      energyMode: menu.energy_mode as EnergyOnOpen['mode'] | null,
      energyFactor: menu.energy_factor,
      targetKcal: menu.target_kcal,
      weightBasis: menu.weight_basis,
      weightUsedKg: menu.weight_used_kg,
    },
    input.profile,
    { situation: input.situation, defaultCoefficient: input.defaultCoefficient },
  );
  const lines: RecipeLine[] = [...items]
    .sort((a, b) => a.position - b.position)
    .map((item) => ({
      key: newLineKey(),
      foodId: item.food_id,
      gramsText: numberText(item.grams),
      priceText: numberText(item.price_per_100g),
      percentText: '',
    }));
  const total = recipeTotal(lines);
  const portion = menu.portion_grams !== null && menu.portion_grams > 0 ? menu.portion_grams : null;
  const requirementTableChanged =
    input.requirementProfileId !== null &&
    input.requirementProfileId !== (menu.requirement_profile_id ?? null);
  const state: EditorState = {
    name: menu.name,
    lines,
    energy: {
      mode: energy.mode,
      factorText: energy.factorText,
      basis: energy.weightBasis,
      targetWeightText: numberText(energy.targetWeightKg),
      targetText: energy.targetKcal !== undefined ? numberText(Math.round(energy.targetKcal)) : '',
    },
    atwater: menu.atwater === 'modificado' ? 'modificado' : 'padrao',
    mealsPerDay: menu.meals_per_day && menu.meals_per_day >= 1 ? menu.meals_per_day : 2,
    daysText: String(menu.days ?? 1),
    notes: menu.notes ?? '',
    pathologyId: menu.pathology_id,
    protocol: menu.protocol,
    customDistribution: parseDistribution(menu.custom_distribution),
    requirementProfileId: input.requirementProfileId ?? menu.requirement_profile_id,
    waterRule: menu.water_ml_per_kcal !== null ? 'kcal' : 'peso',
    waterMlPerKgText: numberText(menu.water_ml_per_kg),
    waterMlPerKcalText: numberText(menu.water_ml_per_kcal),
    portionGrams: portion,
    recipeAsDay: portion !== null && Math.abs(portion - total) <= 0.5,
    diseaseApplied: stringList(menu.disease_applied),
    supplementPcts: parseSupplementPcts(menu.supplement_pcts),
    percentMode: false,
    showPrices: items.some((i) => i.price_per_100g !== null),
    dirty: energy.dirty || requirementTableChanged,
    savedAt: null,
  };
  return {
    state,
    notice: energy.message,
    energyOffer: energy.offer,
    requirementTableChanged,
  };
}

/** Flags that change only the view: changing them alone leaves the menu clean. */
const VIEW_ONLY: ReadonlySet<keyof EditorState> = new Set<keyof EditorState>([
  'percentMode',
  'showPrices',
  'dirty',
  'savedAt',
]);

/**
 * Applies a change: the menu becomes dirty unless only view flags changed,
 * and while the recipe is the day a new recipe total moves the fixed portion
 * along (0.01 g).
 */
export function applyChange(state: EditorState, change: EditorChange): EditorState {
  const patch = typeof change === 'function' ? change(state) : change;
  const keys = Object.keys(patch) as (keyof EditorState)[];
  if (keys.length === 0) return state;
  const next: EditorState = { ...state, ...patch };
  if (keys.some((k) => !VIEW_ONLY.has(k))) next.dirty = true;
  if (next.recipeAsDay && !('portionGrams' in patch) && next.lines !== state.lines) {
    const total = round2(recipeTotal(next.lines));
    if (next.portionGrams === null || Math.abs(total - next.portionGrams) >= 0.01) {
      next.portionGrams = total > 0 ? total : null;
    }
  }
  return next;
}

/** ml of water per kcal when the menu's rule is by calories and nothing is typed. */
export const DEFAULT_ML_PER_KCAL = { cao: 1.5, gato: 1.3 } as const;

export type SaveReading =
  | { ok: true; parameters: MenuParameters; items: SavedItem[] }
  | {
      ok: false;
      /** The Portuguese text. */
      message: string;
      /** The same as a translation key with its values. */
      template: string;
      values?: Record<string, string>;
      /** The line whose field is wrong, when the fault is a line's. */
      lineKey?: string;
      field: 'name' | 'grams' | 'price';
    };

const positive = (text: string): number | null => {
  const v = parseDecimal(text);
  return v !== null && v > 0 ? v : null;
};

function emptyToNull<T extends object>(value: T): T | null {
  return Object.keys(value).length > 0 ? value : null;
}

/** What "Salvar cardápio" writes, or the first fault that blocks it. */
export function readForSave(state: EditorState, data: EditorData): SaveReading {
  const items: SavedItem[] = [];
  for (const line of state.lines) {
    const food = data.foods.get(line.foodId);
    const n = food?.displayName ?? food?.name ?? line.foodId;
    const reading = readLinesForSave([
      { foodId: line.foodId, name: n, gramsText: line.gramsText, priceText: line.priceText },
    ]);
    if (!reading.ok) {
      const fault = (template: string, values: Record<string, string>, field: 'grams' | 'price') =>
        ({
          ok: false,
          message: reading.message,
          template,
          values,
          lineKey: line.key,
          field,
        }) as const;
      if (line.gramsText.trim() === '') {
        return fault(
          'Falta a quantidade de "{n}" (o campo está vazio). Digite os gramas ou remova o alimento no ×.',
          { n },
          'grams',
        );
      }
      const grams = parseDecimal(line.gramsText);
      if (grams === null || grams < 0) {
        return fault(
          'Quantidade inválida em "{n}": "{v}". Use só números, ex.: 2 ou 2,5.',
          { n, v: line.gramsText },
          'grams',
        );
      }
      return fault(
        'Preço inválido em "{n}": "{v}". Use só números, ex.: 12,50, ou deixe vazio.',
        { n, v: line.priceText },
        'price',
      );
    }
    items.push(...reading.items);
  }
  const name = state.name.trim();
  if (name === '') {
    const message = 'Dê um nome ao cardápio.';
    return { ok: false, message, template: message, field: 'name' };
  }

  const { energy } = state;
  const manual = energy.mode === 'manual';
  const current = data.latestWeight?.weight_kg ?? null;
  let weightUsed: number | null = null;
  if (!manual && current !== null) {
    if (energy.basis === 'meta') weightUsed = positive(energy.targetWeightText);
    else if (energy.basis === 'ideal') weightUsed = data.patient.ideal_weight_kg ?? current;
    else weightUsed = current;
  }
  const target = positive(energy.targetText);
  const daysRead = parseDecimal(state.daysText);
  const days = daysRead === null ? 1 : Math.min(365, Math.max(1, Math.trunc(daysRead)));
  const species = data.patient.species === 'gato' ? 'gato' : 'cao';
  const supplement = emptyToNull(state.supplementPcts);
  const parameters: MenuParameters = {
    name,
    atwater: state.atwater,
    meals_per_day: state.mealsPerDay,
    target_kcal: target === null ? null : Math.round(target),
    energy_mode: energy.mode,
    energy_factor: manual ? null : parseDecimal(energy.factorText),
    weight_basis: manual ? null : energy.basis,
    weight_used_kg: weightUsed,
    pathology_id: state.pathologyId,
    requirement_profile_id: state.requirementProfileId,
    custom_distribution: state.customDistribution as unknown as Json | null,
    protocol: state.protocol,
    disease_applied: [...state.diseaseApplied].sort(),
    supplement_pcts: supplement as unknown as Json | null,
    portion_grams:
      state.portionGrams !== null && state.portionGrams > 0 ? state.portionGrams : null,
    days,
    water_ml_per_kg: positive(state.waterMlPerKgText),
    water_ml_per_kcal:
      state.waterRule === 'kcal'
        ? (positive(state.waterMlPerKcalText) ?? DEFAULT_ML_PER_KCAL[species])
        : null,
    notes: state.notes.trim() === '' ? null : state.notes,
  };
  return { ok: true, parameters, items };
}
