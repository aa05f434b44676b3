// The live results of the menu editor, recomputed on every change. What
// stays between keystrokes (the merged table, the percentages, the partial
// codes, the obesity reference) is kept by identity in a cache, so the
// engine's live path reloads its table only when one of them changes and a
// keystroke costs one composition and one evaluation.
import {
  composeMenu,
  distributionSuggestion,
  energyDistribution,
  menuAdequacy,
  menuPortion,
  mergeGuidelines,
  obesityReference,
  rationOnlyComparison,
  readPercentage,
  type DistributionSuggestion,
  type MenuAdequacy,
  type MenuForComputation,
  type MergedGuidelines,
  type NutrientPercentages,
  type ObesityReference,
  type PatientProfile,
} from '../../calc';
import type { Json } from '../../data/database.types';
import { parseDecimal } from '../../lib/decimal-entry';
import type { Language } from '../../lib/translate';
import type {
  EditorData,
  EditorState,
  EnergyDistribution,
  LiveResults,
  MacroShare,
  SupplementPcts,
} from './editor-model';
import { editorProfile } from './editor-data';
import { readGrams } from './editor-state';

interface Slot<T> {
  key: unknown[];
  value: T;
}

/** Values kept between computations, by the identity of their inputs. */
export type LiveCache = Record<string, Slot<unknown> | undefined>;

export function newLiveCache(): LiveCache {
  return {};
}

function kept<T>(cache: LiveCache, name: string, key: unknown[], compute: () => T): T {
  const slot = cache[name];
  if (slot && slot.key.length === key.length && slot.key.every((k, i) => Object.is(k, key[i]))) {
    return slot.value as T;
  }
  const value = compute();
  cache[name] = { key, value };
  return value;
}

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The typed percentages as the nutrient table takes them (unreadable ones left out). */
export function readPercentages(p: SupplementPcts): NutrientPercentages | undefined {
  const read = (text: string | undefined) =>
    text === undefined || text.trim() === '' ? null : readPercentage({ text });
  const out: NutrientPercentages = {};
  const all = read(p.all);
  if (all !== null) out.all = all;
  for (const [key, target] of [
    ['groups', 'groups'],
    ['nutrients', 'nutrients'],
  ] as const) {
    const source = p[key];
    if (!source) continue;
    const record: Record<string, number> = {};
    for (const [code, text] of Object.entries(source)) {
      const v = read(text);
      if (v !== null) record[code] = v;
    }
    if (Object.keys(record).length > 0) out[target] = record;
  }
  const fiber = read(p.fiberDm);
  if (fiber !== null) out.fiberDryMatter = fiber;
  return Object.keys(out).length > 0 ? out : undefined;
}

/** Codes some food with grams lacks while another has them (the "≈" rows). */
function partialCodes(data: EditorData, foodIds: string[]): string[] {
  const foods = foodIds.map((id) => data.foods.get(id)?.per100g ?? {});
  if (foods.length < 2) return [];
  const seen = new Set<string>();
  for (const f of foods) for (const code of Object.keys(f)) seen.add(code);
  return [...seen].filter((code) => foods.some((f) => f[code] === undefined)).sort();
}

function diseasesOf(data: EditorData): string[] {
  const d = data.patient.diseases as Json;
  return Array.isArray(d) ? d.filter((v): v is string => typeof v === 'string') : [];
}

/** The obesity column's reference when the target restricts energy. */
function obesityOf(
  state: EditorState,
  data: EditorData,
  profile: PatientProfile,
): { reference?: ObesityReference; message?: string } {
  const mode = state.energy.mode;
  const factor =
    mode === 'legado' ? (parseDecimal(state.energy.factorText) ?? undefined) : undefined;
  const source = mode === 'situacao' ? data.situation?.source : undefined;
  if (factor === undefined && source === undefined) return {};
  try {
    const reference = obesityReference(
      profile.species,
      factor,
      source,
      data.patient.ideal_weight_kg,
    );
    return reference ? { reference } : {};
  } catch (e) {
    return { message: messageOf(e) };
  }
}

export interface LiveOptions {
  /**
   * Build the nutrient table's "Só a ração" column (default true). It takes
   * the engine's slower JSON path, so the screen leaves it out while the user
   * is typing and adds it once the typing pauses.
   */
  rationColumn?: boolean;
}

/**
 * Everything the panels show for this state. A calculation error lands in
 * `error`; a failure of the nutrient table alone in `nutrientTableError`.
 */
