// The result cards rendered in the editor's context with a real EditorApi:
// seed foods, live results from the real engine, what a person reads.
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { menuRatios, type NutrientTable } from '../../../calc';
import { loadEngineFromDisk } from '../../../calc/testing/golden-cases';
import { initLanguage, installTranslations } from '../../../lib/translate';
import { EditorContext, type EditorApi, type EditorChange } from '../editor-model';
import { CompositionCard, compositionRows } from './composition-card';
import { compareWithTarget, comparisonText, EnergyPortionCard } from './energy-card';
import { es } from './es-menu-results';
import { es as nutrients } from '../../es-nutrients';
import { MacronutrientsCard } from './macronutrients-card';
import { RatiosCard } from './ratios-card';
import { fixtureApi, SEED, type Fixture } from './results-fixture';
import { UrinePhCard } from './urine-ph-card';
import { PortionWaterCard } from './water-card';

beforeAll(loadEngineFromDisk);
afterEach(() => {
  cleanup();
  initLanguage('pt');
});

function show(ui: React.ReactNode, api: EditorApi) {
  return render(<EditorContext.Provider value={api}>{ui}</EditorContext.Provider>);
}

const chickenAndRice: Fixture['lines'] = [
  ['frango', '100'],
  ['arroz', '100'],
];
// 100 g of chicken (P 31,47 · G 3,16) and of rice (P 2,52 · G 0,227 · C 26,5), Atwater 4/9/4.
const RECIPE_KCAL = 31.46875 * 4 + 3.16 * 9 + (2.520817 * 4 + 0.227 * 9 + 26.49885 * 4);

