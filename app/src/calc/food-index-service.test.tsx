// The food index service against a real zelvana-server and the real engine.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, render, waitFor } from '@testing-library/react';
import { SessionProvider, useSession } from '../data/session';
import { useFoodIndex, useFoodTable, type FoodIndexState } from './use-food-index';
import { loadEngine, searchFoods } from './index';
import { signUp, startServer, type RealServer } from '../data/testing/real-server';
import type { Backend } from '../data/client';
import {
  chooseFoodTable,
  entryBasisFactor,
  extendWithFoods,
  foodCompositions,
  foodIndex,
  indexEntry,
  invalidateFood,
  offeredUnits,
  resetFoodData,
  setFoodTable,
  subscribeFoodTable,
  tableCredit,
  tableLabel,
  tableShortLabel,
  unitLabel,
} from './food-index-service';
import { CalculationInputError } from './errors';

// Real sign-ups hash passwords on a shared machine: allow time.
vi.setConfig({ testTimeout: 30000, hookTimeout: 60000 });

let server: RealServer;
let client: Backend;
let clinicId: string;
let otherClinic: string;
const requests: string[] = [];
let failNext: RegExp | null = null;

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, 'generated/engine.wasm')),
  });
  server = await startServer();
  const editor = await signUp(server, ['Clínica A', 'Clínica B'], {
    network: (input, init) => {
      const url = decodeURIComponent(String(input instanceof Request ? input.url : input));
      requests.push(url);
      // Every matching request fails while set: the client may retry reads itself.
      if (failNext && failNext.test(url)) return Promise.reject(new TypeError('Failed to fetch'));
      return fetch(input, init);
    },
  });
  server.grant('food_editor', editor.email);
  // A new sign-in carries the flag.
  await editor.client.auth.signInWithPassword({ email: editor.email, password: editor.password });
  client = editor.client;
  [clinicId, otherClinic] = editor.clinicIds;

  // 1,200 clinic foods sharing three names (ties across page borders), base
  // foods of two tables, a ração, and foods of the user's other clinic.
  const own = Array.from({ length: 1200 }, (_, i) => ({
    clinic_id: clinicId,
    name: ['FRANGO, PEITO, COZIDO', 'ARROZ, BRANCO, COZIDO', 'OVO, COZIDO'][i % 3],
  }));
  const base = [
    { clinic_id: null, name: 'BATATA-DOCE, COZIDA', name_es: 'CAMOTE, COCIDO', food_table: null },
    { clinic_id: null, name: 'BATATA, INGLESA, COZIDA', food_table: 'taco' },
    { clinic_id: null, name: 'RAÇÃO PREMIER ADULTO', kind: 'racao', food_table: 'taco' },
  ];
  const theirs = [{ clinic_id: otherClinic, name: 'FRANGO, COXA, ASSADA' }];
  for (const rows of [own, base, theirs] as { clinic_id: string | null; name: string }[][]) {
    const { error } = await client.from('foods').insert(rows);
    if (error) throw new Error(error.message);
  }
}, 60000);

afterAll(async () => {
  resetFoodData();
  await server?.stop();
});

const count = (pattern: RegExp) => requests.filter((r) => pattern.test(r)).length;

