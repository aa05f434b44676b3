// What both evaluation cards share: the nutrient catalogue's groups, the
// number format of the tables, the percentages as saved and the chips of the
// disease changes.
import { callEngine } from '../../../calc/engine';
import type { Bounds, GuidelineChange, LifeStage, Species } from '../../../calc';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import type { SupplementPcts } from '../editor-model';

export interface CatalogueNutrient {
  code: string;
  name: string;
  unit: string;
  /** Catalogue group ("geral", "lipidios", "minerais", …). */
  group: string;
  position: number;
  evaluationGroup: string;
}

export interface Catalogue {
  nutrients: CatalogueNutrient[];
  byCode: ReadonlyMap<string, CatalogueNutrient>;
  /** Catalogue group code → label, in catalogue order. */
  groups: ReadonlyMap<string, string>;
  /** Evaluation group code → label, in display order. */
  evaluationGroups: ReadonlyMap<string, string>;
}

let catalogue: Catalogue | undefined;

/** The engine's nutrient catalogue, read once (the engine is loaded before any screen). */
export function nutrientCatalogue(): Catalogue {
  if (!catalogue) {
    const raw = callEngine('nutrientCatalogue', {}) as {
      nutrients: CatalogueNutrient[];
      groups: { code: string; label: string }[];
      evaluationGroups: { code: string; label: string }[];
    };
    catalogue = {
      nutrients: raw.nutrients,
      byCode: new Map(raw.nutrients.map((n) => [n.code, n])),
      groups: new Map(raw.groups.map((g) => [g.code, g.label])),
      evaluationGroups: new Map(raw.evaluationGroups.map((g) => [g.code, g.label])),
    };
  }
  return catalogue;
}

/** A nutrient's name in the page's language. */
export function nutrientName(code: string, fallback?: string): string {
  return t(nutrientCatalogue().byCode.get(code)?.name ?? fallback ?? code);
}

/** Table numbers: two decimals below 10, one below 100, none above. */
export function tableNumber(v: number | null | undefined): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return '—';
  const a = Math.abs(v);
  return formatNumber(v, a < 10 ? 2 : a < 100 ? 1 : 0);
}

// ---- the disease changes ----

/** "{a} a {b}{u}", "mín. {a}{u}" or "máx. {b}{u}" of a change's target, scaled. */
export function rangeText(to: Bounds, factor: number, unit: string): string {
  const u = ` ${unit}`;
  const a = to.min === undefined ? undefined : tableNumber(to.min * factor);
  const b = to.max === undefined ? undefined : tableNumber(to.max * factor);
  if (a !== undefined && b !== undefined) return t('{a} a {b}{u}', { a, b, u });
  if (a !== undefined) return t('mín. {a}{u}', { a, u });
  if (b !== undefined) return t('máx. {b}{u}', { b, u });
  return '—';
}

/** The guidelines behind the changes, in order of first appearance. */
export function changeAuthors(changes: readonly GuidelineChange[]): string {
  const seen: string[] = [];
  for (const c of changes) for (const by of c.by) if (!seen.includes(by)) seen.push(by);
  return seen.join(' + ');
}

/** The applied set with a code added or removed, in the changes' order. */
export function toggledApplied(
  applied: readonly string[],
  code: string,
  use: boolean,
  changes: readonly GuidelineChange[],
): string[] {
  const set = new Set(applied);
  if (use) set.add(code);
  else set.delete(code);
  const order = changes.map((c) => c.code);
  return [...set].sort((a, b) => rank(order, a) - rank(order, b));
}

function rank(order: string[], code: string): number {
  const i = order.indexOf(code);
  return i < 0 ? order.length : i;
}

/** The hint of "atende o mínimo": the table's minimum is met, the disease's optimised one is not. */
export function optimisedHint(input: {
  tableMin?: number;
  min: number;
  gap: number;
  unit: string;
  by: string;
}): string {
  const u = ` ${input.unit}`;
  return t(
    'Atende o mínimo da exigência ({m}). A meta otimizada para {p} é {o}: faltam {v} para chegar nela. Suplementar é opcional.',
    {
      m: `${tableNumber(input.tableMin)}${u}`,
      p: input.by,
      o: `${tableNumber(input.min)}${u}`,
      v: `${tableNumber(input.gap)}${u}`,
    },
  );
}

// ---- Ca:P ----

export interface CalciumPhosphorusFlag {
  status: 'baixa' | 'alta';
  /** Rounded towards the side it fails: down when low, up when high. */
  ratio: number;
  min: number;
  max: number;
}

/** The Ca:P check of the day's amounts; null when it is in range or cannot be made. */
export function calciumPhosphorusFlag(
  calciumMg: number | undefined,
  phosphorusMg: number | undefined,
  species: Species,
  lifeStage: LifeStage,
): CalciumPhosphorusFlag | null {
  if (calciumMg === undefined || phosphorusMg === undefined) return null;
  const check = callEngine('calciumPhosphorusCheck', {
    calciumMg,
    phosphorusMg,
    species,
    lifeStage,
  }) as { ratio: number; status: string; range: { min: number; max: number } } | null;
  if (!check || (check.status !== 'baixa' && check.status !== 'alta')) return null;
  const ratio =
    check.status === 'baixa'
      ? Math.floor(Number(check.ratio) * 100) / 100
      : Math.ceil(Number(check.ratio) * 100) / 100;
  return {
    status: check.status,
    ratio,
    min: Number(check.range.min),
    max: Number(check.range.max),
  };
}

// ---- the saved percentages ----

type PctKey = 'all' | 'groups' | 'nutrients' | 'fiberDm';

/**
 * The percentages as saved: texts trimmed, blank entries left out, "% para
 * todos" also left out when "0"; doses and the amino-acid choice untouched.
 */
export function normalisePcts(pcts: SupplementPcts): SupplementPcts {
  const out: SupplementPcts = {};
  const all = pcts.all?.trim();
  if (all && all !== '0') out.all = all;
  for (const key of ['groups', 'nutrients'] as const) {
    const entries = Object.entries(pcts[key] ?? {})
      .map(([k, v]) => [k, v.trim()] as const)
      .filter(([, v]) => v !== '');
    if (entries.length) out[key] = Object.fromEntries(entries);
  }
  const fiber = pcts.fiberDm?.trim();
  if (fiber) out.fiberDm = fiber;
  if (pcts.doses && Object.keys(pcts.doses).length) out.doses = pcts.doses;
  if (pcts.equimolar !== undefined) out.equimolar = pcts.equimolar;
  return out;
}

function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/** The new percentages when setting one text changes their saved form; null when it does not. */
export function withPercentage(
  pcts: SupplementPcts,
  key: PctKey,
  text: string,
  entry?: string,
): SupplementPcts | null {
  const next: SupplementPcts = { ...pcts };
  if (key === 'groups' || key === 'nutrients') {
    next[key] = { ...(pcts[key] ?? {}), [entry as string]: text };
  } else {
    next[key] = text;
  }
  const normalised = normalisePcts(next);
  return sameJson(normalised, normalisePcts(pcts)) ? null : normalised;
}

/** A percentage shown in an input or a placeholder ("12,5", "-20"). */
export function percentText(v: number): string {
  return formatNumber(v, 2).replace(/\./g, '');
}
