// "Parâmetros" through what a person sees, inside a real editor context: the
// state lives in the harness and changes only through update(), the profile,
// the opening mode and every figure come from the real engine.
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  buildProfile,
  energyModeOnOpen,
  situationOf,
  type PatientProfile,
  type StoredEnergy,
} from '../../../calc';
import { loadEngineFromDisk } from '../../../calc/testing/golden-cases';
import type { Tables } from '../../../data/database.types';
import type { MenuRow } from '../../api/menus';
import {
  EditorContext,
  type EditorApi,
  type EditorData,
  type EditorState,
  type PathologyOption,
} from '../editor-model';
import { ParametersView } from './parameters-panel';
import type { GuidanceState } from './other-parameters';

beforeAll(loadEngineFromDisk);
afterEach(cleanup);

const TODAY = '2026-12-15';

type PatientFixture = Partial<Tables<'patients'>> & { species: 'cao' | 'gato' };

function patientRow(p: PatientFixture): Tables<'patients'> {
  return {
    id: 'p-1',
    clinic_id: 'c-1',
    name: 'Thor',
    life_stage: 'adulto',
    birth_date: null,
    condition: null,
    ideal_weight_kg: null,
    activity_factor: null,
    pregnant_week: null,
    lactation_week: null,
    litter_size: null,
    breed_size: null,
    diseases: [],
    ...p,
  } as Tables<'patients'>;
}

function profileOf(patient: Tables<'patients'>, weightKg: number | null): PatientProfile {
  return buildProfile(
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
    weightKg,
    TODAY,
    true,
  )!;
}

const RENAL: PathologyOption = {
  id: 'path-renal',
  name: 'Doença renal crônica',
  distribution: { proteina: { min: 14, max: 20 }, gordura_total: { min: 40 }, carboidrato: {} },
};
const CARDIO: PathologyOption = {
  id: 'path-cardio',
  name: 'Cardiopatia',
  distribution: {
    proteina: { min: 25, max: 30 },
    gordura_total: { max: 35 },
    carboidrato: { min: 30, max: 30 },
  },
};

interface Setup {
  patient?: PatientFixture;
  /** null: no weight record. */
  weightKg?: number | null;
  stored?: StoredEnergy;
  state?: Partial<EditorState>;
  canEdit?: boolean;
  energyOffer?: { targetKcal: number; message: string };
  specialtyCodes?: string[];
  guidance?: GuidanceState;
}

function setup(options: Setup = {}) {
  const patient = patientRow(options.patient ?? { species: 'cao' });
  const weightKg = options.weightKg === undefined ? 10 : options.weightKg;
  const profile = profileOf(patient, weightKg);
  const situation = weightKg === null ? undefined : situationOf(profile);
  const opened = energyModeOnOpen(options.stored ?? {}, profile, { situation });
  const initial: EditorState = {
    name: 'Cardápio 1',
    lines: [],
    energy: {
      mode: opened.mode,
      factorText: opened.factorText,
      basis: opened.weightBasis,
      targetWeightText: opened.targetWeightKg ? String(opened.targetWeightKg) : '',
      targetText: opened.targetKcal ? String(opened.targetKcal) : '',
    },
    atwater: 'padrao',
    mealsPerDay: 2,
    daysText: '',
    notes: '',
    pathologyId: null,
    protocol: null,
    customDistribution: null,
    requirementProfileId: 'req-1',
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
    ...options.state,
  };
  const data = {
    clinicId: 'c-1',
    userId: 'u-1',
    canEdit: options.canEdit ?? true,
    patient,
    latestWeight: null,
    menu: {} as MenuRow,
    patientMenus: [],
    foods: new Map(),
    foodIndexId: 'idx',
    requirementTable: { id: 'req-1', name: 'FEDIAF cão adulto' },
    pathologies: [RENAL, CARDIO],
    restrictions: [],
    situation,
    ...(options.energyOffer ? { energyOffer: options.energyOffer } : {}),
  } as EditorData;
  const notices: { message: string; tone?: string }[] = [];
  const seen: { state: EditorState } = { state: initial };

  function Harness() {
    const [state, setState] = useState(initial);
    seen.state = state;
    const api: EditorApi = {
      state,
      data,
      live: { profile, hasWeight: weightKg !== null, grams: [] },
      update: (change) =>
        setState((s) => ({
          ...s,
          ...(typeof change === 'function' ? change(s) : change),
          dirty: true,
        })),
      notify: (message, o) => notices.push({ message, tone: o?.tone }),
      ensureFoods: async () => {},
      saveIfDirty: async () => true,
    };
    return (
      <EditorContext.Provider value={api}>
        <ParametersView
          specialtyCodes={options.specialtyCodes ?? []}
          guidance={options.guidance ?? { templates: [], loading: false }}
        />
      </EditorContext.Provider>
    );
  }
  render(<Harness />);
  return { user: userEvent.setup(), seen, notices };
}