describe('food index', () => {
  it('reads every page ordered by name and id, keeps base foods and this clinic only, and is shared', async () => {
    requests.length = 0;
    const [a, b] = await Promise.all([
      foodIndex(client, clinicId, 'pt'),
      foodIndex(client, clinicId, 'pt'),
    ]);
    expect(a).toBe(b);
    expect(a.size).toBe(1203);
    expect(a.tables).toEqual(['zelvana', 'taco']);
    const reads = requests.filter((r) => r.includes('/rest/v1/foods?'));
    expect(reads).toHaveLength(2);
    expect(reads[0]).toMatch(/order=name\.asc,id\.asc/);
    expect(reads[0]).toMatch(/active=eq\.true/);

    const hits = searchFoods(a.indexId, 'frangos cozidos', { limit: 2000 });
    expect(hits).toHaveLength(400);
    expect(new Set(hits.map((h) => h.id)).size).toBe(400);
    expect(searchFoods(a.indexId, 'coxa assada')).toEqual([]);
    await foodIndex(client, clinicId, 'pt');
    expect(count(/\/rest\/v1\/foods\?/)).toBe(2);
  });

  it('shows Spanish names in the Spanish index and finds foods by both names', async () => {
    const es = await foodIndex(client, clinicId, 'es');
    const [hit] = searchFoods(es.indexId, 'camote');
    expect(hit.displayName).toBe('CAMOTE, COCIDO');
    expect(searchFoods(es.indexId, 'batata doce')[0].id).toBe(hit.id);
    expect(searchFoods(es.indexId, 'frango peito')[0].displayName).toMatch(/^POLLO, PECHUGA/);
  });

  it('a failed load is reported with the backend message and retried on the next request', async () => {
    invalidateFood(clinicId);
    failNext = /\/rest\/v1\/foods\?/;
    await expect(foodIndex(client, clinicId, 'pt')).rejects.toThrow(
      'Sem conexão com o servidor. Verifique a internet.',
    );
    failNext = null;
    expect((await foodIndex(client, clinicId, 'pt')).size).toBe(1203);
  });

  it('an archived food leaves the index after invalidation and comes back, inactive, by id', async () => {
    const { data } = await client
      .from('foods')
      .insert({ clinic_id: clinicId, name: 'CENOURA, CRUA' })
      .select('id')
      .single();
    const id = data!.id;
    invalidateFood(clinicId, id);
    let index = await foodIndex(client, clinicId, 'pt');
    expect(searchFoods(index.indexId, 'cenoura')).toHaveLength(1);
    expect((await client.from('foods').update({ active: false }).eq('id', id)).error).toBeNull();
    invalidateFood(clinicId, id);
    index = await foodIndex(client, clinicId, 'pt');
    expect(indexEntry(index, id)).toBeNull();
    await extendWithFoods(client, index, [id, id]);
    expect(indexEntry(index, id)).toMatchObject({ name: 'CENOURA, CRUA', active: false });
    expect(searchFoods(index.indexId, 'cenoura')).toEqual([]);
  });
});

describe('compositions', () => {
  it('reads 40 foods per request, caches them, forgets a failed batch and reloads an edited food', async () => {
    const index = await foodIndex(client, clinicId, 'pt');
    const foods = searchFoods(index.indexId, 'ovo', { limit: 45 }).map((h) => h.id);
    expect(foods).toHaveLength(45);
    for (const [i, id] of foods.slice(0, 44).entries()) {
      const saved = await client.rpc('save_food_nutrients', {
        p_food_id: id,
        p_values: { energia: String(150 + i), proteina: '12,5'.replace(',', '.') },
      });
      expect(saved.error).toBeNull();
    }
    failNext = /food_nutrients/;
    await expect(foodCompositions(client, foods)).rejects.toThrow('Sem conexão');
    failNext = null;
    requests.length = 0;
    const first = await foodCompositions(client, foods, { [foods[0]]: 'OVO, COZIDO' });
    expect(first.size).toBe(45);
    expect(first.get(foods[0])).toEqual({
      id: foods[0],
      name: 'OVO, COZIDO',
      per100g: { energia: 150, proteina: 12.5 },
    });
    // No data is no entry, never zero.
    expect(first.get(foods[44])!.per100g).toEqual({});
    // The failed batches were forgotten: both are read again, 40 + 5 foods.
    const reads = requests.filter((r) => r.includes('/rest/v1/food_nutrients?'));
    expect(reads).toHaveLength(2);
    expect(reads[0]).toMatch(/order=food_id\.asc,nutrient_code\.asc/);
    expect(reads.map((r) => /food_id=in\.\(([^)]*)\)/.exec(r)![1].split(',').length)).toEqual([
      40, 5,
    ]);

    await foodCompositions(client, foods.slice(0, 10));
    expect(count(/\/rest\/v1\/food_nutrients\?/)).toBe(2);

    await client.rpc('save_food_nutrients', { p_food_id: foods[1], p_values: { energia: '99' } });
    invalidateFood(clinicId, foods[1]);
    const again = await foodCompositions(client, [foods[0], foods[1]]);
    expect(again.get(foods[1])!.per100g).toEqual({ energia: 99 });
    expect(again.get(foods[0])!.per100g.energia).toBe(150);
    expect(count(/\/rest\/v1\/food_nutrients\?/)).toBe(3);
  });
});

