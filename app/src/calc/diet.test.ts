// Diet formulation through the facade over the real WebAssembly engine: the
// live path gives the JSON dispatcher's answers to the bit, refusals keep
// their messages, and the facade passes only arguments the engine declares.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { callEngine } from './engine';
import { composeMenuJson } from './diet';
import {
  CalculationInputError,
  PatientMismatchError,
  composeMenu,
  dropCompositions,
  loadCompositions,
  loadEngine,
  loadFoodIndex,
  searchFoods,
  type MenuComposition,
} from './index';

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, 'generated/engine.wasm')),
  });
});

const codes = () =>
  (callEngine('nutrientCatalogue', {}) as { nutrients: { code: string }[] }).nutrients.map(
    (n) => n.code,
  );

function foods() {
  const full: Record<string, number> = {};
  codes().forEach((code, n) => (full[code] = 0.1 * (n % 17) + 1 / 3));
  return {
    full: { id: 'full', per100g: full },
    dry: {
      id: 'dry',
      per100g: { proteina: 80.7, gordura_total: 9.1, calcio: 1234.5, fibra_total: 3 },
    },
    diff: {
      id: 'diff',
      per100g: {
        umidade: 70.3,
        proteina: 21.9,
        gordura_total: 12.2,
        fibra_total: 0.4,
        fosforo: NaN,
      },
    },
    carb: {
      id: 'carb',
      per100g: {
        umidade: 12,
        proteina: 7.3,
        gordura_total: 1.1,
        carboidrato: 77.9,
        fibra_total: 2.2,
        fibra_soluvel: 0.3,
      },
    },
    empty: { id: 'empty', per100g: {} },
  };
}

const menus: [string, [string, number][], 'padrao' | 'modificado'][] = [
  [
    'mixed',
    [
      ['full', 123.4],
      ['dry', 50],
      ['diff', 200.25],
      ['carb', 33.3],
    ],
    'modificado',
  ],
  [
    'missing, zero and repeated',
    [
      ['full', 10],
      ['gone', 5],
      ['dry', 0],
      ['empty', 20],
      ['gone', 1],
      ['dry', 7],
    ],
    'padrao',
  ],
  ['no moisture', [['dry', 100]], 'padrao'],
  ['only missing', [['gone', 100]], 'modificado'],
  ['empty', [], 'modificado'],
  [
    'tiny and huge',
    [
      ['diff', 1e-3],
      ['carb', 1e6],
    ],
    'padrao',
  ],
];

/** Every field, maps expanded, so that toEqual compares numbers with Object.is. */
function plain(c: MenuComposition) {
  const out: Record<string, unknown> = { ...c };
  for (const key of [
    'totals',
    'per1000kcal',
    'dryMatterPercent',
    'per100gAsFed',
    'per100gDryMatter',
  ] as const)
    out[key] = c[key].entries();
  return out;
}

