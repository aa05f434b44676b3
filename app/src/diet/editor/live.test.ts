// The live pipeline with the real engine: a recipe becomes its composition,
// portion, day energy, distribution, evaluation and nutrient table; the
// figures equal the engine's documented JSON path; failures land where the
// screen shows them; what stays between keystrokes is kept by identity.
import { beforeAll, describe, expect, it } from 'vitest';
import { mergeGuidelines, type MenuForComputation } from '../../calc';
import { menuAdequacyJson } from '../../calc/clinical';
import { loadEngineFromDisk } from '../../calc/testing/golden-cases';
import type { EditorData, EditorState } from './editor-model';
import { openMenu } from './editor-state';
import { computeLive, newLiveCache } from './live';
import { editorData, itemRows, loadFixtureFoods, menuRow, patientRow } from './testing/fixture';

let data: EditorData;
beforeAll(async () => {
  await loadEngineFromDisk();
  data = editorData({ foods: loadFixtureFoods() });
});

function stateOf(lines: [string, number][], over: Partial<EditorState> = {}): EditorState {
  const { state } = openMenu({
    menu: menuRow(),
    items: itemRows(lines.map(([id, g]) => [id, g, null])),
    profile: null,
    requirementProfileId: 'fx-table',
  });
  return { ...state, ...over };
}

const recipe: [string, number][] = [
  ['fx-frango', 200],
  ['fx-arroz', 300],
  ['fx-oleo', 10],
];

