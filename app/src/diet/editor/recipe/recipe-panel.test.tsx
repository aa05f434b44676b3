// The recipe panel and its tools inside a real editor model: the real
// engine, seed foods with their compositions, and live results recomputed on
// every change. What is checked is what the user sees and what the panel
// wrote through update().
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngineFromDisk } from '../../../calc/testing/golden-cases';
import { parseDecimal } from '../../../lib/decimal-entry';
import { initLanguage, installTranslations } from '../../../lib/translate';
import { es } from './es-menu-recipe';
import type { EditorData, EditorFood, EditorState } from '../editor-model';
import { useFoodDelta } from './food-delta';
import { DailyPortionButton, EasyButton, RoundButton } from './quantity-tools';
import { RecipePanel } from './recipe-panel';
import {
  editorData,
  editorHarness,
  editorState,
  line,
  loadFoods,
  restrictionsOf,
  seedFoodNames,
} from './testing/editor-fixture';

vi.setConfig({ testTimeout: 20000 });

const SEED = {
  frango: 'Frango, peito, sem pele, cozido',
  arroz: 'Arroz, tipo 1, cozido',
  cenoura: 'Cenoura, cozida',
  oleo: 'Óleo, de soja',
  ovo: 'Ovo, de galinha, inteiro, cozido/10minutos',
};
let food: Record<'frango' | 'arroz' | 'cenoura' | 'oleo' | 'ovo' | 'ovos' | 'sup', EditorFood>;

beforeAll(async () => {
  await loadEngineFromDisk();
  const foods = loadFoods(Object.values(SEED), [
    {
      id: 'clinic-ovos',
      name: 'OVOS COZIDOS',
      per100g: { proteina: 13, gordura_total: 9.5, carboidrato: 0.6 },
    },
    // 200 kcal per 100 g with 4 / 9 / 4: 5 g is 10 kcal.
    {
      id: 'clinic-sup',
      name: 'SUPLEMENTO PROTEICO',
      kind: 'suplemento',
      per100g: { proteina: 50 },
    },
  ]);
  const byName = (n: string) => foods.find((f) => f.name === n)!;
  food = {
    frango: byName(SEED.frango),
    arroz: byName(SEED.arroz),
    cenoura: byName(SEED.cenoura),
    oleo: byName(SEED.oleo),
    ovo: byName(SEED.ovo),
    ovos: byName('OVOS COZIDOS'),
    sup: byName('SUPLEMENTO PROTEICO'),
  };
});
beforeEach(() => {
  localStorage.clear();
  // The seed foods are of the TACO table; the picker shows every table.
  localStorage.setItem('zv-tabela-alimentos', 'todas');
});
afterEach(cleanup);

function mount(
  state: Partial<EditorState>,
  data: Partial<EditorData> = {},
  children = <RecipePanel />,
) {
  const { wrap, mounted } = editorHarness(
    editorState(state),
    editorData(Object.values(food), data),
  );
  render(wrap(children));
  return mounted;
}

const picker = () => screen.getByRole('combobox', { name: 'Adicionar alimento' });
const gramsOfState = (s: EditorState) => s.lines.map((l) => parseDecimal(l.gramsText));
const foodsOfState = (s: EditorState) => s.lines.map((l) => l.foodId);
const kcal = (f: EditorFood, g: number) =>
  ((f.per100g.proteina ?? 0) * 4 +
    (f.per100g.gordura_total ?? 0) * 9 +
    (f.per100g.carboidrato ?? 0) * 4) *
  (g / 100);