const modeSelect = () =>
  screen.getByLabelText('Como calcular a meta de energia') as HTMLSelectElement;
const targetField = () => screen.getByLabelText('Meta de energia (kcal/dia)') as HTMLInputElement;
const explanation = () => screen.queryByText('Conta da NEM:')?.parentElement?.textContent ?? null;

describe('energy target', () => {
  it('a factor of 130 opens as legado; switching to ner puts 1,6 and recomputes at once', async () => {
    const { user, seen } = setup({ stored: { energyFactor: 130, targetKcal: 731 } });
    expect(modeSelect().value).toBe('legado');
    expect(screen.getByLabelText('Fator energia (kcal)')).toHaveProperty('value', '130,00');
    expect(explanation()).toBe('Conta da NEM: 130 × 10 kg^0,75 = 731 kcal/dia.');

    await user.selectOptions(modeSelect(), 'ner');
    expect(seen.state.energy).toMatchObject({ mode: 'ner', factorText: '1,6', targetText: '630' });
    expect(screen.getByLabelText('Fator (× NER)')).toHaveProperty('value', '1,6');
    expect(targetField().value).toBe('630');
    expect(targetField().readOnly).toBe(true);
    expect(explanation()).toBe(
      'Conta da NEM: NER = 70 × 10 kg^0,75 = 394 kcal; × 1,6 = 630 kcal/dia.',
    );
    expect(seen.state.dirty).toBe(true);
  });

  it('switching back to legado with an NER factor puts the default coefficient, and for an obese patient the ideal weight', async () => {
    const { user, seen } = setup({
      patient: { species: 'cao', condition: 'obeso', ideal_weight_kg: 9 },
      weightKg: 12,
      stored: { energyFactor: 1.2, targetKcal: 500 },
    });
    expect(modeSelect().value).toBe('ner');
    await user.selectOptions(modeSelect(), 'legado');
    // 70 × 9^0.75 = 363.7
    expect(seen.state.energy).toMatchObject({
      mode: 'legado',
      factorText: '70',
      basis: 'ideal',
      targetText: '364',
    });
    expect(screen.getByLabelText(/^Ideal \(9 kg\)/)).toHaveProperty('checked', true);
  });

  it("a puppy's recorded ideal is its adult weight: never offered as the weight to feed on", () => {
    setup({
      patient: {
        species: 'cao',
        life_stage: 'filhote',
        birth_date: '2026-06-15',
        ideal_weight_kg: 30,
      },
      weightKg: 8,
      stored: { energyMode: 'legado', energyFactor: 130, targetKcal: 620 },
    });
    const ideal = screen.getByLabelText('Ideal (não informado)') as HTMLInputElement;
    expect(ideal.disabled).toBe(true);
    expect(screen.getByLabelText('Atual (8 kg)')).toHaveProperty('checked', true);
  });

  it('manual stores no factor, basis or target weight and lets the target be typed', async () => {
    const { user, seen } = setup({
      stored: { energyFactor: 95, targetKcal: 452, weightBasis: 'meta', weightUsedKg: 8 },
    });
    expect(seen.state.energy.basis).toBe('meta');
    await user.selectOptions(modeSelect(), 'manual');
    expect(seen.state.energy).toEqual({
      mode: 'manual',
      factorText: '',
      basis: 'atual',
      targetWeightText: '',
      targetText: '452',
    });
    expect(screen.queryByLabelText('Peso usado')).toBeNull();
    expect(explanation()).toBeNull();
    expect(targetField().readOnly).toBe(false);
    await user.clear(targetField());
    await user.type(targetField(), '480');
    expect(seen.state.energy.targetText).toBe('480');
    expect(screen.getByText('Digite a meta.')).toBeTruthy();
    // Back to legado: the empty factor becomes the patient's default.
    await user.selectOptions(modeSelect(), 'legado');
    expect(seen.state.energy).toMatchObject({ factorText: '95', targetText: '534' });
  });

  it('basis "meta" uses the typed target weight; an unreadable one is shown and the target stays', async () => {
    const { user, seen } = setup({ stored: { energyFactor: 95, targetKcal: 534 } });
    await user.click(screen.getByLabelText('Outro (peso-meta)'));
    const weight = screen.getByLabelText('Peso-meta (kg)') as HTMLInputElement;
    expect(weight.placeholder).toBe('4,25');
    expect(screen.getByText('Informe o peso-meta (kg).')).toBeTruthy();
    expect(seen.state.energy.targetText).toBe('534');
    await user.type(weight, '8');
    // 95 × 8^0.75 = 451.9
    expect(seen.state.energy).toMatchObject({
      basis: 'meta',
      targetWeightText: '8',
      targetText: '452',
    });
    expect(explanation()).toBe('Conta da NEM: 95 × 8 kg^0,75 = 452 kcal/dia.');
    await user.clear(weight);
    await user.type(weight, 'x');
    expect(screen.getByRole('alert').textContent).toMatch(
      /Peso-meta deve ser um número maior que zero/,
    );
    expect(seen.state.energy.targetText).toBe('452');
  });

  it('the factor hint words where the default comes from', () => {
    const cases: [PatientFixture, string][] = [
      [{ species: 'cao' }, 'Meta = fator × peso^0,75. Padrão do antigo: 95.'],
      [
        { species: 'cao', activity_factor: 110 },
        'Meta = fator × peso^0,75. Fator de atividade do cadastro: 110.',
      ],
      [
        { species: 'gato', condition: 'castrado' },
        'Meta = fator × peso^0,67. Gato castrado: 52 a 75 (Prof. Tavro).',
      ],
      [{ species: 'gato' }, 'Meta = fator × peso^0,67. Gato sem castrar: 75 a 100 (Prof. Tavro).'],
    ];
    for (const [patient, hint] of cases) {
      setup({ patient, weightKg: 4, stored: { energyFactor: 100, targetKcal: 250 } });
      expect(screen.getByText(hint)).toBeTruthy();
      cleanup();
    }
  });

  it('"Sugerir fator" puts the level\'s value and recomputes', async () => {
    const { user, seen } = setup({ stored: { energyFactor: 95, targetKcal: 534 } });
    await user.selectOptions(
      screen.getByLabelText('Sugerir fator (tabelas do Prof. Tavro)'),
      'muita',
    );
    // 160 × 10^0.75 = 899.7
    expect(seen.state.energy).toMatchObject({ factorText: '160', targetText: '900' });
  });

  it('a patient without weight shows the notice, no figure, and the calculation asks for the weight', async () => {
    const { user, seen, notices } = setup({ weightKg: null, stored: { energyFactor: 95 } });
    expect(
      screen.getByText(/O paciente não tem peso registrado, então a meta não é calculada/),
    ).toBeTruthy();
    expect(explanation()).toBeNull();
    expect(targetField().value).toBe('');
    await user.selectOptions(modeSelect(), 'ner');
    expect(seen.state.energy.targetText).toBe('');
    await user.click(screen.getByRole('button', { name: 'Calcular pela situação do paciente' }));
    expect(notices).toEqual([
      { message: 'Registre o peso do paciente para calcular.', tone: 'error' },
    ]);
  });

  it('"Calcular pela situação do paciente": an old-system result and a formula result', async () => {
    const adult = setup({ stored: { targetKcal: 700 } });
    expect(modeSelect().value).toBe('manual');
    await adult.user.click(
      screen.getByRole('button', { name: 'Calcular pela situação do paciente' }),
    );
    expect(adult.seen.state.energy).toMatchObject({
      mode: 'legado',
      factorText: '95',
      basis: 'atual',
      targetText: '534',
    });
    expect(adult.notices.at(-1)?.message).toBe(
      'Meta de 534 kcal: Cão adulto: 95 × peso^0,75 (sistema antigo).',
    );
    cleanup();

    // A 30-day-old puppy: the weaning factor, NER × 3.25 of 3 kg = 518.6.
    const puppy = setup({
      patient: { species: 'cao', life_stage: 'filhote', birth_date: '2026-11-15' },
      weightKg: 3,
      stored: { energyFactor: 95, targetKcal: 400 },
    });
    expect(modeSelect().value).toBe('legado');
    expect(
      within(modeSelect())
        .getAllByRole('option')
        .map((o) => o.getAttribute('value')),
    ).toEqual(['situacao', 'legado', 'ner', 'manual']);
    await puppy.user.click(
      screen.getByRole('button', { name: 'Calcular pela situação do paciente' }),
    );
    expect(puppy.seen.state.energy).toMatchObject({
      mode: 'situacao',
      factorText: '3,25',
      basis: 'atual',
      targetText: '519',
    });
    expect(puppy.notices.at(-1)?.message).toMatch(
      /^Meta de 519 kcal pela fórmula: Desmame.*\. Fica guardada como NER × 3,25\.$/,
    );
    expect(screen.queryByRole('button', { name: 'Calcular pela situação do paciente' })).toBeNull();
    expect(explanation()).toMatch(/→ 519 kcal\/dia \(peso 3 kg\)\.$/);
  });

  it('a stored target the situation no longer gives is offered, never applied by itself', async () => {
    const { user, seen } = setup({
      patient: { species: 'cao', life_stage: 'filhote', birth_date: '2026-11-15' },
      weightKg: 3,
      stored: { energyMode: 'situacao', energyFactor: 3, targetKcal: 600 },
      energyOffer: {
        targetKcal: 670,
        message: 'Pela situação atual do paciente, a meta seria 670 kcal.',
      },
    });
    expect(seen.state.energy.targetText).toBe('600');
    await user.click(screen.getByRole('button', { name: 'Usar 670 kcal' }));
    expect(seen.state.energy).toMatchObject({ mode: 'situacao', targetText: '670' });
    expect(screen.queryByText(/a meta seria 670 kcal/)).toBeNull();
  });
});