describe('the live results', () => {
  it('composes, scales to the target and evaluates as the documented path does', () => {
    const state = stateOf(recipe);
    const live = computeLive(state, data, newLiveCache());
    expect(live.error).toBeUndefined();
    expect(live.hasWeight).toBe(true);
    expect(live.grams).toEqual([200, 300, 10]);
    // padrão: P (62 + 7.5) × 4 + G (7.2 + 0.6 + 10) × 9 + C 84 × 4
    const energy = 69.5 * 4 + 17.8 * 9 + 84 * 4;
    expect(live.composition!.energyKcal).toBeCloseTo(energy, 9);
    expect(live.targetKcal).toBe(700);
    expect(live.portion!.mode).toBe('meta');
    expect(live.portion!.scale).toBeCloseTo(700 / energy, 12);
    expect(live.dayKcal).toBeCloseTo(700, 9);
    expect(live.distribution!.targetSource).toBe('nenhum');

    const menu: MenuForComputation = {
      id: 'fx-menu',
      patientId: 'fx-patient',
      items: recipe.map(([foodId, grams]) => ({ foodId, grams })),
    };
    const merged = mergeGuidelines('fx-patient', 'cao', data.requirementTable!, [], {
      applied: [],
    });
    const json = menuAdequacyJson('fx-patient', menu, merged.profile, {
      atwater: 'padrao',
      changes: merged.changes,
      dayKcal: live.dayKcal,
      nutrientTable: { partial: live.partialCodes },
    });
    expect(live.evaluation).toEqual(json.evaluation);
    expect(live.nutrientTable).toEqual(json.table);
    // Óleo has no calcium: calcium is partial ("≈").
    expect(live.partialCodes).toContain('calcio');
    const calcium = live.evaluation!.checks.find((c) => c.code === 'calcio')!;
    expect(calcium.status).toBe('abaixo');
  });

  it('without a weight record stands in 1 kg and says so', () => {
    const live = computeLive(stateOf(recipe), { ...data, latestWeight: null }, newLiveCache());
    expect(live.hasWeight).toBe(false);
    expect(live.profile!.currentWeightKg).toBe(1);
    expect(live.evaluation).toBeDefined();
  });

  it('a fixed portion wins over the target; unreadable grams count 0', () => {
    const state = stateOf(recipe, { portionGrams: 250 });
    state.lines = state.lines.map((l, i) => (i === 2 ? { ...l, gramsText: 'dez' } : l));
    const live = computeLive(state, data, newLiveCache());
    expect(live.grams).toEqual([200, 300, 0]);
    expect(live.portion).toMatchObject({ mode: 'fixa', scale: 0.5, gramsPerDay: 250 });
    expect(live.dayKcal).toBeCloseTo(live.composition!.energyKcal / 2, 9);
  });

  it.each([
    // custom first, then the chosen pathology, then the disease suggestion
    [
      {
        customDistribution: { proteina: { min: 10 }, gordura_total: {}, carboidrato: {} },
        pathologyId: 'fx-renal',
      },
      [],
      'personalizado',
    ],
    [{ pathologyId: 'fx-renal' }, ['cao_cardio_leve'], 'patologia'],
    [{}, ['cao_cardio_leve'], 'sugestao'],
    [{}, [], 'nenhum'],
  ] as const)('distribution %o with diseases %o → %s', (over, diseases, source) => {
    const d = { ...data, patient: patientRow({ diseases: [...diseases] }) };
    const live = computeLive(stateOf(recipe, over as Partial<EditorState>), d, newLiveCache());
    expect(live.distribution!.targetSource).toBe(source);
    if (source === 'sugestao') expect(live.distribution!.suggestion!.code).toBe('cao_cardio_leve');
    if (source === 'patologia')
      expect(live.distribution!.shares[0].range).toEqual({ min: 15, max: 20 });
  });

  it('nothing to evaluate without a table; no distribution without energy', () => {
    const noTable = computeLive(
      stateOf(recipe),
      { ...data, requirementTable: null },
      newLiveCache(),
    );
    expect(noTable.composition).toBeDefined();
    expect(noTable.evaluation).toBeUndefined();
    const empty = computeLive(stateOf([['fx-frango', 0]]), data, newLiveCache());
    expect(empty.distribution).toBeUndefined();
    expect(empty.portion).toBeNull();
    expect(empty.nutrientTable).toBeUndefined();
  });

  it('a calculation error replaces the results; a table failure keeps the evaluation', () => {
    const broken = computeLive(stateOf(recipe, { mealsPerDay: 0 }), data, newLiveCache());
    expect(broken.error).toBe('Número de refeições inválido.');
    expect(broken.composition).toBeUndefined();

    // Óleo alone has no moisture: a fibre target on dry matter cannot be computed.
    const oil = stateOf([['fx-oleo', 10]], { supplementPcts: { fiberDm: '5' } });
    const live = computeLive(oil, data, newLiveCache());
    expect(live.error).toBeUndefined();
    expect(live.nutrientTableError).toBe(
      'Sem dado de umidade nos alimentos: não dá para calcular a fibra na matéria seca.',
    );
    expect(live.evaluation).toBeDefined();
    expect(live.nutrientTable).toBeUndefined();
  });

  it('applies the typed percentages and leaves an out-of-range one to the table warning', () => {
    const state = stateOf(recipe, {
      supplementPcts: { all: '40', nutrients: { fosforo: '6000' } },
    });
    const table = computeLive(state, data, newLiveCache()).nutrientTable!;
    const protein = table.rows.find((r) => r.code === 'proteina')!;
    expect(protein.pct).toBe(40);
    expect(protein.targetPerDay).toBeCloseTo(protein.minPerDay! * 1.4, 9);
    expect(table.invalidPercentages.map((i) => i.key)).toEqual(['fosforo']);
  });

  it('compares the rações alone when they are mixed with other foods', () => {
    const mixedState = stateOf([
      ['fx-racao', 100],
      ['fx-frango', 100],
    ]);
    const mixed = computeLive(mixedState, data, newLiveCache());
    // ração 386 kcal, frango 156,4 kcal per 100 g; the day is the 700 kcal target
    expect(mixed.rationOnly!.sharePct).toBeCloseTo((386 / 542.4) * 100, 9);
    expect(mixed.rationOnly!.gramsPerDay).toBeCloseTo((100 * 700) / 386, 9);
    expect(mixed.nutrientTable!.ration).toBeDefined();
    // While typing, the column waits; the rest is the same.
    const typing = computeLive(mixedState, data, newLiveCache(), 'pt', { rationColumn: false });
    expect(typing.nutrientTable!.ration).toBeUndefined();
    expect(typing.evaluation).toEqual(mixed.evaluation);
    const alone = computeLive(stateOf([['fx-racao', 100]]), data, newLiveCache());
    expect(alone.rationOnly).toBeUndefined();
  });

  it('keeps the merged table and percentages across keystrokes', () => {
    const cache = newLiveCache();
    const first = stateOf(recipe, { supplementPcts: { all: '10' } });
    const a = computeLive(first, data, cache);
    const typed = {
      ...first,
      lines: first.lines.map((l, i) => (i === 0 ? { ...l, gramsText: '210' } : l)),
    };
    const b = computeLive(typed, data, cache);
    expect(b.merged).toBe(a.merged);
    expect(b.composition!.totalGrams).toBe(520);
    const applied = computeLive({ ...typed, diseaseApplied: ['calcio'] }, data, cache);
    expect(applied.merged).not.toBe(a.merged);
  });
});
