// What the result cards share: the reading of the live results they all
// start from, number formats and the texts of the catalogue's nutrients.
import type { ReactNode } from 'react';
import { catalogueNutrients, type CatalogueNutrient } from '../../../calc';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import type { EditorApi } from '../editor-model';

const fixed = [0, 1, 2].map(
  (d) => new Intl.NumberFormat('pt-BR', { minimumFractionDigits: d, maximumFractionDigits: d }),
);

/** Composition figures: no decimals from 100, one from 10, two below (kept, so columns align). */
export function formatAmount(v: number | null | undefined): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return '—';
  const a = Math.abs(v);
  const text = fixed[a >= 100 ? 0 : a >= 10 ? 1 : 2].format(v);
  // A tiny negative that rounds away is plain zero.
  return /^-0(,0*)?$/.test(text) ? text.slice(1) : text;
}

/** Whole kcal or grams as the cards headline them. */
export const formatWhole = (v: number | null | undefined) => formatNumber(v, 0);

/** Grams with one decimal (the worked sums and macronutrient tables). */
export const formatOne = (v: number | null | undefined) => formatNumber(v, 1);

const oneDecimal = new Intl.NumberFormat('pt-BR', {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
});

/** Exactly one decimal ("20,0"), for the worked sums. */
export function formatFixedOne(v: number): string {
  return Number.isFinite(v) ? oneDecimal.format(v) : '—';
}

let byCode: Map<string, CatalogueNutrient> | undefined;

/** The catalogue entry of a code (undefined outside the catalogue). */
export function nutrientOf(code: string): CatalogueNutrient | undefined {
  if (!byCode) byCode = new Map(catalogueNutrients().nutrients.map((n) => [n.code, n]));
  return byCode.get(code);
}

/** A nutrient's name in the interface's language. */
export function nutrientName(code: string): string {
  const n = nutrientOf(code);
  return n ? t(n.name) : code;
}

/** The display names of some food ids, joined ("Óleo, de soja, Cenoura"). */
export function foodNames(api: EditorApi, ids: readonly string[]): string {
  return ids.map((id) => api.data.foods.get(id)?.displayName ?? id).join(', ');
}

/** The day's scale (day ÷ recipe), or undefined without a portion. */
export function dayScale(api: EditorApi): number | undefined {
  const p = api.live.portion;
  return p && Number.isFinite(p.scale) ? p.scale : undefined;
}

/** The menu as the engine computes it: the lines' foods with the grams as read. */
export function menuForComputation(api: EditorApi) {
  return {
    id: api.data.menu.id,
    patientId: api.data.patient.id,
    items: api.state.lines.map((line, i) => ({
      foodId: line.foodId,
      grams: api.live.grams[i] ?? 0,
    })),
  };
}

/** The muted line a card shows while there is nothing to compute. */
export function NothingYet({ api }: { api: EditorApi }) {
  const c = api.live.composition;
  const text =
    api.live.error ??
    (!c || c.totalGrams <= 0
      ? t('Adicione alimentos com quantidade para ver os resultados.')
      : t('Sem resultados.'));
  return <p className="muted results-empty">{text}</p>;
}

/** An error of one card's own computation, shown inside that card. */
export function CardError({ children }: { children: ReactNode }) {
  return (
    <p className="error-line" role="alert">
      {children}
    </p>
  );
}

/** The message of a caught failure. */
export const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));