describe('adding a food', () => {
  it('typing and Enter adds the first hit at the top with 0 g and focuses its grams', async () => {
    const user = userEvent.setup();
    const mounted = mount({ lines: [line(food.arroz.id, '100')] });
    await user.type(picker(), 'frango peito sem pele');
    const options = within(screen.getByRole('listbox')).getAllByRole('option');
    expect(options[0].textContent).toContain(food.frango.displayName);
    await user.keyboard('{Enter}');
    expect(foodsOfState(mounted.state())).toEqual([food.frango.id, food.arroz.id]);
    expect(mounted.state().lines[0]!.gramsText).toBe('0');
    expect(mounted.state().dirty).toBe(true);
    const grams = screen.getByRole('textbox', { name: `Gramas de ${food.frango.displayName}` });
    expect(document.activeElement).toBe(grams);
    expect((picker() as HTMLInputElement).value).toBe('');
    // The new line asks for its quantity until it has one.
    await user.keyboard('80');
    expect(gramsOfState(mounted.state())).toEqual([80, 100]);
  });

  it('a short query lists nothing; nothing found says so; Escape closes', async () => {
    const user = userEvent.setup();
    mount({});
    const box = picker();
    await user.type(box, 'f');
    expect(screen.queryByRole('listbox')).toBeNull();
    await user.type(box, 'xqzw');
    expect(screen.getByText('Nenhum alimento encontrado.')).toBeTruthy();
    await user.clear(box);
    await user.type(box, 'arroz');
    expect(screen.getByRole('listbox')).toBeTruthy();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('shows at most 80 results of a long list, and heads approximate results', async () => {
    const user = userEvent.setup();
    const all = [...new Set(seedFoodNames())];
    loadFoods(all, [], 'recipe-panel-all');
    mount({}, { foodIndexId: 'recipe-panel-all' });
    await user.type(picker(), 'cozido');
    expect(within(screen.getByRole('listbox')).getAllByRole('option')).toHaveLength(80);
    expect(
      screen.getByText(/^Mostrando 80 de \d+\. Digite mais uma palavra para achar mais rápido/),
    ).toBeTruthy();
    await user.clear(picker());
    await user.type(picker(), 'frango xyzw');
    expect(
      screen.getByText('Nenhum alimento tem todas essas palavras. Os mais parecidos:'),
    ).toBeTruthy();
    expect(within(screen.getByRole('listbox')).getAllByRole('option')[0]!.textContent).toMatch(
      /frango/i,
    );
  });

  it('the search mode is remembered on this computer', async () => {
    const user = userEvent.setup();
    mount({});
    await user.selectOptions(screen.getByRole('combobox', { name: 'Busca' }), 'comeca');
    expect(localStorage.getItem('zv-busca')).toBe('comeca');
    await user.type(screen.getByRole('combobox', { name: 'Adicionar alimento' }), 'peito');
    // "Frango, peito…" contains "peito" but does not begin with it.
    expect(screen.getByText('Nenhum alimento encontrado.')).toBeTruthy();
  });
});

describe('food restrictions ("ovo")', () => {
  const restrictions = () => restrictionsOf('ovo');

  it('lists what the patient must not eat while no recipe food hits it', () => {
    mount({ lines: [line(food.arroz.id, '100')] }, { restrictions: restrictions() });
    expect(screen.getByText('Não pode comer:').parentElement?.textContent).toContain(
      'Não pode comer: ovo',
    );
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('tags "OVOS COZIDOS" as restricted, asks before adding, and marks the line', async () => {
    const user = userEvent.setup();
    const mounted = mount(
      { lines: [line(food.arroz.id, '100')] },
      { restrictions: restrictions() },
    );
    await user.type(picker(), 'ovos cozidos');
    const hit = within(screen.getByRole('listbox'))
      .getAllByRole('option')
      .find((o) => o.textContent?.includes('OVOS COZIDOS'))!;
    expect(hit.textContent).toContain('Restrito');
    await user.click(hit);
    expect(
      screen.getByText(
        'OVOS COZIDOS está nas restrições alimentares de Rex (ovo). Adicionar mesmo assim?',
      ),
    ).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(foodsOfState(mounted.state())).toEqual([food.arroz.id]);

    await user.click(hit);
    await user.click(screen.getByRole('button', { name: 'Confirmar' }));
    expect(foodsOfState(mounted.state())).toEqual([food.ovos.id, food.arroz.id]);
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toContain('Atenção: restrição alimentar de Rex');
    expect(alert.textContent).toContain('OVOS COZIDOS (não pode: ovo)');
    expect(screen.getByText('Restrição do paciente: ovo')).toBeTruthy();
  });

  it('a food that does not hit the restriction is neither tagged nor asked about', async () => {
    const user = userEvent.setup();
    const mounted = mount({}, { restrictions: restrictions() });
    await user.type(picker(), 'arroz tipo 1');
    const options = within(screen.getByRole('listbox')).getAllByRole('option');
    expect(options[0].textContent).not.toContain('Restrito');
    await user.keyboard('{Enter}');
    expect(foodsOfState(mounted.state())).toEqual([food.arroz.id]);
  });
});

describe('percentages', () => {
  it('50 and 30 (sum 80) ask first and become 62,5 / 37,5 of a day that meets the target', async () => {
    const user = userEvent.setup();
    const mounted = mount({
      lines: [line(food.frango.id, '100'), line(food.arroz.id, '300')],
      energy: { ...editorState().energy, targetText: '650' },
    });
    await user.click(screen.getByRole('button', { name: '%' }));
    expect(mounted.state().lines.map((l) => l.percentText)).toEqual(['25', '75']);
    expect(screen.getByText(/Total: 100%/).textContent).toContain('✓');
    const frango = screen.getByRole('textbox', {
      name: `Porcentagem de ${food.frango.displayName}`,
    });
    const arroz = screen.getByRole('textbox', { name: `Porcentagem de ${food.arroz.displayName}` });
    await user.clear(frango);
    await user.type(frango, '50');
    await user.clear(arroz);
    await user.type(arroz, '30');
    expect(screen.getByText(/Total: 80%/).textContent).toContain('faltam 20%');

    await user.click(screen.getByRole('button', { name: 'Calcular as gramas' }));
    expect(screen.getByText(/As porcentagens somam 80%, não 100%/)).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Confirmar' }));
    const s = mounted.state();
    const [g1, g2] = gramsOfState(s) as number[];
    expect(g1! / (g1! + g2!)).toBeCloseTo(0.625, 3);
    expect(kcal(food.frango, g1!) + kcal(food.arroz, g2!)).toBeCloseTo(650, 0);
    expect(s.percentMode).toBe(false);
    expect(s.recipeAsDay).toBe(true);
    expect(s.portionGrams).toBeCloseTo(g1! + g2!, 2);
    expect(mounted.notices.at(-1)!.message).toMatch(/^Gramas calculadas: .* 650 kcal por dia/);
  });

  it('without a target it refuses and keeps the percentages', async () => {
    const user = userEvent.setup();
    const mounted = mount({ lines: [line(food.frango.id, '100')] });
    await user.click(screen.getByRole('button', { name: '%' }));
    await user.click(screen.getByRole('button', { name: 'Calcular as gramas' }));
    expect(mounted.notices.at(-1)).toEqual({
      message: 'Informe a meta de energia em Parâmetros para calcular as gramas.',
      tone: 'error',
    });
    expect(mounted.state().percentMode).toBe(true);
  });
});

describe('quantity tools', () => {
  it('Easy holds a 10 kcal supplement and scales the rest by (600 − 10) / (E − 10)', async () => {
    const user = userEvent.setup();
    const mounted = mount(
      {
        lines: [line(food.frango.id, '120'), line(food.arroz.id, '150'), line(food.sup.id, '5')],
        energy: { ...editorState().energy, targetText: '600' },
      },
      {},
      <EasyButton />,
    );
    const recipe = kcal(food.frango, 120) + kcal(food.arroz, 150) + kcal(food.sup, 5);
    const factor = (600 - 10) / (recipe - 10);
    await user.click(screen.getByRole('button', { name: 'Easy' }));
    const [g1, g2, g3] = gramsOfState(mounted.state()) as number[];
    expect(g3).toBe(5);
    expect(g1).toBeCloseTo(120 * factor, 2);
    expect(g2).toBeCloseTo(150 * factor, 2);
    expect(mounted.state().recipeAsDay).toBe(true);
    expect(mounted.notices.at(-1)!.message).toBe(
      'Alimentos ajustados na mesma proporção para 600 kcal por dia; os suplementos ficaram com a mesma quantidade. A receita passa a ser a quantidade do dia.',
    );
  });

  it('Easy without a target says what is missing and changes nothing', async () => {
    const user = userEvent.setup();
    const mounted = mount({ lines: [line(food.frango.id, '120')] }, {}, <EasyButton />);
    await user.click(screen.getByRole('button', { name: 'Easy' }));
    expect(mounted.notices).toEqual([
      { message: 'Informe a meta de energia em Parâmetros para ajustar.', tone: 'error' },
    ]);
    expect(mounted.state().dirty).toBe(false);
  });

  it('Arredondar: 12,34 → 12 and 3,456 → 3,5; the oil is left alone until chosen, and the choice is kept', async () => {
    const user = userEvent.setup();
    const mounted = mount(
      {
        lines: [
          line(food.frango.id, '12,34'),
          line(food.arroz.id, '3,456'),
          line(food.oleo.id, '0,1234'),
        ],
      },
      {},
      <RoundButton />,
    );
    await user.click(screen.getByRole('button', { name: 'Arredondar' }));
    expect(gramsOfState(mounted.state())).toEqual([12, 3.5, 0.1234]);
    expect(mounted.notices.at(-1)!.message).toMatch(
      /^Quantidades arredondadas: a receita é a porção do dia \(15,62 g, .* kcal\)\. É isso que sai na impressão\.$/,
    );

    await user.click(screen.getByRole('button', { name: 'arredonda 2 de 3 · escolher' }));
    await user.click(screen.getByRole('checkbox', { name: food.oleo.displayName }));
    expect(JSON.parse(localStorage.getItem('zv-arredondar-menu-1')!)).toEqual({
      [food.oleo.id]: true,
    });
    expect(screen.getByRole('button', { name: 'arredonda todos · escolher' })).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Arredondar' }));
    expect(gramsOfState(mounted.state())).toEqual([12, 3.5, 0.12]);
  });

  it('Porção diária fixes a portion and clears it; the recipe link makes the recipe the day', async () => {
    const user = userEvent.setup();
    const mounted = mount(
      {
        lines: [line(food.frango.id, '300'), line(food.arroz.id, '100')],
        energy: { ...editorState().energy, targetText: '600' },
      },
      {},
      <DailyPortionButton />,
    );
    await user.click(screen.getByRole('button', { name: /Porção diária/ }));
    const field = screen.getByRole('textbox', { name: 'Porção diária' });
    await user.type(field, '350{Enter}');
    expect(mounted.state().portionGrams).toBe(350);
    expect(mounted.state().recipeAsDay).toBe(false);
    expect(mounted.notices.at(-1)!.message).toMatch(
      /^Porção fixa de 350 g por dia \(.* kcal\)\. A meta continua 600 kcal\.$/,
    );

    await user.click(
      screen.getByRole('button', { name: 'Usar a receita (400 g) como porção do dia' }),
    );
    expect(mounted.state()).toMatchObject({ portionGrams: 400, recipeAsDay: true });

    await user.click(screen.getByRole('button', { name: /Porção diária/ }));
    await user.clear(screen.getByRole('textbox', { name: 'Porção diária' }));
    await user.keyboard('{Enter}');
    expect(mounted.state()).toMatchObject({ portionGrams: null, recipeAsDay: false });
    expect(mounted.notices.at(-1)!.message).toBe(
      'A porção diária voltou a ser ajustada à meta de energia.',
    );
  });

  it('Receita de 1 kg keeps the proportions and turns the recipe-as-day flag off', async () => {
    const user = userEvent.setup();
    const mounted = mount({
      lines: [line(food.frango.id, '300'), line(food.arroz.id, '100')],
      recipeAsDay: true,
      portionGrams: 400,
    });
    await user.click(screen.getByRole('button', { name: 'Receita de 1 kg' }));
    expect(gramsOfState(mounted.state())).toEqual([750, 250]);
    expect(mounted.state()).toMatchObject({ recipeAsDay: false, portionGrams: 400 });
  });
});

describe('the lines', () => {
  it('sorting by name and by quantity rewrites the recipe order', async () => {
    const user = userEvent.setup();
    const mounted = mount({
      lines: [line(food.cenoura.id, '50'), line(food.arroz.id, '200'), line(food.frango.id, '100')],
    });
    const byName = () => screen.getByRole('button', { name: /^Alimento/ });
    await user.click(byName());
    expect(foodsOfState(mounted.state())).toEqual([food.arroz.id, food.cenoura.id, food.frango.id]);
    await user.click(byName());
    expect(foodsOfState(mounted.state())).toEqual([food.frango.id, food.cenoura.id, food.arroz.id]);
    await user.click(screen.getByRole('button', { name: /^Receita \(g\)/ }));
    expect(foodsOfState(mounted.state())).toEqual([food.arroz.id, food.frango.id, food.cenoura.id]);
    // The grams go with their food.
    expect(gramsOfState(mounted.state())).toEqual([200, 100, 50]);
  });

  it('↑ ↓ × move and remove; while the recipe is the day the portion follows the total', async () => {
    const user = userEvent.setup();
    const mounted = mount({
      lines: [line(food.frango.id, '100'), line(food.arroz.id, '200')],
      recipeAsDay: true,
      portionGrams: 300,
    });
    await user.click(screen.getByRole('button', { name: `Descer ${food.frango.displayName}` }));
    expect(foodsOfState(mounted.state())).toEqual([food.arroz.id, food.frango.id]);
    const grams = screen.getByRole('textbox', { name: `Gramas de ${food.arroz.displayName}` });
    await user.clear(grams);
    await user.type(grams, '150,5');
    expect(mounted.state().portionGrams).toBe(250.5);
    expect(screen.getByRole('columnheader', { name: 'Por dia (= receita)' })).toBeTruthy();
    await user.click(screen.getByRole('button', { name: `Remover ${food.frango.displayName}` }));
    expect(foodsOfState(mounted.state())).toEqual([food.arroz.id]);
    expect(mounted.state().portionGrams).toBe(150.5);
  });

  it('a line without quantity asks for one; shares, prices and the cost per day and for the days', async () => {
    const user = userEvent.setup();
    mount({
      lines: [
        line(food.frango.id, '300', '4'),
        line(food.arroz.id, '100', '1'),
        line(food.cenoura.id, ''),
      ],
      daysText: '10',
    });
    expect(screen.getByText('Informe a quantidade')).toBeTruthy();
    expect(screen.getByText('75% da receita')).toBeTruthy();
    await user.click(screen.getByRole('checkbox', { name: 'Preços (R$ por 100 g)' }));
    // 300 × 4 / 100 + 100 × 1 / 100 = 13 per recipe (no target, no portion).
    const cost = screen.getByText('Custo:').parentElement!;
    expect(cost.textContent?.replace(/\s/g, ' ')).toBe(
      'Custo: R$ 13,00 por dia (receita) · R$ 130,00 em 10 dias',
    );
  });

  it('read-only: no picker, no tools, quantities shown but not editable', () => {
    mount(
      { lines: [line(food.frango.id, '100')] },
      { canEdit: false },
      <>
        <RecipePanel />
        <EasyButton />
        <RoundButton />
      </>,
    );
    expect(screen.queryByRole('combobox', { name: 'Adicionar alimento' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Easy' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Arredondar' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Receita de 1 kg' })).toBeNull();
    expect(
      (
        screen.getByRole('textbox', {
          name: `Gramas de ${food.frango.displayName}`,
        }) as HTMLInputElement
      ).disabled,
    ).toBe(true);
    expect(screen.queryByRole('button', { name: /^Remover/ })).toBeNull();
  });
});

describe('a change of Δ grams of one food', () => {
  let delta!: (foodId: string, grams: number) => Promise<boolean>;
  function Grab() {
    const change = useFoodDelta();
    const [, force] = useState(0);
    delta = async (id, g) => {
      const done = await change(id, g);
      force((n) => n + 1);
      return done;
    };
    return null;
  }
  const lines = () => [
    line(food.frango.id, '30'),
    line(food.arroz.id, '50'),
    line(food.frango.id, '20'),
  ];

  it("a removal larger than the first line is spread over the food's other lines", async () => {
    const mounted = mount({ lines: lines() }, {}, <Grab />);
    let done = false;
    await act(async () => {
      done = await delta(food.frango.id, -40);
    });
    expect(done).toBe(true);
    expect(gramsOfState(mounted.state())).toEqual([0, 50, 10]);
    expect(mounted.notices.at(-1)!.message).toBe(`Retirados 40 g de ${food.frango.displayName}.`);
  });

  it("a removal larger than all the food's lines is reported as falling short, not as done", async () => {
    const mounted = mount({ lines: lines() }, {}, <Grab />);
    let done = true;
    await act(async () => {
      done = await delta(food.frango.id, -65);
    });
    expect(done).toBe(false);
    expect(gramsOfState(mounted.state())).toEqual([0, 50, 0]);
    const notice = mounted.notices.at(-1)!;
    expect(notice.tone).toBe('error');
    expect(notice.message).toContain('faltaram 15 g');
    expect(notice.message).not.toMatch(/^Retirados/);
  });

  it('an addition goes to the first line; an absent food is appended; a big one asks first', async () => {
    const user = userEvent.setup();
    // The carrot is not loaded yet: the screen would load it on ensureFoods.
    const known = Object.values(food).filter((f) => f.id !== food.cenoura.id);
    const mounted = mount(
      { lines: lines() },
      { foods: new Map(known.map((f) => [f.id, f])) },
      <Grab />,
    );
    await act(async () => {
      await delta(food.frango.id, 12.345);
    });
    expect(gramsOfState(mounted.state())).toEqual([42.35, 50, 20]);
    expect(mounted.notices.at(-1)!.message).toBe(
      `Acrescentados 12,35 g de ${food.frango.displayName}.`,
    );

    let answer!: Promise<boolean>;
    act(() => {
      answer = delta(food.cenoura.id, 400);
    });
    await screen.findByText(
      /^Isso acrescenta 400 g de .*, mais que o dobro da receita inteira \(112,35 g\)/,
    );
    await user.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(await answer).toBe(false);
    expect(mounted.state().lines).toHaveLength(3);

    await act(async () => {
      await delta(food.cenoura.id, 25);
    });
    expect(foodsOfState(mounted.state()).at(-1)).toBe(food.cenoura.id);
    expect(gramsOfState(mounted.state()).at(-1)).toBe(25);
    expect(mounted.notices.at(-1)!.message).toBe(
      `Acrescentados 25 g de ${food.cenoura.displayName}.`,
    );
  });
});

describe('in Spanish', () => {
  beforeEach(() => {
    installTranslations([es]);
    initLanguage('es', 'es');
  });
  afterEach(() => {
    initLanguage('pt', 'pt-BR');
  });

  it("the panel and the tools' refusals read in Spanish", async () => {
    const user = userEvent.setup();
    const mounted = mount(
      { lines: [line(food.arroz.id, '0')] },
      { restrictions: restrictionsOf('ovo') },
      <>
        <RecipePanel />
        <EasyButton />
      </>,
    );
    expect(screen.getByRole('heading', { name: 'Alimentos del menú' })).toBeTruthy();
    expect(screen.getByRole('columnheader', { name: /^Receta \(g\)/ })).toBeTruthy();
    expect(screen.getByText('No puede comer:')).toBeTruthy();
    expect(screen.getByText('Indique la cantidad')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Easy' }));
    expect(mounted.notices.at(-1)!.message).toBe(
      'Indique la meta de energía en Parámetros para ajustar.',
    );
  });
});
