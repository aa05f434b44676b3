// The supplementation panels inside a real editor: the real engine computes
// the menu, its nutrient table and the solver's answer; changes go through
// update() as on the screen. The quantity change of a food line belongs to the
// recipe panel, so here it is a plain change of the food's first line.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngineFromDisk } from '../../../calc/testing/golden-cases';
import { installTranslations, initLanguage } from '../../../lib/translate';
import { useEditor } from '../editor-model';
import type { NutrientTableRow } from '../../../calc';
import { es } from './es-menu-supplement';
import { es as nutrients } from '../../es-nutrients';
import { engineText } from './engine-texts';
import { OneNutrientPanel } from './one-nutrient-panel';
import { SeveralNutrientsPanel } from './several-nutrients-panel';
import { copyPercentages } from './supplement-api';
import { useSupplementExtensions } from './use-supplement';
import { formulaOf } from './supplement-model';
import { unsettledDoses } from './dose-cell';
import {
  EditorFixture,
  editorData,
  initialState,
  line,
  type FixtureHandle,
} from './testing/editor-fixture';

const deltas: [string, number][] = [];
vi.mock('../recipe/food-delta', () => ({
  useFoodDelta: () => {
    const { update } = useEditor();
    return (foodId: string, delta: number) => {
      deltas.push([foodId, delta]);
      update((s) => {
        const i = s.lines.findIndex((l) => l.foodId === foodId);
        const lines = [...s.lines];
        lines[i] = { ...lines[i], gramsText: String(Number(lines[i].gramsText) + delta) };
        return { lines };
      });
      return Promise.resolve(true);
    };
  },
}));

beforeAll(loadEngineFromDisk);
afterEach(() => {
  cleanup();
  deltas.length = 0;
  initLanguage('pt');
});

const newHandle = (): FixtureHandle => ({ state: undefined!, live: undefined!, notices: [] });
const calcium = (h: FixtureHandle) => h.live.nutrientTable!.rows.find((r) => r.code === 'calcio')!;

describe('one-nutrient panel', () => {
  it('proposes the richest food and the grams; applying brings calcium to its target', async () => {
    const h = newHandle();
    const close = vi.fn();
    render(
      <EditorFixture
        initial={initialState([line('frango', 300), line('arroz', 200), line('carbonato', 0.1)])}
        handle={h}
      >
        <OneNutrientPanel code="calcio" fixed onClose={close} />
      </EditorFixture>,
    );
    const before = calcium(h);
    expect(before.status).toBe('abaixo');
    // The richest food of the menu is offered first.
    expect(
      (screen.getByLabelText('Alimento para ajustar') as HTMLSelectElement).selectedOptions[0]
        .textContent,
    ).toBe('Carbonato de cálcio — 40.000 mg/100 g');
    const result = document.querySelector('.supplement-result')!;
    expect(result.textContent).toMatch(
      /^Acrescente \d+,\d+ g de Carbonato de cálcio: o Cálcio fica em/,
    );
    await userEvent.click(
      within(result as HTMLElement).getByRole('button', { name: 'Aplicar no cardápio' }),
    );
    expect(deltas).toHaveLength(1);
    expect(deltas[0][0]).toBe('carbonato');
    expect(deltas[0][1]).toBeGreaterThan(0);
    expect(close).toHaveBeenCalled();
    // The minimum is the target (no percentage): reached within 1e-6 of a day's amount.
    const after = calcium(h);
    expect(Math.abs(after.menuPerDay! - after.minPerDay!)).toBeLessThan(1e-6 * after.minPerDay!);
  });

  it('a menu above the target takes grams off, spread over the food lines it has', () => {
    const h = newHandle();
    render(
      <EditorFixture
        initial={initialState([line('frango', 300), line('carbonato', 1), line('carbonato', 2)])}
        handle={h}
      >
        <OneNutrientPanel code="calcio" fixed onClose={() => undefined} />
      </EditorFixture>,
    );
    const text = document.querySelector('.supplement-result')!.textContent!;
    // Both lines together hold 3 g: the removal is more than the first line and still fits.
    const m = /^Tire (\d+,\d+) g de Carbonato de cálcio \(fica com (\d+,\d+) g\)/.exec(text);
    expect(m).not.toBeNull();
    const take = Number(m![1].replace(',', '.'));
    const left = Number(m![2].replace(',', '.'));
    expect(take).toBeGreaterThan(1);
    expect(take + left).toBeCloseTo(3, 1);
  });

  it('a menu without energy shows the refusal, never "Acrescente 0 g"', () => {
    const h = newHandle();
    render(
      <EditorFixture initial={initialState([line('carbonato', 1), line('frango', 0)])} handle={h}>
        <OneNutrientPanel code="calcio" onClose={() => undefined} />
      </EditorFixture>,
    );
    expect(document.querySelector('.supplement-result')).toBeNull();
    expect(screen.getByRole('status').textContent).toBe('Não dá O cardápio não tem energia.');
    expect(screen.queryByRole('button', { name: 'Aplicar no cardápio' })).toBeNull();
  });

  it('a mineral supplement adjusted by another mineral is warned about', async () => {
    const h = newHandle();
    render(
      <EditorFixture
        initial={initialState([line('frango', 300), line('arroz', 200), line('carbonato', 0.5)])}
        handle={h}
      >
        <OneNutrientPanel code="zinco" onClose={() => undefined} />
      </EditorFixture>,
    );
    await userEvent.selectOptions(screen.getByLabelText('Alimento para ajustar'), 'carbonato');
    expect(screen.getByText(/^Suplemento mineral: calcule a quantidade pelo cálcio/)).toBeTruthy();
    // The carbonate has no zinc: the solver says so instead of a quantity.
    expect(screen.getByText('Este alimento não tem dado desse nutriente.')).toBeTruthy();
  });
});

