// The energy target of "Parâmetros": what each mode computes from the typed
// factor and weight, what a change of mode puts in the fields, and how the
// figure is explained. Pure; the panel writes the results through update().
import {
  CalculationInputError,
  activityLevels,
  defaultOldSystemCoefficient,
  energyRequirement,
  oldSystemEnergy,
  positiveNumberCheck,
  restingEnergy,
  sourceForDisplay,
  type ActivityLevel,
  type EnergyMode,
  type PatientProfile,
  type Situation,
} from '../../../calc';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import { language, t } from '../../../lib/translate';
import type { EnergyBasis, EnergyTarget } from '../editor-model';

/** What the energy rules know of the patient. */
export interface EnergyContext {
  patientId: string;
  /** The clinical profile (a 1 kg stand-in without a weight record), or null when unknown. */
  profile: PatientProfile | null;
  /** The patient has a weight record: only then is a target computed. */
  hasWeight: boolean;
  situation?: Situation;
}

export interface TargetFigure {
  /** Whole kcal per day. */
  kcal: number;
  /** The "Conta da NEM" line. */
  explanation: string;
}

/** A factor as the field shows it: comma decimals, no grouping ("1,6", "95", "1,234"). */
export function factorText(value: number, decimals: number): string {
  return formatNumber(value, decimals).replace(/\./g, '');
}

/** Whole kcal as stored in the target text (no thousands point, so it reads back the same). */
export function kcalText(kcal: number): string {
  return String(Math.round(kcal));
}

/**
 * The ideal weight the "Ideal" basis may use. A puppy's recorded ideal is its
 * expected adult weight, which is no weight to feed it on today.
 */
export function idealWeightOf(profile: PatientProfile | null): number | undefined {
  if (!profile || profile.lifeStage === 'filhote') return undefined;
  return profile.idealWeightKg && profile.idealWeightKg > 0 ? profile.idealWeightKg : undefined;
}

const exponentText = (profile: PatientProfile) => (profile.species === 'gato' ? '0,67' : '0,75');

/** The weight the chosen basis stands for; CalculationInputError for an unreadable target weight. */
function weightFor(energy: EnergyTarget, profile: PatientProfile): number {
  if (energy.basis === 'meta') {
    const typed = parseDecimal(energy.targetWeightText);
    if (typed === null && energy.targetWeightText.trim() === '') {
      throw new CalculationInputError(t('Informe o peso-meta (kg).'));
    }
    return positiveNumberCheck(typed ?? Number.NaN, 'Peso-meta');
  }
  if (energy.basis === 'ideal') return idealWeightOf(profile) ?? profile.currentWeightKg;
  return profile.currentWeightKg;
}

function readFactor(text: string): number | null {
  return parseDecimal(text);
}

/**
 * The target a mode gives with the typed fields: null in "manual" and without
 * a weight record; a CalculationInputError (its message shown as it stands)
 * for an unreadable factor or weight.
 */
export function targetFigure(energy: EnergyTarget, ctx: EnergyContext): TargetFigure | null {
  const { profile } = ctx;
  if (energy.mode === 'manual' || !profile || !ctx.hasWeight) return null;
  if (energy.mode === 'situacao') {
    if (!ctx.situation) return null;
    const kcal = Math.round(ctx.situation.maintenanceKcal);
    return {
      kcal,
      explanation: t('{s} → {k} kcal/dia (peso {w} kg).', {
        s: sourceForDisplay(ctx.situation.source, language()),
        k: formatNumber(kcal, 0),
        w: formatNumber(profile.currentWeightKg, 2),
      }),
    };
  }
  const weight = weightFor(energy, profile);
  // The engine words its own checks; a typed weight stands in for the current one.
  const onWeight: PatientProfile = { ...profile, currentWeightKg: weight };
  const typed = readFactor(energy.factorText);
  if (energy.mode === 'legado') {
    const r = oldSystemEnergy(onWeight, typed ?? Number.NaN, 'atual');
    const kcal = Math.round(r.maintenanceKcal);
    return {
      kcal,
      explanation: t('{f} × {w} kg^{e} = {k} kcal/dia.', {
        f: formatNumber(r.factor, 2),
        w: formatNumber(weight, 2),
        e: exponentText(profile),
        k: formatNumber(kcal, 0),
      }),
    };
  }
  const factor = positiveNumberCheck(typed ?? Number.NaN, 'Fator');
  const ner = restingEnergy(weight);
  const kcal = Math.round(ner * factor);
  return {
    kcal,
    explanation: t('NER = 70 × {w} kg^0,75 = {n} kcal; × {f} = {k} kcal/dia.', {
      w: formatNumber(weight, 2),
      n: formatNumber(ner, 0),
      f: formatNumber(factor, 3),
      k: formatNumber(kcal, 0),
    }),
  };
}

export type FigureOutcome = { figure: TargetFigure | null } | { error: string };

