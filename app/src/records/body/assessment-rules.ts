// What the assessment form checks before saving and how its values become the
// stored row; the body fat shown while the measurements are typed.
import {
  bodyFat,
  fatClass,
  idealWeightAtFat,
  leanMass,
  overallMuscleGrade,
  weightPlausibility,
  type BodyFatResult,
  type FatClass,
  type Language,
  type MuscleGrade,
  type MuscleRegion,
  type Sex,
  type Species,
} from '../../calc';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';
import type { AssessmentValues } from './api/assessments';

export interface AssessmentForm {
  date: string;
  weight: number | null;
  score: number | null;
  regions: Partial<Record<MuscleRegion, MuscleGrade>>;
  /** An older assessment's overall grade recorded without points. */
  earlierOverall: MuscleGrade | null;
  thoracic: number | null;
  pelvic: number | null;
  hockPatella: number | null;
  condition: string;
  notes: string;
  addWeight: boolean;
}

/** The first problem that stops a save, or null. */
export function formProblem(form: AssessmentForm, today: string, species: Species): string | null {
  if (form.weight !== null) {
    if (!(form.weight > 0)) return t('Peso inválido.');
    const implausible = weightPlausibility(species, form.weight);
    if (implausible) {
      const w = formatNumber(form.weight, 3);
      const e = species === 'gato' ? t('um gato') : t('um cão');
      return implausible.asGramsKg !== undefined
        ? t('{w} kg não é possível para {e}. Parece estar em gramas: digite {k} (em kg).', {
            w,
            e,
            k: formatNumber(implausible.asGramsKg, 3),
          })
        : t(
            '{w} kg não é possível para {e} (máximo {m} kg). Digite o peso em kg, com vírgula: ex. 4,3.',
            { w, e, m: formatNumber(implausible.max, 0) },
          );
    }
  }
  if (
    form.score !== null &&
    !(Number.isInteger(form.score) && form.score >= 1 && form.score <= 9)
  ) {
    return t('O ECC vai de 1 a 9.');
  }
  if (form.date === '' || form.date > today) return t('A data não pode estar no futuro.');
  const measures: [number | null, string][] = [
    [form.thoracic, 'circunferência torácica'],
    [form.pelvic, 'circunferência pélvica'],
    [form.hockPatella, 'medida calcâneo–patela'],
  ];
  for (const [value, field] of measures) {
    if (value !== null && !(value > 0)) return t('Valor inválido em {campo}.', { campo: t(field) });
  }
  return null;
}

export type FatView =
  | { kind: 'waiting' }
  | { kind: 'error'; message: string }
  | {
      kind: 'ok';
      result: BodyFatResult;
      lean: number | null;
      ideal: number | null;
      fatClass: FatClass;
    };

/** The body fat as the form shows it: waiting for the measurements, a warning, or the figures. */
export function fatView(
  patient: { id: string; species: Species; sex: Sex | null },
  form: AssessmentForm,
  lang: Language,
): FatView {
  const needed = patient.species === 'gato' ? form.thoracic : form.pelvic;
  if (needed === null || form.hockPatella === null) return { kind: 'waiting' };
  try {
    const result = bodyFat(
      {
        patientId: patient.id,
        species: patient.species,
        sex: patient.sex,
        thoracicCm: form.thoracic,
        pelvicCm: form.pelvic,
        hockPatellaCm: form.hockPatella,
      },
      lang,
    );
    const weight = form.weight !== null && form.weight > 0 ? form.weight : null;
    return {
      kind: 'ok',
      result,
      lean: weight === null ? null : leanMass(weight, result.bodyFatPct),
      ideal: weight === null ? null : idealWeightAtFat(weight, result.bodyFatPct),
      fatClass: fatClass(result.bodyFatPct),
    };
  } catch (error) {
    return { kind: 'error', message: error instanceof Error ? error.message : String(error) };
  }
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

/** The row the form writes; the fat only when it was computed, to two decimals. */
export function rowOf(form: AssessmentForm, fat: FatView): AssessmentValues {
  const assessed = Object.keys(form.regions).length > 0;
  return {
    assessed_on: form.date,
    weight_kg: form.weight,
    body_score: form.score,
    muscle_mass: assessed ? overallMuscleGrade(form.regions) : form.earlierOverall,
    muscle_regions: assessed ? form.regions : null,
    thoracic_circ_cm: form.thoracic,
    pelvic_circ_cm: form.pelvic,
    hock_patella_cm: form.hockPatella,
    body_fat_pct: fat.kind === 'ok' ? Math.round(fat.result.bodyFatPct * 100) / 100 : null,
    condition: form.condition === '' ? null : form.condition,
    notes: orNull(form.notes),
  };
}