export function computeLive(
  state: EditorState,
  data: EditorData,
  cache: LiveCache,
  lang: Language = 'pt',
  liveOptions: LiveOptions = {},
): LiveResults {
  const grams = readGrams(state.lines);
  const live: LiveResults = { grams, hasWeight: data.latestWeight !== null };
  try {
    const patient = data.patient;
    const profile = kept(cache, 'profile', [patient, data.latestWeight], () =>
      editorProfile(patient, data.latestWeight?.weight_kg ?? null, true),
    );
    if (!profile) return live;
    live.profile = profile;
    const target = parseDecimal(state.energy.targetText);
    if (target !== null && target > 0) live.targetKcal = target;

    const menu: MenuForComputation = {
      id: data.menu.id,
      patientId: patient.id,
      items: state.lines.map((line, i) => ({ foodId: line.foodId, grams: grams[i] })),
    };
    const composition = composeMenu(patient.id, menu, { atwater: state.atwater });
    if (composition.patientId !== patient.id) {
      return { ...live, error: 'Cálculo recusado: resultado de outro paciente.' };
    }
    live.composition = composition;

    const portion = menuPortion({
      totalGrams: composition.totalGrams,
      energyKcal: composition.energyKcal,
      mealsPerDay: state.mealsPerDay,
      portionGrams: state.portionGrams,
      targetKcal: live.targetKcal,
    });
    live.portion = portion;
    const dayKcal = composition.energyKcal * (portion?.scale ?? 1);
    live.dayKcal = dayKcal;

    if (composition.energyKcal > 0) {
      const suggestion = kept(cache, 'suggestion', [patient, lang], () =>
        distributionSuggestion(profile.species, diseasesOf(data), lang),
      );
      live.distribution = distributionOf(state, data, composition, suggestion);
    }

    const usedIds = [...new Set(menu.items.filter((i) => i.grams > 0).map((i) => i.foodId))];
    const partial = kept(cache, 'partial', [usedIds.join('|'), data.foods], () =>
      partialCodes(data, usedIds),
    );
    live.partialCodes = partial;

    // Ration-only comparison: rações mixed with other foods.
    const rationItems = menu.items.filter(
      (i) => i.grams > 0 && data.foods.get(i.foodId)?.kind === 'racao',
    );
    const mixed =
      rationItems.length > 0 && menu.items.some((i) => i.grams > 0 && !rationItems.includes(i));
    let rationName: string | undefined;
    if (mixed && composition.energyKcal > 0) {
      try {
        live.rationOnly = rationOnlyComparison({
          patientId: patient.id,
          menu,
          rationMenu: { ...menu, items: rationItems },
          atwater: state.atwater,
          dayEnergyKcal: dayKcal,
        });
        rationName = [
          ...new Set(rationItems.map((i) => data.foods.get(i.foodId)?.displayName ?? i.foodId)),
        ].join(', ');
      } catch {
        // A ração without energy simply has no column.
      }
    }

    const table = data.requirementTable;
    if (!table) return live;
    const merged = kept<MergedGuidelines>(
      cache,
      'merged',
      [table, patient, state.diseaseApplied.join('|'), lang],
      () =>
        mergeGuidelines(patient.id, profile.species, table, diseasesOf(data), {
          applied: state.diseaseApplied,
          lang,
        }),
    );
    live.merged = merged;

    const obesity = kept(
      cache,
      'obesity',
      [state.energy.mode, state.energy.factorText, data.situation, patient],
      () => obesityOf(state, data, profile),
    );
    live.obesity = obesity.reference;
    live.obesityMessage = obesity.message;

    const percentages = kept(cache, 'percentages', [state.supplementPcts], () =>
      readPercentages(state.supplementPcts),
    );

    const options = {
      atwater: state.atwater,
      changes: merged.changes,
      dayKcal: dayKcal > 0 ? dayKcal : undefined,
    };
    let adequacy: MenuAdequacy;
    if (dayKcal > 0) {
      try {
        adequacy = menuAdequacy(patient.id, menu, merged.profile, {
          ...options,
          nutrientTable: {
            percentages,
            partial,
            obesity: obesity.reference,
            ...(liveOptions.rationColumn === false ? {} : { rationOnly: live.rationOnly, rationName }),
          },
        });
      } catch (e) {
        live.nutrientTableError = messageOf(e);
        adequacy = menuAdequacy(patient.id, menu, merged.profile, options);
      }
    } else {
      adequacy = menuAdequacy(patient.id, menu, merged.profile, options);
    }
    if (adequacy.evaluation.patientId !== patient.id) {
      return { ...live, error: 'Cálculo recusado: resultado de outro paciente.' };
    }
    live.evaluation = adequacy.evaluation;
    live.nutrientTable = adequacy.table;
    return live;
  } catch (e) {
    return { grams, hasWeight: live.hasWeight, profile: live.profile, error: messageOf(e) };
  }
}

function distributionOf(
  state: EditorState,
  data: EditorData,
  composition: NonNullable<LiveResults['composition']>,
  diseaseSuggestion: DistributionSuggestion | null,
): EnergyDistribution {
  const pathology = state.pathologyId
    ? data.pathologies.find((p) => p.id === state.pathologyId)
    : undefined;
  let suggestion: EnergyDistribution['suggestion'];
  if (!state.customDistribution && !pathology && diseaseSuggestion) {
    suggestion = diseaseSuggestion;
  }
  const d = energyDistribution({
    totals: composition.totals,
    energyKcal: composition.energyKcal,
    atwater: state.atwater,
    customDistribution: state.customDistribution ?? suggestion?.distribution,
    pathology: pathology
      ? {
          protein_pct_min: pathology.distribution.proteina.min,
          protein_pct_max: pathology.distribution.proteina.max,
          fat_pct_min: pathology.distribution.gordura_total.min,
          fat_pct_max: pathology.distribution.gordura_total.max,
          carb_pct_min: pathology.distribution.carboidrato.min,
          carb_pct_max: pathology.distribution.carboidrato.max,
        }
      : undefined,
  });
  return {
    targetSource: suggestion ? 'sugestao' : d.targetSource,
    shares: d.shares as MacroShare[],
    ...(suggestion ? { suggestion } : {}),
  };
}