describe('energy against the target', () => {
  it.each([
    // [kcal, target, text]
    [1009, 1000, 'kcal · igual à meta ✓'],
    [990, 1000, 'kcal · igual à meta ✓'],
    [1011, 1000, 'kcal · 11 acima da meta (1,1%)'],
    [989, 1000, 'kcal · 11 abaixo da meta (1,1%)'],
    // Small targets: the tolerance never falls below 1 kcal.
    [50.9, 50, 'kcal · igual à meta ✓'],
    [48.5, 50, 'kcal · 2 abaixo da meta (3%)'],
    [1300, 1000, 'kcal · 300 acima da meta (30%)'],
  ])('%s kcal against %s kcal: %s', (kcal, target, text) => {
    expect(comparisonText(compareWithTarget(kcal, target))).toBe(text);
  });

  it('compares the recipe when the day follows the target', () => {
    show(
      <EnergyPortionCard tools={<button type="button">Easy</button>} />,
      fixtureApi({ lines: chickenAndRice, targetKcal: Math.round(RECIPE_KCAL) + 1 }),
    );
    expect(screen.getByText('kcal · igual à meta ✓')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Easy' })).toBeTruthy();
    expect(screen.getByText('Receita: 200 g · 272 kcal')).toBeTruthy();
  });

  it('compares the fixed portion, not the recipe, and says the target stays', () => {
    show(
      <EnergyPortionCard tools={null} />,
      fixtureApi({ lines: chickenAndRice, targetKcal: 400, portionGrams: 200 }),
    );
    // 200 g is the whole recipe: 272,4 kcal, 128 below 400 (31,9 %).
    expect(screen.getByText('kcal · 128 abaixo da meta (32%)')).toBeTruthy();
    expect(
      screen.getByText(/Porção fixa de 200 g por dia \(272 kcal\)\. A meta continua 400 kcal\./),
    ).toBeTruthy();
  });

  it('shows the per-meal chip only with two meals or more', () => {
    const { unmount } = show(
      <EnergyPortionCard tools={null} />,
      fixtureApi({ lines: chickenAndRice, targetKcal: 2 * RECIPE_KCAL, mealsPerDay: 1 }),
    );
    expect(screen.queryByText(/Por refeição/)).toBeNull();
    expect(screen.getByText(/^Por dia:/).textContent).toBe('Por dia: 400 g · 545 kcal');
    unmount();
    show(
      <EnergyPortionCard tools={null} />,
      fixtureApi({ lines: chickenAndRice, targetKcal: 2 * RECIPE_KCAL, mealsPerDay: 2 }),
    );
    expect(screen.getByText(/^Por refeição:/).textContent).toBe('Por refeição: 200 g · 272 kcal');
    expect(screen.getByText(/O dia é a receita × 2/)).toBeTruthy();
  });

  it('without a target says where to give it, and the day is not computed', () => {
    show(<EnergyPortionCard tools={null} />, fixtureApi({ lines: chickenAndRice }));
    expect(screen.getByText('Informe a meta de energia em Parâmetros.')).toBeTruthy();
    expect(screen.getByText(/^Por dia:/).textContent).toBe('Por dia: —');
  });

  it('shows the distribution with its status against a custom target', () => {
    show(
      <EnergyPortionCard tools={null} />,
      fixtureApi({
        lines: chickenAndRice,
        targetKcal: 300,
        customDistribution: {
          proteina: { min: 60 },
          gordura_total: { max: 5 },
          carboidrato: { min: 30, max: 50 },
        },
      }),
    );
    // Of 272,4 kcal: protein 136 kcal = 49,9 % (below 60), fat 30,5 kcal = 11,2 % (above 5).
    expect(screen.getByText('Proteína 49,9% · Abaixo')).toBeTruthy();
    expect(screen.getByText('Gordura 11,2% · Acima')).toBeTruthy();
    expect(screen.getByText('Carboidrato 38,9% · Adequado')).toBeTruthy();
  });
});

describe('water', () => {
  it('by weight without a weight record says so and shows no figure', () => {
    show(
      <PortionWaterCard />,
      fixtureApi({
        lines: chickenAndRice,
        targetKcal: 2 * RECIPE_KCAL,
        weightKg: null,
        waterRule: 'peso',
      }),
    );
    expect(screen.getByText(/O paciente não tem peso registrado/)).toBeTruthy();
    // The 1 kg stand-in would give 60 ml: no water figure at all.
    expect(screen.queryByText(/ml\/dia/)).toBeNull();
    expect(screen.queryByText(/Oferecer/)).toBeNull();
  });

  it('by weight with a record offers the need minus the day food water', () => {
    show(
      <PortionWaterCard />,
      fixtureApi({
        lines: chickenAndRice,
        targetKcal: 2 * RECIPE_KCAL,
        weightKg: 8,
        waterRule: 'peso',
      }),
    );
    // 8 kg × 60 = 480 ml; the day (2 × recipe) brings 2 × (65,57 + 69,11) = 269 ml.
    expect(screen.getByText('480 ml/dia')).toBeTruthy();
    expect(screen.getByText('a porção do dia traz 269 ml')).toBeTruthy();
    expect(screen.getByText('a receita inteira traz 135 ml')).toBeTruthy();
    expect(screen.getByText('Oferecer 211 ml de água por dia')).toBeTruthy();
    expect(screen.getByText('400 g por dia')).toBeTruthy();
    expect(screen.getByText('200 g por refeição')).toBeTruthy();
  });

  it('by calories uses the day energy, and the worked sum adds up', () => {
    show(
      <PortionWaterCard />,
      fixtureApi({
        lines: [['frango', '100']],
        targetKcal: 200,
        weightKg: null,
        waterRule: 'kcal',
      }),
    );
    // 200 kcal × 1,5 ml: the rule by calories needs no weight.
    expect(screen.getByText('300 ml/dia')).toBeTruthy();
    expect(
      screen.getByText(
        'Conta (Atwater padrão): proteína 31,5 g × 4 + gordura 3,2 g × 9 + carboidrato 0,0 g × 4 = 154 kcal',
      ),
    ).toBeTruthy();
  });

  it('marks the dry matter when no food has moisture', () => {
    show(<PortionWaterCard />, fixtureApi({ lines: [['oleo', '10']], targetKcal: 90 }));
    expect(screen.getByText('Matéria seca: 10 g (sem dado de umidade)')).toBeTruthy();
  });
});

describe('ratios', () => {
  it('marks the ratios out of range in red with the engine texts', () => {
    const api = fixtureApi({ lines: [['frango', '100']], targetKcal: 154 });
    show(<RatiosCard />, api);
    const engine = menuRatios(api.live.composition!.totals, 'cao', 'adulto');
    // Chicken alone: Ca 6,4 mg for P 224 mg, far below 1:1.
    const caP = screen.getByText('Ca:P').closest('li')!;
    expect(caP.className).toContain('ratio-out');
    expect(within(caP).getByText(engine[0].text)).toBeTruthy();
    expect(within(caP).getByText(engine[0].outOfRange!)).toBeTruthy();
    expect(within(caP).getByText(engine[0].range!.text)).toBeTruthy();
    // Zn:Cu 0,947 / 0,0177 = 53,6, above 16.
    expect(screen.getByText('Zn:Cu').closest('li')!.className).toContain('ratio-out');
    // No DHA in the recipe: no EPA:DHA, and the hint says what to add.
    const epa = screen.getByText('EPA:DHA').closest('li')!;
    expect(epa.className).not.toContain('ratio-out');
    expect(within(epa).getByText(engine[4].hint!, { exact: false })).toBeTruthy();
    expect(screen.getByText('do cardápio inteiro')).toBeTruthy();
  });

  it('a failure of its own computation shows in the card, the others still render', () => {
    const api = fixtureApi({ lines: [['frango', '100']], targetKcal: 154 });
    Object.assign(api.live.profile!, { lifeStage: 'idoso' });
    show(
      <>
        <RatiosCard />
        <PortionWaterCard />
      </>,
      api,
    );
    const ratios = screen.getByRole('heading', { name: 'Relações' }).closest('section')!;
    expect(within(ratios).getByRole('alert').textContent).not.toBe('');
    expect(screen.getByRole('heading', { name: 'Porção, densidade e água' })).toBeTruthy();
  });

  it('shows where the supplementation moves a ratio', () => {
    const table = {
      rows: [{ code: 'calcio', supplementPerDay: 300 }],
    } as unknown as NutrientTable;
    show(
      <RatiosCard />,
      fixtureApi({ lines: [['frango', '100']], targetKcal: 154, nutrientTable: table }),
    );
    expect(screen.getByText('cardápio → com a suplementação')).toBeTruthy();
    // Day = recipe (154,3 of 154 kcal): (6,44 + 300) : 224,4 = 1,37.
    expect(screen.getByText(/→ 1,37 : 1/)).toBeTruthy();
  });
});

describe('urine pH', () => {
  it('names the nutrients without data', () => {
    show(<UrinePhCard />, fixtureApi({ lines: chickenAndRice, species: 'gato', targetKcal: 281 }));
    expect(screen.getByRole('heading', { name: 'pH urinário previsto' })).toBeTruthy();
    expect(
      screen.getByText(/^Sem dado de .*Metionina, Cistina nos alimentos do cardápio\.$/),
    ).toBeTruthy();
  });

  it('without moisture data says the dry matter is missing', () => {
    show(<UrinePhCard />, fixtureApi({ lines: [['oleo', '10']], targetKcal: 90 }));
    expect(
      screen.getByText('Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.'),
    ).toBeTruthy();
  });
});

describe('macronutrients', () => {
  it('offers the disease suggestion and writes it as the custom target', async () => {
    const changes: EditorChange[] = [];
    show(
      <MacronutrientsCard />,
      fixtureApi({ lines: chickenAndRice, species: 'gato', diseases: ['gato_drc_2'] }, changes),
    );
    expect(screen.getByText(/Alvo:/).parentElement!.textContent).toContain('nenhum');
    await userEvent.click(screen.getByRole('button', { name: 'Usar a sugestão como alvo' }));
    expect(changes).toEqual([
      {
        customDistribution: {
          proteina: { min: 40, max: 50 },
          gordura_total: { min: 40, max: 40 },
          carboidrato: { min: 10, max: 15 },
        },
        pathologyId: null,
      },
    ]);
  });

  it('"Mudar o alvo" focuses the distribution target of Parâmetros', async () => {
    show(
      <>
        <MacronutrientsCard />
        <label>
          Distribuição calórica alvo
          <select>
            <option>Nenhuma</option>
          </select>
        </label>
      </>,
      fixtureApi({ lines: chickenAndRice }),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Mudar o alvo (ou informar o seu)' }));
    expect(document.activeElement).toBe(screen.getByLabelText('Distribuição calórica alvo'));
  });

  it('names the suggestion the live results already judged against', () => {
    const api = fixtureApi({ lines: chickenAndRice, species: 'cao' });
    const suggestion = {
      code: 'cao_linfangiectasia',
      name: 'Linfangiectasia',
      distribution: { proteina: { min: 25, max: 30 }, gordura_total: { max: 15 }, carboidrato: {} },
    };
    Object.assign(api.live.distribution!, { targetSource: 'sugestao', suggestion });
    show(<MacronutrientsCard />, api);
    expect(screen.getByText(/Linfangiectasia/)).toBeTruthy();
    expect(screen.getByText(/Gordura alvo ≤ 15%/)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Usar a sugestão como alvo' })).toBeTruthy();
  });

  it('an assistant sees the suggestion but cannot apply it', () => {
    show(
      <MacronutrientsCard />,
      fixtureApi({
        lines: chickenAndRice,
        species: 'gato',
        diseases: ['gato_drc_2'],
        canEdit: false,
      }),
    );
    expect(screen.getByText(/DRC IRIS 2/)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Usar a sugestão como alvo' })).toBeNull();
  });

  it('the calories view closes at 100% and the dry matter view marks foods without moisture', async () => {
    show(
      <MacronutrientsCard />,
      fixtureApi({
        lines: [
          ['frango', '100'],
          ['oleo', '10'],
        ],
        targetKcal: 500,
      }),
    );
    await userEvent.click(screen.getByRole('tab', { name: '% das calorias' }));
    const total = screen.getByRole('row', { name: /^Total/ });
    expect(within(total).getByText('100%')).toBeTruthy();
    await userEvent.click(screen.getByRole('tab', { name: 'Matéria seca' }));
    expect(screen.getByText(/≈ Sem umidade cadastrada: Óleo, de soja\./)).toBeTruthy();
  });
});

describe('full composition', () => {
  it('for a dog taurine closes the non-essential amino acids', () => {
    const dog = compositionRows('cao').map((n) => n.code);
    const cat = compositionRows('gato').map((n) => n.code);
    expect(dog.indexOf('taurina')).toBe(dog.indexOf('ornitina') + 1);
    expect(cat.indexOf('taurina')).toBe(cat.indexOf('valina') + 1);
    expect(dog).not.toContain('energia');
    expect(dog).toHaveLength(110);
  });

  // Role queries over a 110-row table are slow in jsdom: read the rows directly.
  const rowOf = (name: string) =>
    [...document.querySelectorAll('tbody tr')].find((tr) =>
      tr.querySelector('th')?.textContent?.startsWith(`${name} (`),
    );
  const cells = (tr: Element | undefined) =>
    [...tr!.querySelectorAll('td')].map((c) => c.textContent);
  const groupHeadings = () =>
    [...document.querySelectorAll('.composition-group-row th')].map((th) => th.textContent);
  const columnHeaders = () =>
    [...document.querySelectorAll('thead th')].map((th) => th.textContent);

  it('lists nutrients with data by group; the switches show the rest and one basis', async () => {
    show(<CompositionCard />, fixtureApi({ lines: chickenAndRice, targetKcal: 2 * RECIPE_KCAL }));
    expect(groupHeadings()).toEqual([
      'Geral',
      'Lipídios',
      'Carboidratos',
      'Fibras',
      'Minerais',
      'Vitaminas',
      'Ômegas',
    ]);
    expect(rowOf('Taurina')).toBeUndefined();
    // Calcium: recipe 6,44 + 3,54 = 9,98 mg; the day is twice the recipe; dry
    // matter 65,3 g; 272,4 kcal.
    expect(cells(rowOf('Cálcio'))).toEqual(['9,98', '20,0', '4,99', '15,3', '36,6']);
    // Moisture has no dry-matter value.
    expect(cells(rowOf('Umidade'))[3]).toBe('—');
    // Rice has no vitamin A registered, chicken has: the total is a minimum.
    expect(rowOf('≈ Vitamina A')).toBeDefined();
    expect(rowOf('≈ Cálcio')).toBeUndefined();

    await userEvent.click(screen.getByLabelText('Mostrar os sem dado'));
    expect(cells(rowOf('Taurina'))[0]).toBe('—');

    await userEvent.click(screen.getByLabelText('Matéria seca'));
    expect(columnHeaders()).not.toContain('Por 100 g MN');
    expect(columnHeaders()).toContain('Por 100 g MS');

    await userEvent.selectOptions(screen.getByLabelText('Grupo de nutrientes'), 'vitaminas');
    expect(groupHeadings()).toEqual([]);
    expect(rowOf('≈ Vitamina A')).toBeDefined();
    expect(rowOf('Cálcio')).toBeUndefined();
  });

  it('says when a group has no nutrient with data', async () => {
    show(<CompositionCard />, fixtureApi({ lines: [['oleo', '10']], targetKcal: 90 }));
    await userEvent.selectOptions(screen.getByLabelText('Grupo de nutrientes'), 'aminoacidos');
    expect(screen.getByText('Nenhum nutriente com dado neste grupo.')).toBeTruthy();
    expect(
      screen.getByText('Matéria seca: sem dado de umidade nos alimentos.', { exact: false }),
    ).toBeTruthy();
  });
});

describe('in Spanish', () => {
  it('the cards speak Spanish, engine texts included', () => {
    installTranslations([nutrients, es]);
    initLanguage('es');
    const api = fixtureApi({
      lines: [['frango', '100']],
      targetKcal: 154,
      weightKg: null,
    });
    show(
      <>
        <EnergyPortionCard tools={null} />
        <PortionWaterCard />
        <RatiosCard />
      </>,
      api,
    );
    expect(screen.getByRole('heading', { name: 'Energía y porción' })).toBeTruthy();
    expect(screen.getByText('kcal · igual a la meta ✓')).toBeTruthy();
    expect(screen.getByText(/El paciente no tiene peso registrado/)).toBeTruthy();
    expect(screen.getAllByText('Fuera del rango de 1:1 a 2:1.').length).toBeGreaterThan(0);
    expect(screen.getByText(/Ningún alimento del menú tiene Omega 3 DHA/)).toBeTruthy();
    expect(SEED.frango.name).toBe(api.data.foods.get(SEED.frango.id)!.name);
  });
});
