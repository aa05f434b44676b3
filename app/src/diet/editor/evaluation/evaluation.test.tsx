// The evaluation card and the full nutrient table inside a real editor
// context: the engine computes the live results from the state the cards
// write, as the screen does, over two foods and a small requirement table.
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useMemo, useState } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  composeMenu,
  loadCompositions,
  menuAdequacy,
  mergeGuidelines,
  readPercentage,
  type NutrientPercentages,
  type NutrientTableRow,
  type PatientProfile,
  type RequirementTable,
} from '../../../calc';
import { loadEngineFromDisk } from '../../../calc/testing/golden-cases';
import {
  EditorContext,
  type EditorApi,
  type EditorChange,
  type EditorData,
  type EditorState,
  type LiveResults,
} from '../editor-model';
import { EvaluationCard } from './evaluation-card';
import { withPercentage } from './evaluation-model';
import type { NutrientTableExtensions } from './extensions';
import { NutrientTableCard } from './nutrient-table-card';

beforeAll(async () => {
  await loadEngineFromDisk();
  loadCompositions([
    {
      id: 'frango',
      per100g: {
        umidade: 70,
        proteina: 25,
        gordura_total: 5,
        carboidrato: 0,
        calcio: 15,
        fosforo: 200,
        sodio: 70,
        ferro: 1,
        potassio: 250,
      },
    },
    {
      id: 'arroz',
      per100g: {
        umidade: 70,
        proteina: 2.5,
        gordura_total: 0.2,
        carboidrato: 28,
        fibra_total: 1.5,
        calcio: 4,
        fosforo: 30,
        sodio: 1,
        ferro: 0.2,
      },
    },
    // A calcium source without energy: lifts calcium alone.
    { id: 'calcario', per100g: { calcio: 36000 } },
    // Without moisture: the fibre target in dry matter cannot be computed.
    { id: 'seco', per100g: { proteina: 10, carboidrato: 70, fibra_total: 5, calcio: 20 } },
  ]);
});
afterEach(cleanup);
beforeEach(() => localStorage.clear());

const DAY_KCAL = 2000;
const PATIENT = 'paciente-1';
// Per 1000 kcal; sodium's minimum is 100 mg per day at 2000 kcal.
const TABLE: RequirementTable = {
  id: 'tabela',
  name: 'Tabela de teste',
  per1000kcal: {
    proteina: { min: 45 },
    calcio: { min: 1000, max: 6000 },
    fosforo: { min: 750, max: 4000 },
    sodio: { min: 50 },
    potassio: { min: 1000 },
    ferro: { min: 8, max: 20 },
    vit_a: { min: 1500 },
    lisina: { min: 1000 },
  },
};
const PROFILE = {
  id: PATIENT,
  species: 'cao',
  lifeStage: 'adulto',
  currentWeightKg: 10,
} as PatientProfile;

function initialState(lines: [string, number][], diseaseApplied: string[] = []): EditorState {
  return {
    name: 'Cardápio',
    lines: lines.map(([foodId, grams], i) => ({
      key: `k${i}`,
      foodId,
      gramsText: String(grams),
      priceText: '',
      percentText: '',
    })),
    energy: {
      mode: 'manual',
      factorText: '',
      basis: 'atual',
      targetWeightText: '',
      targetText: '',
    },
    atwater: 'modificado',
    mealsPerDay: 2,
    daysText: '',
    notes: '',
    pathologyId: null,
    protocol: null,
    customDistribution: null,
    requirementProfileId: TABLE.id,
    waterRule: 'peso',
    waterMlPerKgText: '',
    waterMlPerKcalText: '',
    portionGrams: null,
    recipeAsDay: false,
    diseaseApplied,
    supplementPcts: {},
    percentMode: false,
    showPrices: false,
    dirty: false,
    savedAt: null,
  };
}

/** The typed percentages as the engine takes them; unreadable texts are left out. */
function percentages(state: EditorState): NutrientPercentages {
  const read = (text?: string) => (text ? readPercentage({ text }) : null);
  const map = (r?: Record<string, string>) => {
    const out: Record<string, number> = {};
    for (const [k, v] of Object.entries(r ?? {})) {
      const n = read(v);
      if (n !== null) out[k] = n;
    }
    return out;
  };
  const p = state.supplementPcts;
  const out: NutrientPercentages = { groups: map(p.groups), nutrients: map(p.nutrients) };
  const all = read(p.all);
  if (all !== null) out.all = all;
  const fiber = read(p.fiberDm);
  if (fiber !== null) out.fiberDryMatter = fiber;
  return out;
}

