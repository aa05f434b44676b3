// The menu editor's shared model. The screen owns one EditorState (what the
// user is editing, held until saved), the loaded EditorData and the
// LiveResults recomputed through the engine on every change; every panel of
// the screen reads them through useEditor() and writes through update(), so a
// panel never keeps its own copy of the menu.
import { createContext, useContext } from 'react';
import type { Tables } from '../../data/database.types';
import type {
  Atwater,
  Bounds,
  Distribution,
  EnergyMode,
  MenuComposition,
  MenuEvaluation,
  MergedGuidelines,
  NutrientTable,
  ObesityReference,
  PatientProfile,
  RationOnlyComparison,
  RequirementTable,
  Situation,
} from '../../calc';
import type { MenuRow } from '../api/menus';

/** One recipe line; quantities stay as typed until they are used. */
export interface RecipeLine {
  /** Local key (stable across reorders; not stored). */
  key: string;
  foodId: string;
  /** Grams as typed (Brazilian format); unreadable counts as 0 in the live results. */
  gramsText: string;
  /** Price per 100 g as typed; empty for none. */
  priceText: string;
  /** Percentage as typed while the "%" mode is on. */
  percentText: string;
}

export type EnergyBasis = 'atual' | 'ideal' | 'meta';

/** The energy-target fields of "Parâmetros", as typed. */
export interface EnergyTarget {
  mode: EnergyMode;
  factorText: string;
  basis: EnergyBasis;
  /** Basis "meta" only. */
  targetWeightText: string;
  /** The day's energy target (kcal/day) as shown; typed only in mode "manual". */
  targetText: string;
}

export type WaterRule = 'peso' | 'kcal';

/** The menu's saved percentages and doses (column supplement_pcts), typed texts. */
export interface SupplementPcts {
  all?: string;
  groups?: Record<string, string>;
  nutrients?: Record<string, string>;
  fiberDm?: string;
  doses?: Record<string, string>;
  equimolar?: boolean;
}

/** What the user is editing; saved as the menu row and its items. */
export interface EditorState {
  name: string;
  /** In screen order (new lines go to the top). */
  lines: RecipeLine[];
  energy: EnergyTarget;
  atwater: Atwater;
  mealsPerDay: number;
  daysText: string;
  notes: string;
  pathologyId: string | null;
  protocol: string | null;
  customDistribution: Distribution | null;
  /** Shown read-only; chosen again on each opening. */
  requirementProfileId: string | null;
  waterRule: WaterRule;
  waterMlPerKgText: string;
  waterMlPerKcalText: string;
  /** Fixed daily portion (g), or null when the day follows the energy target. */
  portionGrams: number | null;
  /** The recipe is the day: recipe total changes move portionGrams along. */
  recipeAsDay: boolean;
  diseaseApplied: string[];
  supplementPcts: SupplementPcts;
  /** Quantities typed as percentages ("%" mode). */
  percentMode: boolean;
  showPrices: boolean;
  /** "Alterações não salvas". */
  dirty: boolean;
  /** Time of the last successful save in this visit. */
  savedAt: Date | null;
}

/** A food the editor knows: from the clinic's food index plus its composition. */
export interface EditorFood {
  id: string;
  name: string;
  /** Name as shown in the interface's language. */
  displayName: string;
  /** Food kind ("racao", "suplemento", …). */
  kind: string;
  /** Composition table key. */
  table: string;
  culinaryGroup: string | null;
  /** Archived or not in the clinic's index ("Fora do cadastro"). */
  archived: boolean;
  /** Amounts per 100 g as fed, code → amount (absent = no data). */
  per100g: Readonly<Record<string, number>>;
}

/** A pathology with an energy distribution ("Distribuição calórica alvo"). */
export interface PathologyOption {
  id: string;
  /** Without the trailing "(distribuição calórica)". */
  name: string;
  distribution: Distribution;
}