/** targetFigure with its calculation error as a message. */
export function tryTargetFigure(energy: EnergyTarget, ctx: EnergyContext): FigureOutcome {
  try {
    return { figure: targetFigure(energy, ctx) };
  } catch (e) {
    if (e instanceof Error) return { error: e.message };
    throw e;
  }
}

/**
 * The energy fields after a change: the target is recomputed at once and
 * kept as it was when the computation fails or cannot run.
 */
export function withTarget(next: EnergyTarget, ctx: EnergyContext): EnergyTarget {
  const outcome = tryTargetFigure(next, ctx);
  if ('figure' in outcome && outcome.figure) {
    return { ...next, targetText: kcalText(outcome.figure.kcal) };
  }
  return next;
}

/** The fields a switch to `mode` puts in place (before the target is recomputed). */
export function switchMode(
  current: EnergyTarget,
  mode: EnergyMode,
  ctx: EnergyContext,
): EnergyTarget {
  const factor = readFactor(current.factorText);
  const next: EnergyTarget = { ...current, mode };
  const { profile } = ctx;
  switch (mode) {
    case 'legado':
      // A factor below 20 is an NER multiple: meaningless as kcal per kg^e.
      if (factor === null || factor < 20) {
        next.factorText = factorText(profile ? defaultOldSystemCoefficient(profile).factor : 95, 0);
        if (profile?.condition === 'obeso' && idealWeightOf(profile) !== undefined) {
          next.basis = 'ideal';
        }
      }
      break;
    case 'ner':
      if (factor === null || factor >= 20) next.factorText = '1,6';
      break;
    case 'situacao':
      if (ctx.situation) next.factorText = factorText(ctx.situation.factor, 3);
      next.basis = 'atual';
      next.targetWeightText = '';
      break;
    case 'manual':
      // A typed target stands alone: no factor, basis or weight goes with it.
      next.factorText = '';
      next.basis = 'atual';
      next.targetWeightText = '';
      break;
  }
  return next;
}

/** What "Calcular pela situação do paciente" does. */
export type SituationRun = { error: string } | { energy: EnergyTarget; message: string };

export function runPatientCalculation(current: EnergyTarget, ctx: EnergyContext): SituationRun {
  if (!ctx.profile || !ctx.hasWeight) {
    return { error: t('Registre o peso do paciente para calcular.') };
  }
  let r;
  try {
    r = energyRequirement(ctx.profile);
  } catch (e) {
    if (e instanceof Error) return { error: e.message };
    throw e;
  }
  if (r.patientId !== ctx.patientId) {
    return { error: t('Cálculo recusado: resultado de outro paciente.') };
  }
  const kcal = Math.round(r.maintenanceKcal);
  const source = sourceForDisplay(r.factorSource, language());
  if (r.energyFactor !== undefined) {
    return {
      energy: {
        ...current,
        mode: 'legado',
        factorText: factorText(r.energyFactor, 2),
        basis: r.weightBasis as EnergyBasis,
        targetWeightText: '',
        targetText: kcalText(kcal),
      },
      message: t('Meta de {k} kcal: {s}.', { k: formatNumber(kcal, 0), s: source }),
    };
  }
  const factor = factorText(r.factor, 3);
  return {
    energy: {
      ...current,
      mode: 'situacao',
      factorText: factor,
      basis: 'atual',
      targetWeightText: '',
      targetText: kcalText(kcal),
    },
    message: t('Meta de {k} kcal pela fórmula: {s}. Fica guardada como NER × {f}.', {
      k: formatNumber(kcal, 0),
      s: source,
      f: factor,
    }),
  };
}

/** The hint under "Fator energia (kcal)": the formula and where the default comes from. */
export function legacyFactorHint(profile: PatientProfile | null): string {
  const formula = t('Meta = fator × peso^{e}.', {
    e: profile?.species === 'gato' ? '0,67' : '0,75',
  });
  if (!profile) return formula;
  const d = defaultOldSystemCoefficient(profile);
  let origin: string;
  if (d.fromActivity) {
    origin = t('Fator de atividade do cadastro: {f}.', { f: formatNumber(d.factor, 2) });
  } else if (d.range) {
    const values = { a: formatNumber(d.range[0], 0), b: formatNumber(d.range[1], 0) };
    origin =
      profile.condition === 'castrado'
        ? t('Gato castrado: {a} a {b} (Prof. Tavro).', values)
        : t('Gato sem castrar: {a} a {b} (Prof. Tavro).', values);
  } else {
    origin = t('Padrão do antigo: {f}.', { f: formatNumber(d.factor, 0) });
  }
  return `${formula} ${origin}`;
}

/** The activity levels offered by "Sugerir fator" for the patient's species. */
export function factorSuggestions(
  profile: PatientProfile | null,
  species: string,
): ActivityLevel[] {
  const s = profile?.species ?? (species === 'gato' ? 'gato' : 'cao');
  return activityLevels(s);
}