describe('menu composition', () => {
  it('gives the same bits and statuses through the live path and through JSON', () => {
    dropCompositions();
    loadCompositions(foods());
    for (const [name, lines, atwater] of menus) {
      const menu = {
        id: 'm',
        patientId: 'p',
        items: lines.map(([foodId, grams]) => ({ foodId, grams })),
      };
      const live = composeMenu('p', menu, { atwater });
      const json = composeMenuJson('p', menu, { atwater });
      expect(plain(live), name).toEqual(plain(json));
      // Bits, not just values: -0, NaN and the last digit.
      for (const [code, value] of json.totals.entries())
        expect(Object.is(live.totals.get(code), value), `${name} ${code}`).toBe(true);
    }
    const whole = composeMenu('p', {
      id: 'm',
      patientId: 'p',
      items: [{ foodId: 'full', grams: 100 }],
    });
    expect(whole.totals.values.length).toBe(111);
    expect(whole.totals.get('energia')).toBeCloseTo(1 / 3);
    expect(whole.per100gDryMatter.has('umidade')).toBe(false);
  });

  it('keeps the refusals and their texts, and the cases only JSON can answer', () => {
    loadCompositions(foods());
    const menu = (grams: number, patientId = 'p') => ({
      id: 'm',
      patientId,
      items: [
        { foodId: 'dry', grams: 1 },
        { foodId: 'dry', grams },
      ],
    });
    expect(() => composeMenu('p', menu(-1))).toThrow(
      new CalculationInputError('Quantidade inválida para o alimento dry: -1 g.'),
    );
    expect(() => composeMenu('p', menu(NaN))).toThrow(
      'Quantidade inválida para o alimento dry: NaN g.',
    );
    expect(() => composeMenu('p', menu(1, 'q'))).toThrow(PatientMismatchError);
    // A code outside the catalogue travels in the extras.
    loadCompositions([{ id: 'odd', per100g: { codigo_novo: 2, proteina: 1 } }]);
    const odd = composeMenu('p', {
      id: 'm',
      patientId: 'p',
      items: [{ foodId: 'odd', grams: 50 }],
    });
    expect(odd.totals.get('codigo_novo')).toBe(1);
    expect(odd.totals.get('proteina')).toBe(0.5);
    // Inline compositions, and a food loaded after its slot was looked up.
    const inline = composeMenu(
      'p',
      { id: 'm', patientId: 'p', items: [{ foodId: 'x', grams: 10 }] },
      {
        compositions: [{ id: 'x', per100g: { proteina: 10 } }],
      },
    );
    expect(inline.totals.get('proteina')).toBe(1);
    expect(
      composeMenu('p', { patientId: 'p', items: [{ foodId: 'late', grams: 1 }] }).missingFoods,
    ).toEqual(['late']);
    loadCompositions([{ id: 'late', per100g: { proteina: 100 } }]);
    expect(
      composeMenu('p', { patientId: 'p', items: [{ foodId: 'late', grams: 1 }] }).totals.get(
        'proteina',
      ),
    ).toBe(1);
    dropCompositions(['late']);
    expect(
      composeMenu('p', { patientId: 'p', items: [{ foodId: 'late', grams: 1 }] }).missingFoods,
    ).toEqual(['late']);
  });
});

describe('food search', () => {
  it('names live hits as the JSON dispatcher does', () => {
    const rows = [
      { id: 'a', name: 'FRANGO, PEITO, COZIDO', kind: 'alimento' },
      { id: 'b', name: 'ARROZ, BRANCO', kind: 'alimento', food_table: 'taco' },
      { id: 'c', name: 'Frango cozido desfiado', kind: 'alimento' },
      { id: 'd', name: 'Ração frango', kind: 'racao', product_menu_id: 'm1' },
    ];
    for (const lang of ['pt', 'es'] as const) {
      loadFoodIndex('t', rows, { lang });
      for (const query of ['frango coz', 'f', 'fr', 'arroz', 'frango quiabo', '']) {
        const json = callEngine('searchFoods', { indexId: 't', query, listAll: true });
        expect(searchFoods('t', query, { listAll: true }), `${lang} ${query}`).toEqual(json);
      }
    }
    expect(() => searchFoods('t', 'x', { mode: 'errado' as 'exata' })).toThrow('argument "mode"');
    expect(() => searchFoods('nenhum', 'x')).toThrow('Índice de alimentos não carregado: nenhum');
  });
});

describe('declared arguments', () => {
  it('the facade passes only arguments the engine declares', () => {
    const declared = new Map(
      (callEngine('internal.callTables', {}) as { name: string; args: string[] }[]).map((e) => [
        e.name,
        new Set(e.args.map((a) => a.replace(/\?$/, ''))),
      ]),
    );
    let calls = 0;
    for (const file of ['index.ts', 'diet.ts', 'clinical.ts', 'supplement.ts']) {
      const source = readFileSync(resolve(import.meta.dirname, file), 'utf8');
      for (const m of source.matchAll(/callEngine\(\s*'([\w.]+)',\s*\{([^}]*)\}/g)) {
        const [, name, body] = m;
        expect(declared.has(name), `${file}: ${name}`).toBe(true);
        for (const key of body
          .split(',')
          .map((k) => k.trim().split(':')[0].trim())
          .filter(Boolean)) {
          if (key.startsWith('...')) continue;
          expect(declared.get(name)!.has(key), `${file}: ${name}.${key}`).toBe(true);
        }
        calls++;
      }
    }
    expect(calls).toBeGreaterThan(40);
    expect(() => callEngine('composeMenu', { patientId: 'p', atwatr: 'padrao' })).toThrow(
      'Argumento desconhecido: atwatr',
    );
  });
});
