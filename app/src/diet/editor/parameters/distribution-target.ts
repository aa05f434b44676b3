// "Distribuição calórica alvo": which target is in force and how it reads.
import type { Bounds, Distribution } from '../../../calc';
import { formatNumber } from '../../../lib/format-number';
import { mark, t } from '../../../lib/translate';

export const MACROS = [
  { code: 'proteina', label: mark('Proteína') },
  { code: 'gordura_total', label: mark('Gordura') },
  { code: 'carboidrato', label: mark('Carboidrato') },
] as const;

export type MacroCode = (typeof MACROS)[number]['code'];

export const emptyDistribution = (): Distribution => ({
  proteina: {},
  gordura_total: {},
  carboidrato: {},
});

const set = (v: number | null | undefined): v is number => v !== null && v !== undefined;

/** A range as the summary writes it: "25–35%", "até 20%", "a partir de 18%", "30%"; null when empty. */
export function rangeText(b: Bounds | undefined): string | null {
  const min = b?.min;
  const max = b?.max;
  const pct = (v: number) => `${formatNumber(v, 1)}%`;
  if (set(min) && set(max)) {
    return min === max ? pct(min) : `${formatNumber(min, 1)}–${pct(max)}`;
  }
  if (set(max)) return t('até {v}', { v: pct(max) });
  if (set(min)) return t('a partir de {v}', { v: pct(min) });
  return null;
}

/** "Proteína 25–35% · Gordura até 20% · …", or null when no macronutrient has a range. */
export function distributionSummary(d: Distribution | null | undefined): string | null {
  if (!d) return null;
  const parts = MACROS.flatMap(({ code, label }) => {
    const range = rangeText(d[code]);
    return range ? [`${t(label)} ${range}`] : [];
  });
  return parts.length > 0 ? parts.join(' · ') : null;
}

/** A copy of the bounds with one end changed (null removes it). */
export function withBound(
  d: Distribution,
  code: MacroCode,
  end: 'min' | 'max',
  value: number | null,
): Distribution {
  const bounds: Bounds = { ...d[code] };
  if (value === null) delete bounds[end];
  else bounds[end] = value;
  return { ...d, [code]: bounds };
}

export function copyDistribution(d: Distribution): Distribution {
  return {
    proteina: { ...d.proteina },
    gordura_total: { ...d.gordura_total },
    carboidrato: { ...d.carboidrato },
  };
}