describe('distribution target', () => {
  const choice = () => screen.getByLabelText('Distribuição calórica alvo') as HTMLSelectElement;

  it('custom and a pathology clear each other; custom starts from the target in force', async () => {
    const { user, seen } = setup();
    expect(
      screen.getByText('Nenhuma escolhida: escolha abaixo para comparar o cardápio.'),
    ).toBeTruthy();

    await user.selectOptions(choice(), RENAL.id);
    expect(seen.state).toMatchObject({ pathologyId: RENAL.id, customDistribution: null });
    expect(screen.getByText('Proteína 14–20% · Gordura a partir de 40%')).toBeTruthy();

    await user.selectOptions(choice(), 'Personalizada (eu informo)');
    expect(seen.state.pathologyId).toBeNull();
    expect(seen.state.customDistribution).toEqual(RENAL.distribution);
    const proteinMax = screen.getByLabelText('Proteína máximo (%)') as HTMLInputElement;
    expect(proteinMax.value).toBe('20');
    await user.clear(proteinMax);
    await user.type(proteinMax, '22,5');
    expect(seen.state.customDistribution?.proteina).toEqual({ min: 14, max: 22.5 });
    expect(RENAL.distribution.proteina.max).toBe(20);
    await user.clear(proteinMax);
    await user.type(proteinMax, '12');
    expect(screen.getByText('O máximo está abaixo do mínimo.')).toBeTruthy();
    await user.clear(proteinMax);
    await user.type(proteinMax, '120');
    expect(screen.getByText('Use um valor de 0 a 100.')).toBeTruthy();
    await user.clear(proteinMax);
    expect(seen.state.customDistribution?.proteina).toEqual({ min: 14 });

    await user.selectOptions(choice(), CARDIO.id);
    expect(seen.state).toMatchObject({ pathologyId: CARDIO.id, customDistribution: null });
    expect(screen.queryByLabelText('Proteína máximo (%)')).toBeNull();
    expect(screen.getByText('Proteína 25–30% · Gordura até 35% · Carboidrato 30%')).toBeTruthy();

    await user.selectOptions(choice(), 'Nenhuma');
    expect(seen.state).toMatchObject({ pathologyId: null, customDistribution: null });
  });

  it("the user's specialty brings its pathologies forward", () => {
    setup({ specialtyCodes: ['renal'] });
    const groups = within(choice()).getAllByRole('group');
    expect(groups.map((g) => g.getAttribute('label'))).toEqual(['Da sua especialidade', 'Todas']);
    expect(
      within(groups[0])
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual([RENAL.name]);
    expect(
      within(groups[1])
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual([CARDIO.name]);
  });

  it('"Usar a sugestão como alvo" copies the disease suggestion into the custom distribution', async () => {
    const { user, seen } = setup({
      patient: { species: 'cao', diseases: ['cao_otite', 'cao_linfangiectasia'] },
      state: { pathologyId: CARDIO.id },
    });
    await user.click(screen.getByRole('button', { name: 'Usar a sugestão como alvo' }));
    expect(seen.state.pathologyId).toBeNull();
    expect(seen.state.customDistribution).toEqual({
      proteina: { min: 25, max: 30 },
      gordura_total: { max: 15 },
      carboidrato: { min: 65 },
    });
    expect(screen.getByLabelText('Carboidrato mínimo (%)')).toHaveProperty('value', '65');
    expect(
      screen.getByText('Proteína 25–30% · Gordura até 15% · Carboidrato a partir de 65%'),
    ).toBeTruthy();
  });
});

describe('other parameters', () => {
  it('days keep digits only, at most three, within 1 … 365', async () => {
    const { user, seen } = setup();
    const days = screen.getByLabelText('Número de dias') as HTMLInputElement;
    const cases: [string, string][] = [
      ['30', '30'],
      ['400', '365'],
      ['0', '1'],
      ['1a5', '15'],
      ['', ''],
    ];
    for (const [typed, kept] of cases) {
      await user.clear(days);
      if (typed) await user.type(days, typed);
      expect(seen.state.daysText, typed).toBe(kept);
    }
  });

  it('the water rule switches its field and starts it from the species default', async () => {
    const { user, seen } = setup({ patient: { species: 'gato' }, weightKg: 4 });
    await user.selectOptions(screen.getByLabelText('Cálculo da água'), 'kcal');
    expect(seen.state).toMatchObject({ waterRule: 'kcal', waterMlPerKcalText: '1,3' });
    expect(screen.getByLabelText('ml de água por kcal da dieta')).toHaveProperty('value', '1,3');
    expect(screen.queryByLabelText('Fator hídrico (ml por kg por dia)')).toBeNull();
  });

  it('a saved text is appended after a blank line', async () => {
    const guidance: GuidanceState = {
      loading: false,
      templates: [
        { id: 'g1', name: 'Transição', body: 'Misture aos poucos durante 7 dias.' },
        { id: 'g2', name: 'Higiene', body: 'Lave as mãos.' },
      ],
    };
    const { user, seen } = setup({ guidance, state: { notes: 'Dividir em 2 refeições.\n' } });
    const chooser = screen.getByLabelText('Inserir orientação salva');
    await user.selectOptions(chooser, 'g1');
    expect(seen.state.notes).toBe('Dividir em 2 refeições.\n\nMisture aos poucos durante 7 dias.');
    await user.selectOptions(chooser, 'g2');
    expect(seen.state.notes).toBe(
      'Dividir em 2 refeições.\n\nMisture aos poucos durante 7 dias.\n\nLave as mãos.',
    );
    expect((chooser as HTMLSelectElement).value).toBe('');
  });

  it('without saved texts the tip shows; without the right to edit everything is disabled', () => {
    setup({ canEdit: false });
    expect(screen.getByText(/Dica: em Clínica → "Orientações salvas"/)).toBeTruthy();
    for (const name of [
      'Como calcular a meta de energia',
      'Número de dias',
      'Orientações ao tutor',
    ]) {
      expect((screen.getByLabelText(name) as HTMLInputElement).matches(':disabled'), name).toBe(
        true,
      );
    }
    expect(
      (
        screen.getByRole('button', {
          name: 'Calcular pela situação do paciente',
        }) as HTMLButtonElement
      ).matches(':disabled'),
    ).toBe(true);
    expect(screen.getByLabelText('Exigências nutricionais')).toHaveProperty(
      'value',
      'FEDIAF cão adulto',
    );
  });
});