function computeLive(state: EditorState, diseases: string[]): LiveResults {
  const grams = state.lines.map((l) => Number(l.gramsText));
  const menu = {
    id: 'm',
    patientId: PATIENT,
    items: state.lines.map((l, i) => ({ foodId: l.foodId, grams: grams[i] })),
  };
  const merged = mergeGuidelines(PATIENT, 'cao', TABLE, diseases, {
    applied: state.diseaseApplied,
  });
  const base = { profile: PROFILE, hasWeight: true, grams, merged, dayKcal: DAY_KCAL };
  try {
    const a = menuAdequacy(PATIENT, menu, merged.profile, {
      changes: merged.changes,
      dayKcal: DAY_KCAL,
      nutrientTable: { percentages: percentages(state) },
    });
    return {
      ...base,
      composition: a.composition,
      evaluation: a.evaluation,
      nutrientTable: a.table,
    };
  } catch (error) {
    const a = menuAdequacy(PATIENT, menu, merged.profile, {
      changes: merged.changes,
      dayKcal: DAY_KCAL,
    });
    return {
      ...base,
      composition: a.composition,
      evaluation: a.evaluation,
      nutrientTableError: (error as Error).message,
    };
  }
}

interface Setup {
  lines?: [string, number][];
  diseases?: string[];
  applied?: string[];
  canEdit?: boolean;
  extensions?: NutrientTableExtensions;
}

/** Renders both cards over a state that update() really changes; returns probes. */
function renderEditor(setup: Setup = {}) {
  const probe = { state: undefined as unknown as EditorState, updates: 0 };
  const onOpenTable = vi.fn();
  const diseases = setup.diseases ?? [];
  const data = {
    clinicId: 'c',
    userId: 'u',
    canEdit: setup.canEdit ?? true,
    patient: { id: PATIENT, diseases },
    requirementTable: TABLE,
  } as unknown as EditorData;
  function Screen() {
    const [state, setState] = useState(() =>
      initialState(
        setup.lines ?? [
          ['frango', 200],
          ['arroz', 150],
        ],
        setup.applied,
      ),
    );
    const live = useMemo(() => computeLive(state, diseases), [state]);
    probe.state = state;
    const api: EditorApi = {
      state,
      data,
      live,
      update(change: EditorChange) {
        probe.updates++;
        setState((s) => ({
          ...s,
          ...(typeof change === 'function' ? change(s) : change),
          dirty: true,
        }));
      },
      notify: vi.fn(),
      ensureFoods: async () => {},
      saveIfDirty: async () => true,
    };
    return (
      <EditorContext.Provider value={api}>
        <EvaluationCard onOpenTable={onOpenTable} />
        <NutrientTableCard extensions={setup.extensions ?? {}} />
      </EditorContext.Provider>
    );
  }
  render(<Screen />);
  return { probe, onOpenTable, user: userEvent.setup() };
}

const evaluationCard = () =>
  screen.getByRole('heading', { name: 'Avaliação nutricional' }).closest('section') as HTMLElement;
const nutrientTable = () => document.getElementById('tabela-nutrientes') as HTMLElement;

/** The cells of a nutrient's row in a card, as text. */
function rowCells(root: HTMLElement, name: string): string[] {
  const header = within(root)
    .getAllByRole('rowheader')
    .find((h) => h.textContent?.startsWith(name));
  if (!header) throw new Error(`no row ${name}`);
  return [...(header.closest('tr') as HTMLElement).children].map((c) => c.textContent ?? '');
}