describe('several-nutrients panel', () => {
  it('ranks the foods, previews every target and applies the chosen quantity', async () => {
    const h = newHandle();
    render(
      <EditorFixture
        initial={initialState([line('frango', 300), line('arroz', 200), line('carbonato', 0.1)])}
        handle={h}
      >
        <SeveralNutrientsPanel codes={['calcio', 'fosforo']} onClose={() => undefined} />
      </EditorFixture>,
    );
    const table = screen.getByRole('table');
    const rows = within(table).getAllByRole('row').slice(1) as HTMLTableRowElement[];
    expect(rows.map((r) => r.cells[0].textContent)).toEqual(['Cálcio (mg)', 'Fósforo (mg)']);
    // Calcium is the recommended nutrient for a mineral supplement and ends on its target.
    expect(
      (screen.getByLabelText('Quantidade sugerida pelo') as HTMLSelectElement).selectedOptions[0]
        .textContent,
    ).toBe('Cálcio (recomendado para suplemento mineral)');
    expect(rows[0].cells[7].textContent).toBe('Na meta');
    await userEvent.click(screen.getByRole('button', { name: 'Aplicar no cardápio' }));
    expect(deltas[0][0]).toBe('carbonato');
    const after = calcium(h);
    expect(Math.abs(after.menuPerDay! - after.minPerDay!)).toBeLessThan(1e-6 * after.minPerDay!);
  });

  it('says what is missing instead of an empty panel', () => {
    const h = newHandle();
    render(
      <EditorFixture initial={initialState([line('frango', 300)])} handle={h}>
        <SeveralNutrientsPanel codes={['fibra_total']} onClose={() => undefined} />
      </EditorFixture>,
    );
    expect(
      screen.getByText('Nenhum nutriente deste grupo tem mínimo na tabela de exigências.'),
    ).toBeTruthy();
  });
});

function DoseCells({ code }: { code: string }) {
  const ext = useSupplementExtensions();
  const { live } = useEditor();
  const row = live.nutrientTable!.rows.find((r: NutrientTableRow) => r.code === code)!;
  return (
    <>
      <div data-testid="dose">{ext.supplementCell!(row)}</div>
      <div data-testid="use">{ext.useCell!(row)}</div>
      <div data-testid="ratios">{ext.ratiosLine}</div>
    </>
  );
}