describe('hooks', () => {
  it('the current clinic\u2019s index reloads after an edit; the table choice follows every screen', async () => {
    localStorage.setItem('zelvana-clinica', clinicId);
    let state!: FoodIndexState;
    const chosen: string[] = [];
    function Screen() {
      state = useFoodIndex(client);
      const [table] = useFoodTable(state.index?.tables ?? ['zelvana']);
      chosen.push(table);
      return null;
    }
    function Other() {
      const [, setTable] = useFoodTable(['zelvana', 'taco']);
      (globalThis as { pick?: (t: string) => void }).pick = setTable;
      return null;
    }
    // As in the frame: clinic screens render once a clinic is current.
    function Gate() {
      return useSession().clinic ? <Screen /> : null;
    }
    render(
      <SessionProvider client={client}>
        <Gate />
        <Other />
      </SessionProvider>,
    );
    await waitFor(() => expect(state.index?.tables).toEqual(['zelvana', 'taco']), {
      timeout: 10000,
    });
    const first = state.index;
    act(() => (globalThis as { pick?: (t: string) => void }).pick!('taco'));
    expect(chosen.at(-1)).toBe('taco');
    act(() => invalidateFood(clinicId));
    await waitFor(() => expect(state.index).not.toBeNull());
    expect(state.index).not.toBe(first);
    expect(state.error).toBeNull();
    localStorage.clear();
  });
});

describe('table choice and labels', () => {
  it('falls back to the first table on offer and is shared live, also from other windows', () => {
    localStorage.clear();
    // Nothing chosen yet: every table, so the shipped TACO and USDA foods are found.
    expect(chooseFoodTable(['zelvana', 'taco'])).toBe('todas');
    const listener = vi.fn();
    const stop = subscribeFoodTable(listener);
    setFoodTable('taco');
    expect(listener).toHaveBeenCalledTimes(1);
    expect(chooseFoodTable(['zelvana', 'taco'])).toBe('taco');
    expect(chooseFoodTable(['zelvana', 'usda'])).toBe('zelvana');
    expect(chooseFoodTable(['zelvana'], 'todas')).toBe('todas');
    window.dispatchEvent(new StorageEvent('storage', { key: 'zv-tabela-alimentos' }));
    window.dispatchEvent(new StorageEvent('storage', { key: 'zv-lang' }));
    expect(listener).toHaveBeenCalledTimes(2);
    stop();
    setFoodTable('zelvana');
    expect(listener).toHaveBeenCalledTimes(2);
    expect(localStorage.getItem('zv-tabela-alimentos')).toBe('zelvana');
  });

  it('labels, credits, units and entry basis', () => {
    expect([tableLabel('tbca'), tableShortLabel('tbca'), tableLabel('xyz')]).toEqual([
      'Tabela USP (TBCA)',
      'USP',
      'xyz',
    ]);
    expect(tableCredit('taco')).toBe(
      'Tabela TACO. Fonte: NEPA/UNICAMP. Tabela Brasileira de Composição de Alimentos (TACO), 4ª ed., 2011.',
    );
    expect(tableCredit('usda')).toBeNull();
    expect(offeredUnits('vit_a').map(unitLabel)).toEqual(['UI', 'mcg RE', 'mcg', 'mg', 'g']);
    expect(offeredUnits('calcio')).toEqual(['mg', 'mcg', 'g', 'kg', '%']);
    expect(offeredUnits('energia')).toEqual(['kcal']);
    expect([
      entryBasisFactor('100g'),
      entryBasisFactor('1kg'),
      entryBasisFactor('porcao', 5),
    ]).toEqual([1, 0.1, 20]);
    expect(() => entryBasisFactor('porcao', 0)).toThrow(CalculationInputError);
    expect(() => entryBasisFactor('porcao')).toThrow('Informe o peso da porção em gramas.');
  });
});