describe('the evaluation card', () => {
  it('shows per day by default and per 1000 kcal on request, with the same statuses', async () => {
    const { user } = renderEditor();
    const card = evaluationCard();
    const perDay = rowCells(card, 'Cálcio');
    expect(within(card).getByRole('button', { name: 'Por dia (2.000 kcal)' })).toHaveProperty(
      'ariaPressed',
      'true',
    );
    await user.click(within(card).getByRole('button', { name: 'Por 1.000 kcal' }));
    expect(localStorage.getItem('zv.evalBasis')).toBe('mil');
    const perThousand = rowCells(card, 'Cálcio');
    // Min and max: 2000 → 1000 and 12.000 → 6000 (D / 1000 = 2).
    expect(perDay.slice(2, 4)).toEqual(['2.000', '12.000']);
    expect(perThousand.slice(2, 4)).toEqual(['1.000', '6.000']);
    const read = (s: string) => Number(s.replace(/\./g, '').replace(',', '.'));
    expect(read(perDay[1])).toBeCloseTo(read(perThousand[1]) * 2, 0);
    // The status is the same; the gap scales, and "Por dia" keeps the day's gap.
    expect(perDay[4]).toMatch(/^Faltam /);
    expect(perThousand[4]).toMatch(/^Faltam /);
    expect(perThousand[5]).toBe(`falta ${perDay[4].replace('Faltam ', '')}`);
    expect(rowCells(card, 'Vitamina A')[4]).toBe('Sem dado');
    // The choice outlives the card.
    cleanup();
    renderEditor();
    expect(within(evaluationCard()).getByRole('button', { name: 'Por 1.000 kcal' })).toHaveProperty(
      'ariaPressed',
      'true',
    );
  });

  it('"Usar" puts a disease change in force and "voltar à tabela" takes it back', async () => {
    const { user, probe } = renderEditor({ diseases: ['cao_drc_2'] });
    const card = evaluationCard();
    expect(
      within(card).getByText(/Sugestões das diretrizes para IRIS 2 em 6 nutrientes/),
    ).toBeTruthy();
    expect(within(card).getByText('0 em uso.')).toBeTruthy();
    // Not in use: the table's minimum holds, and the chip suggests the guideline's per day.
    expect(rowCells(card, 'Cálcio')[0]).toContain('sugestão IRIS 2: 2.500 a 12.000 mg');
    expect(rowCells(card, 'Cálcio')[2]).toBe('2.000');
    await user.click(within(card).getByRole('button', { name: 'Usar: Cálcio' }));
    expect(probe.state.diseaseApplied).toEqual(['calcio']);
    expect(probe.state.dirty).toBe(true);
    expect(rowCells(card, 'Cálcio')[2]).toBe('2.500');
    expect(within(card).getByText('1 em uso.')).toBeTruthy();
    await user.click(within(card).getByRole('button', { name: 'voltar à tabela: Cálcio' }));
    expect(probe.state.diseaseApplied).toEqual([]);
    expect(rowCells(card, 'Cálcio')[2]).toBe('2.000');
    await user.click(within(card).getByRole('button', { name: 'Usar todas as sugestões' }));
    expect(probe.state.diseaseApplied).toHaveLength(6);
    await user.click(within(card).getByRole('button', { name: 'Voltar todas à tabela' }));
    expect(probe.state.diseaseApplied).toEqual([]);
  });

  it('marks a nutrient that meets the table but not the disease target as optional', () => {
    // About 1100 mg of calcium per 1000 kcal: above the table's 1000, below IRIS 2's 1250.
    renderEditor({
      lines: [
        ['frango', 200],
        ['arroz', 150],
        ['calcario', 1.2],
      ],
      diseases: ['cao_drc_2'],
      applied: ['calcio'],
    });
    const card = evaluationCard();
    expect(within(card).getByText('1 abaixo da meta otimizada')).toBeTruthy();
    const situation = within(card)
      .getByText('atende o mínimo')
      .closest('.eval-status') as HTMLElement;
    expect(situation.textContent).toMatch(/falta [\d.,]+ mg p\/ a meta de IRIS 2/);
    expect(situation.title).toMatch(
      /^Atende o mínimo da exigência \(2\.000 mg\)\. A meta otimizada para IRIS 2 é 2\.500 mg: faltam [\d.,]+ mg para chegar nela\. Suplementar é opcional\.$/,
    );
    expect(within(nutrientTable()).getByText('atende o mínimo')).toBeTruthy();
  });

  it('counts what is off per group, filters, and opens the full table', async () => {
    const { user, onOpenTable } = renderEditor();
    const card = evaluationCard();
    const filters = within(card).getByRole('group', { name: 'Grupo' });
    const labels = within(filters)
      .getAllByRole('button')
      .map((b) => b.textContent);
    // Off: calcium, phosphorus? potassium, iron… counted by the engine's statuses below.
    const table = nutrientTable();
    const off = (group: RegExp) =>
      within(table)
        .getAllByRole('row')
        .filter((r) => r.className.includes('st-below') || r.className.includes('st-above'))
        .filter((r) => group.test(r.textContent ?? '')).length;
    const minerals = off(/Cálcio|Fósforo|Sódio|Potássio|Ferro/);
    expect(labels).toContain(`Minerais (${minerals})`);
    expect(labels).toContain('Vitaminas (0)');
    await user.click(within(filters).getByRole('button', { name: /^Vitaminas/ }));
    const names = within(card)
      .getAllByRole('rowheader')
      .map((h) => h.textContent);
    expect(names.some((n) => n?.startsWith('Vitamina A'))).toBe(true);
    expect(names.some((n) => n?.startsWith('Cálcio'))).toBe(false);
    // The fibre of the rice shows without requirement under Geral.
    await user.click(within(filters).getByRole('button', { name: /^Geral/ }));
    expect(rowCells(card, 'Fibra total')[4]).toBe('Sem exigência');
    await user.click(within(card).getByText('Fibra total'));
    expect(onOpenTable).toHaveBeenLastCalledWith('fibra_total');
    await user.click(
      within(card).getByRole('button', { name: 'Ir para a tabela completa: % e suplementação ↓' }),
    );
    expect(onOpenTable).toHaveBeenLastCalledWith();
  });
});

