// The patient page's body card over the real engine: the change between the
// two newest weighings (whatever order the rows come in) and the time to the
// ideal weight with the present rate; nothing to estimate for a puppy.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../../calc';
import { BodyCompositionCard } from './body-composition-card';

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, '../../calc/generated/engine.wasm')),
  });
});
afterEach(cleanup);

const dog = { id: 'p1', species: 'cao', life_stage: 'adulto', ideal_weight_kg: 16 };
const weights = [
  { measured_on: '2024-03-01', weight_kg: 18.8, created_at: '2024-03-01T10:00:00Z' },
  { measured_on: '2024-01-01', weight_kg: 20, created_at: '2024-01-01T10:00:00Z' },
];

describe('body composition card', () => {
  it('shows the change, the time to the ideal weight and the present rate', () => {
    render(<BodyCompositionCard patient={dog} weights={[...weights].reverse()} />);
    expect(screen.getByText('-1,2 kg (-6%)')).toBeTruthy();
    expect(
      screen.getByText('8 a 16 semanas (cerca de 4 meses), perdendo 1% a 2% do peso por semana'),
    ).toBeTruthy();
    expect(screen.getByText(/^No ritmo atual \(0,7% por semana\): 22 semanas/)).toBeTruthy();
  });

  it('a puppy gets no time to its adult weight', () => {
    render(<BodyCompositionCard patient={{ ...dog, life_stage: 'filhote' }} weights={weights} />);
    expect(screen.queryByText(/Tempo estimado/)).toBeNull();
  });

  it('without weighings asks for one', () => {
    render(<BodyCompositionCard patient={dog} weights={[]} />);
    expect(screen.getByText('Registre o peso para ver a evolução.')).toBeTruthy();
  });
});