/** Everything loaded for the screen (scoped to the clinic and patient). */
export interface EditorData {
  clinicId: string;
  userId: string;
  /** Editors (vet, admin) change and save; an "auxiliar" opens and prints. */
  canEdit: boolean;
  patient: Tables<'patients'>;
  /** Latest weight record, or null when the patient has none. */
  latestWeight: Tables<'patient_weights'> | null;
  /** The menu as last loaded or saved. */
  menu: MenuRow;
  /** The patient's menus (this one included), newest change first. */
  patientMenus: Pick<MenuRow, 'id' | 'name'>[];
  /** Recipe foods and every food added in this visit. */
  foods: ReadonlyMap<string, EditorFood>;
  /** Id of the clinic's food index loaded in the engine (the picker searches it). */
  foodIndexId: string;
  /** The chosen requirement table with its values, or null when the species has none. */
  requirementTable: RequirementTable | null;
  pathologies: PathologyOption[];
  /** The patient's food restrictions, split and normalised. */
  restrictions: string[];
  /** The patient's situation formula, when there is one. */
  situation?: Situation;
  /**
   * The situation formula gives another target than the stored one: offered
   * to the user (Parâmetros shows it and applies it), never applied on opening.
   */
  energyOffer?: { targetKcal: number; message: string };
  /** The opening chose another requirement table than the stored one (the menu is dirty). */
  requirementTableChanged?: boolean;
}

/** The day's portion (engine "menuPortion"). */
export interface Portion {
  mode: 'fixa' | 'meta';
  /** Day ÷ recipe. */
  scale: number;
  gramsPerDay: number;
  gramsPerMeal: number;
  kcalPerDay: number;
}

/** One macronutrient's share of the energy (engine "energyDistribution"). */
export interface MacroShare {
  code: 'proteina' | 'gordura_total' | 'carboidrato';
  status: string;
  label: string;
  percent?: number;
  range?: Bounds;
}

export interface EnergyDistribution {
  /** "personalizado", "patologia", "sugestao" (the patient's diseases) or "nenhum". */
  targetSource: string;
  shares: MacroShare[];
  /** With targetSource "sugestao": the disease whose distribution is suggested. */
  suggestion?: { code: string; name: string; distribution: Distribution };
}

/** What the screen recomputes on every change. Absent fields could not be computed. */
export interface LiveResults {
  /** A calculation error: shown in place of the results. */
  error?: string;
  /** From the patient and the latest weight; weight 1 kg stands in without a record. */
  profile?: PatientProfile;
  hasWeight: boolean;
  /** The energy target in force (kcal/day), when readable and > 0. */
  targetKcal?: number;
  /** Grams of each line as read (same order as state.lines; unreadable → 0). */
  grams: number[];
  composition?: MenuComposition;
  portion?: Portion | null;
  /** The day's energy: composition energy × portion scale. */
  dayKcal?: number;
  distribution?: EnergyDistribution;
  /** The disease merge with the menu's applied codes. */
  merged?: MergedGuidelines;
  evaluation?: MenuEvaluation;
  nutrientTable?: NutrientTable;
  /** Why the nutrient table could not be built (the rest still shows). */
  nutrientTableError?: string;
  /** The obesity column's reference, when the target restricts energy. */
  obesity?: ObesityReference;
  /** Why the obesity column is missing although the target restricts energy. */
  obesityMessage?: string;
  /** The rações alone for the same day's energy, when the recipe mixes rações with other foods. */
  rationOnly?: RationOnlyComparison;
  /** Codes some recipe food has no data for while others have ("≈"). */
  partialCodes?: string[];
}

export type EditorChange = Partial<EditorState> | ((state: EditorState) => Partial<EditorState>);

export interface NoticeOptions {
  tone?: 'info' | 'error';
}

/** What every panel of the screen gets from useEditor(). */
export interface EditorApi {
  state: EditorState;
  data: EditorData;
  live: LiveResults;
  /** Applies a change and marks the menu dirty (unless only view flags changed). */
  update(change: EditorChange): void;
  /** Shows a tool's result or error in the editor's message line. */
  notify(message: string, options?: NoticeOptions): void;
  /** Loads compositions (and index entries) of foods not yet known, e.g. before adding a line. */
  ensureFoods(ids: string[]): Promise<void>;
  /** Saves when dirty; false when saving failed (its message is already shown). */
  saveIfDirty(): Promise<boolean>;
}

export const EditorContext = createContext<EditorApi | null>(null);

export function useEditor(): EditorApi {
  const api = useContext(EditorContext);
  if (!api) throw new Error('useEditor outside the menu editor');
  return api;
}

let lineCounter = 0;
/** A fresh local key for a recipe line. */
export function newLineKey(): string {
  lineCounter += 1;
  return `l${Date.now().toString(36)}${lineCounter}`;
}