describe('the full nutrient table', () => {
  it('+50 % on a minimum of 100 per day sets a target of 150; the stepper moves by 10', async () => {
    const { user, probe } = renderEditor();
    const table = nutrientTable();
    expect(rowCells(table, 'Sódio')[2]).toBe('100');
    await user.type(within(table).getByRole('textbox', { name: '%: Sódio' }), '+50');
    expect(probe.state.supplementPcts.nutrients).toEqual({ sodio: '+50' });
    expect(rowCells(table, 'Sódio')[7]).toBe('150');
    // The stepper starts from the percentage in force: the row's own.
    await user.click(within(table).getByRole('button', { name: 'Mais 10%: Sódio' }));
    expect(probe.state.supplementPcts.nutrients?.sodio).toBe('60');
    expect(rowCells(table, 'Sódio')[7]).toBe('160');
    // Without its own, the stepper starts from the group's.
    await user.type(within(table).getByRole('textbox', { name: '% do grupo: Minerais' }), '20');
    expect(within(table).getByRole('textbox', { name: '%: Cálcio' })).toHaveProperty(
      'placeholder',
      '20',
    );
    await user.click(within(table).getByRole('button', { name: 'Menos 10%: Cálcio' }));
    expect(probe.state.supplementPcts.nutrients?.calcio).toBe('10');
    expect(rowCells(table, 'Cálcio')[7]).toBe('2.200');
  });

  it('lists and ignores an out-of-range percentage; the other rows keep theirs', async () => {
    const { user } = renderEditor();
    const table = nutrientTable();
    await user.type(within(table).getByRole('textbox', { name: '%: Ferro' }), '6000');
    await user.type(within(table).getByRole('textbox', { name: '%: Sódio' }), '50');
    expect(
      within(table).getByText(/por isso não foi usada: Ferro \(6000%\)\. Corrija o valor/),
    ).toBeTruthy();
    expect(within(table).getByRole('textbox', { name: '%: Ferro' })).toHaveProperty(
      'ariaInvalid',
      'true',
    );
    // Iron keeps its minimum as target; sodium takes its +50.
    expect(rowCells(table, 'Ferro')[7]).toBe('16');
    expect(rowCells(table, 'Sódio')[7]).toBe('150');
  });

  it('warns when a target passes the maximum', async () => {
    const { user } = renderEditor();
    const table = nutrientTable();
    await user.type(within(table).getByRole('textbox', { name: '%: Ferro' }), '200');
    expect(rowCells(table, 'Ferro')[7]).toBe('48acima do máximo (40)');
    expect(
      within(table).getByText(
        /a meta passa do máximo \(limite legal\/nutricional da FEDIAF\): Ferro 48 mg \(máx\. 40\)/,
      ),
    ).toBeTruthy();
  });

  it('writes only when the saved form changes: "0" for all and blanks are left out', async () => {
    const { user, probe } = renderEditor();
    const all = within(nutrientTable()).getByRole('textbox', { name: '% para todos' });
    await user.type(all, '0');
    expect(probe.updates).toBe(0);
    expect(all).toHaveProperty('value', '0');
    await user.type(all, '5');
    expect(probe.state.supplementPcts).toEqual({ all: '05' });
    await user.clear(all);
    expect(probe.state.supplementPcts).toEqual({});
    expect(withPercentage({ nutrients: { sodio: '10' } }, 'nutrients', ' 10 ', 'sodio')).toBeNull();
  });

  it('selects with a click, adds with Shift, and adjusts the selected rows in table order', async () => {
    const onAdjustSelected = vi.fn();
    const { user } = renderEditor({ extensions: { onAdjustSelected } });
    const table = nutrientTable();
    const cell = (name: string) =>
      within(table)
        .getAllByRole('rowheader')
        .find((h) => h.textContent?.startsWith(name)) as HTMLElement;
    await user.click(cell('Sódio'));
    expect(within(table).getByText('1 selecionado')).toBeTruthy();
    await user.keyboard('{Shift>}');
    await user.click(cell('Cálcio'));
    await user.keyboard('{/Shift}');
    expect(within(table).getByText('2 selecionados')).toBeTruthy();
    await user.click(within(table).getByRole('button', { name: 'Ajustar com um alimento' }));
    expect(onAdjustSelected).toHaveBeenCalledWith(['calcio', 'sodio']);
    // A plain click selects only that row; a second click clears it.
    await user.click(cell('Sódio'));
    expect(within(table).getByText('1 selecionado')).toBeTruthy();
    await user.click(cell('Sódio'));
    expect(within(table).queryByText(/selecionad/)).toBeNull();
    // The header box takes every visible row with a minimum (8 in the table).
    await user.click(within(table).getByRole('checkbox', { name: 'Selecionar todos com mínimo' }));
    expect(within(table).getByText('8 selecionados')).toBeTruthy();
    await user.click(within(table).getByRole('button', { name: 'Limpar seleção' }));
    expect(within(table).queryByText(/selecionad/)).toBeNull();
  });

  it('sets the fibre target in % of dry matter; without moisture the table says why', async () => {
    const { user } = renderEditor();
    const table = nutrientTable();
    const composition = composeMenu(PATIENT, {
      id: 'm',
      patientId: PATIENT,
      items: [
        { foodId: 'frango', grams: 200 },
        { foodId: 'arroz', grams: 150 },
      ],
    });
    await user.type(within(table).getByRole('textbox', { name: 'Fibra total: % MS' }), '10');
    const dryPerDay = (composition.dryMatterGrams * DAY_KCAL) / composition.energyKcal;
    const target = rowCells(table, 'Fibra total')[7];
    expect(Number(target.replace(/\./g, '').replace(',', '.'))).toBeCloseTo(dryPerDay * 0.1, 0);
    expect(rowCells(table, 'Fibra total')[4]).toMatch(/% MS$/);
    cleanup();

    const second = renderEditor({ lines: [['seco', 100]] });
    await second.user.type(
      within(nutrientTable()).getByRole('textbox', { name: 'Fibra total: % MS' }),
      '10',
    );
    expect(within(nutrientTable()).getByRole('status').textContent).toBe(
      'Sem dado de umidade nos alimentos: não dá para calcular a fibra na matéria seca.',
    );
  });

  it('shows the supplement and use cells of the extensions, and stays read-only for an assistant', async () => {
    const supplementCell = vi.fn((row: NutrientTableRow) => <span key={row.code}>dose</span>);
    renderEditor({
      canEdit: false,
      diseases: ['cao_drc_2'],
      extensions: { supplementCell, useCell: () => <span>usar?</span> },
    });
    const table = nutrientTable();
    // Calcium is below its minimum: the extension draws its cell.
    expect(rowCells(table, 'Cálcio')[8]).toBe('dose');
    expect(supplementCell.mock.calls.some(([row]) => row.code === 'calcio')).toBe(true);
    expect(rowCells(table, 'Proteína')[8]).toBe('0 (já chega)');
    expect(rowCells(table, 'Vitamina A')[8]).toBe('—');
    expect(rowCells(table, 'Cálcio')[9]).toBe('usar?');
    expect(within(table).getByRole('textbox', { name: '%: Cálcio' })).toHaveProperty(
      'readOnly',
      true,
    );
    expect(within(table).getByRole('button', { name: 'Mais 10%: Cálcio' })).toHaveProperty(
      'disabled',
      true,
    );
    expect(within(evaluationCard()).queryByRole('button', { name: 'Usar: Cálcio' })).toBeNull();
    expect(within(table).queryByRole('button', { name: 'Usar todas as sugestões' })).toBeNull();
  });
});
