// What a new menu of a patient starts with: its name, the patient's energy
// target (maintenance energy in whole kcal, with the factor, weight and basis
// it came from), the requirement table of the patient's species and life
// stage, and the supplementation the patient's latest menu kept.
import {
  buildProfile,
  CalculationInputError,
  chooseRequirementTable,
  energyRequirement,
  type RequirementTableListing,
} from '../../calc';
import type { Json, Tables } from '../../data/database.types';
import { t } from '../../lib/translate';
import type { MenuParameters } from '../api/menus';

type PatientRow = Tables<'patients'>;

/** A menu of the patient as these defaults read it. */
export interface PatientMenuSummary {
  name: string;
  updated_at: string;
  supplement_pcts: Json | null;
}

/**
 * "Cardápio {n}" with n = the patient's menus + 1; when that name is already
 * taken (a menu was deleted or renamed), the next free number.
 */
export function newMenuName(menus: readonly Pick<PatientMenuSummary, 'name'>[]): string {
  const taken = new Set(menus.map((m) => m.name.trim().toLocaleLowerCase('pt-BR')));
  for (let n = menus.length + 1; ; n += 1) {
    const name = t('Cardápio {n}', { n });
    if (!taken.has(name.toLocaleLowerCase('pt-BR'))) return name;
  }
}

/** Whether a saved value holds anything: blank texts, empty objects and lists do not. */
function hasContent(value: Json | undefined): boolean {
  if (value === null || value === undefined || value === false) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (Array.isArray(value)) return value.some(hasContent);
  if (typeof value === 'object') return Object.values(value).some(hasContent);
  return true;
}

/** The supplement percentages of the most recently updated menu that has any. */
export function latestSupplementPcts(menus: readonly PatientMenuSummary[]): Json | null {
  const newestFirst = [...menus].sort((a, b) =>
    a.updated_at < b.updated_at ? 1 : a.updated_at > b.updated_at ? -1 : 0,
  );
  return newestFirst.find((m) => hasContent(m.supplement_pcts))?.supplement_pcts ?? null;
}

/** The energy target a new menu starts with; `reason` says why there is none. */
export interface EnergyDefaults {
  target_kcal: number | null;
  energy_mode: MenuParameters['energy_mode'];
  energy_factor: number | null;
  weight_basis: MenuParameters['weight_basis'];
  weight_used_kg: number | null;
  reason?: string;
}

const NO_TARGET = {
  target_kcal: null,
  energy_mode: null,
  energy_factor: null,
  weight_basis: null,
  weight_used_kg: null,
} as const;

/**
 * The patient's maintenance energy as the new menu's target. An old-system
 * result keeps its coefficient (mode "legado"); a formula result keeps its
 * NER multiple (mode "situacao"), so the editor opens on the same figure.
 */
export function energyDefaults(
  patient: PatientRow,
  latestWeightKg: number | null,
  today: string,
): EnergyDefaults {
  const profile = buildProfile(
    {
      id: patient.id,
      species: patient.species as 'cao' | 'gato',
      lifeStage: patient.life_stage as 'adulto' | 'filhote',
      birthDate: patient.birth_date,
      idealWeightKg: patient.ideal_weight_kg,
      condition: patient.condition as never,
      pregnantWeek: patient.pregnant_week,
      lactationWeek: patient.lactation_week,
      litterSize: patient.litter_size,
      breedSize: (patient.breed_size ?? undefined) as never,
      activityFactor: patient.activity_factor,
    },
    latestWeightKg,
    today,
  );
  if (!profile) {
    return {
      ...NO_TARGET,
      reason: t(
        'O paciente não tem peso registrado, então o cardápio foi criado sem meta de energia. Registre o peso na ficha do paciente e a meta é calculada no cardápio.',
      ),
    };
  }
  let result;
  try {
    result = energyRequirement(profile);
  } catch (e) {
    if (e instanceof CalculationInputError) return { ...NO_TARGET, reason: e.message };
    throw e;
  }
  if (result.patientId !== patient.id) {
    return { ...NO_TARGET, reason: t('Cálculo recusado: resultado de outro paciente.') };
  }
  const kcal = Math.round(result.maintenanceKcal);
  if (!(kcal > 0)) return { ...NO_TARGET };
  const base = {
    target_kcal: kcal,
    weight_basis: result.weightBasis,
    weight_used_kg: result.weightUsedKg,
  };
  // A coefficient below 20 would be an NER multiple: stored as such.
  if (result.energyFactor !== undefined && result.energyFactor >= 20) {
    return { ...base, energy_mode: 'legado', energy_factor: result.energyFactor };
  }
  return {
    ...base,
    energy_mode: result.energyFactor !== undefined ? 'ner' : 'situacao',
    energy_factor: Math.round(result.factor * 1000) / 1000,
  };
}

export interface NewMenuInput {
  patient: PatientRow;
  latestWeightKg: number | null;
  /** The patient's menus (templates are never among them). */
  menus: readonly PatientMenuSummary[];
  /** Active requirement tables of the patient's species, by name then id. */
  tables: RequirementTableListing[];
  today: string;
}

export interface NewMenu {
  parameters: MenuParameters;
  /** Why the menu has no energy target, to tell the user. */
  reason?: string;
}

/** The blank menu "Novo cardápio" saves (and the base of one made from a template or product). */
export function blankMenu(input: NewMenuInput, name?: string): NewMenu {
  const { patient } = input;
  const { reason, ...energy } = energyDefaults(patient, input.latestWeightKg, input.today);
  const table = chooseRequirementTable(
    input.tables,
    patient.species as 'cao' | 'gato',
    patient.life_stage,
    null,
    patient.condition,
  );
  return {
    reason,
    parameters: {
      name: name ?? newMenuName(input.menus),
      atwater: 'padrao',
      meals_per_day: 2,
      ...energy,
      pathology_id: null,
      requirement_profile_id: table.id,
      custom_distribution: null,
      protocol: null,
      disease_applied: null,
      supplement_pcts: latestSupplementPcts(input.menus),
      portion_grams: null,
      days: null,
      water_ml_per_kg: null,
      water_ml_per_kcal: null,
      notes: null,
    },
  };
}