describe('dose field', () => {
  const setup = () => {
    const h = newHandle();
    render(
      <EditorFixture initial={initialState([line('frango', 300), line('arroz', 200)])} handle={h}>
        <DoseCells code="calcio" />
      </EditorFixture>,
    );
    return { h, input: screen.getByLabelText('Dose de Cálcio por dia (mg)') as HTMLInputElement };
  };

  it('shows the computed dose as placeholder and reads typed doses the safe way', async () => {
    const { h, input } = setup();
    expect(input.placeholder).toMatch(/^\d/);
    await userEvent.type(input, '0.500');
    expect(h.state.supplementPcts.doses).toEqual({ calcio: '0.500' });
    expect(screen.getByText('Lido como 0,5.')).toBeTruthy();
    expect(h.state.dirty).toBe(true);
    // Letters never get in; "usar a calculada" clears the typed dose.
    await userEvent.type(input, 'mg');
    expect(input.value).toBe('0.500');
    await userEvent.click(screen.getByRole('button', { name: 'usar a calculada' }));
    expect(h.state.supplementPcts.doses).toBeUndefined();
  });

  it('asks which value "1.000" means before using it', async () => {
    const { h, input } = setup();
    await userEvent.type(input, '1.000');
    expect(screen.getByText('Lido como 1. Para 1000, digite sem o ponto.')).toBeTruthy();
    expect(screen.getByText('Qual dose?')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: '1.000' }));
    expect(h.state.supplementPcts.doses).toEqual({ calcio: '1000' });
    expect(screen.queryByText('Qual dose?')).toBeNull();
  });

  it('an unsettled dose keeps the formula from being prescribed', async () => {
    const { h, input } = setup();
    const unsettled = () => {
      const built = formulaOf(h.state, editorData(), h.live, {});
      return built && 'formula' in built ? unsettledDoses(built.formula) : null;
    };
    expect(unsettled()).toEqual([]);
    await userEvent.type(input, '1.000');
    expect(unsettled()).toEqual(['Cálcio']);
    await userEvent.clear(input);
    await userEvent.type(input, '1,5');
    expect(unsettled()).toEqual([]);
    const built = formulaOf(h.state, editorData(), h.live, {});
    const item = built && 'formula' in built ? built.formula.items[0] : undefined;
    // A dose typed as "1,5" replaces the computed amount in the prescription item.
    expect(item).toMatchObject({
      name: 'Cálcio (elementar, manipulado)',
      quantity: 1.5,
      unit: 'mg',
    });
  });

  it('marks a dose above the maximum on the row', async () => {
    const { input } = setup();
    await userEvent.type(input, '100000');
    expect(screen.getByRole('note').textContent).toMatch(/^passa do máximo \(/);
    // The ratios line follows the typed dose: Ca:P before → after.
    expect(screen.getByTestId('ratios').textContent).toMatch(/Ca:P [\d,]+ → [\d,]+/);
  });

  it('"Usar" takes the row out of the formula', async () => {
    setup();
    const box = within(screen.getByTestId('use')).getByRole('checkbox') as HTMLInputElement;
    expect(box.checked).toBe(true);
    await userEvent.click(box);
    expect(box.checked).toBe(false);
  });
});

describe('percentages and Spanish', () => {
  it('copying percentages replaces them and keeps the doses', () => {
    expect(
      copyPercentages(
        { all: '10', groups: { minerais: '5' }, doses: { calcio: '1,5' }, equimolar: true },
        { nutrients: { zinco: '+20' }, fiberDm: '4', doses: { zinco: '9' } },
      ),
    ).toEqual({
      nutrients: { zinco: '+20' },
      fiberDm: '4',
      doses: { calcio: '1,5' },
      equimolar: true,
    });
  });

  it('the one-nutrient panel speaks Spanish on a Spanish page', () => {
    installTranslations([nutrients, es]);
    initLanguage('es');
    render(
      <EditorFixture
        initial={initialState([line('frango', 300), line('arroz', 200), line('carbonato', 0.1)])}
        handle={newHandle()}
      >
        <OneNutrientPanel code="calcio" fixed onClose={() => undefined} />
      </EditorFixture>,
    );
    expect(document.querySelector('.supplement-result')!.textContent).toMatch(
      /^Agregue \d+,\d+ g de Carbonato de cálcio: el Calcio queda en [\d.,]+ mg por día\./,
    );
    expect(screen.getByRole('button', { name: 'Aplicar en el menú' })).toBeTruthy();
  });

  it('engine answers show in Spanish on a Spanish page, composed ones too', () => {
    installTranslations([nutrients, es]);
    initLanguage('es');
    act(() => undefined);
    expect(engineText('O cardápio não tem energia.')).toBe('El menú no tiene energía.');
    expect(engineText('Lido como 1. Para 1000, digite sem o ponto.')).toBe(
      'Leído como 1. Para 1000, escriba sin el punto.',
    );
    expect(engineText('Faltam 3 nutrientes: montar a fórmula ↓')).toBe(
      'Faltan 3 nutrientes: armar la fórmula ↓',
    );
    expect(
      engineText(
        'Suplemento mineral: calcule a quantidade pelo cálcio, que é o elemento principal dele. Ajustar pelo Zinco muda também todos os outros minerais e pode desajustar a dieta.',
      ),
    ).toMatch(/^Suplemento mineral: calcule la cantidad .* Ajustar por el Zinc cambia/);
    expect(engineText('Cálcio (elementar, manipulado)')).toBe('Calcio (elemental, magistral)');
    // An unknown text stays as it is.
    expect(engineText('Texto qualquer')).toBe('Texto qualquer');
  });
});
