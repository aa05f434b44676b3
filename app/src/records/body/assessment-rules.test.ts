// The form's checks, the stored row and the texts of the time to the ideal
// weight, over the real engine.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../../calc';
import { fatView, formProblem, rowOf, type AssessmentForm } from './assessment-rules';

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, '../../calc/generated/engine.wasm')),
  });
});

const TODAY = '2026-03-05';
const form = (over: Partial<AssessmentForm> = {}): AssessmentForm => ({
  date: TODAY,
  weight: 20,
  score: 6,
  regions: {},
  earlierOverall: null,
  thoracic: null,
  pelvic: null,
  hockPatella: null,
  condition: '',
  notes: '',
  addWeight: true,
  ...over,
});

describe('what stops a save', () => {
  it.each([
    ['a weight of zero', { weight: 0 }, 'cao', 'Peso inválido.'],
    [
      'a cat weight typed in grams',
      { weight: 4300 },
      'gato',
      '4.300 kg não é possível para um gato. Parece estar em gramas: digite 4,3 (em kg).',
    ],
    [
      'a cat of 25 kg',
      { weight: 25 },
      'gato',
      '25 kg não é possível para um gato (máximo 20 kg). Digite o peso em kg, com vírgula: ex. 4,3.',
    ],
    ['a score of 10', { score: 10 }, 'cao', 'O ECC vai de 1 a 9.'],
    ['a date after today', { date: '2026-03-06' }, 'cao', 'A data não pode estar no futuro.'],
    [
      'a pelvic circumference of 0',
      { pelvic: 0 },
      'cao',
      'Valor inválido em circunferência pélvica.',
    ],
    [
      'a negative calcaneus length',
      { hockPatella: -3 },
      'gato',
      'Valor inválido em medida calcâneo–patela.',
    ],
  ] as const)('%s', (_name, over, species, message) => {
    expect(formProblem(form(over), TODAY, species)).toBe(message);
  });

  it('an empty weight, score and measurements are fine', () => {
    expect(formProblem(form({ weight: null, score: null }), TODAY, 'cao')).toBeNull();
  });
});

describe('the stored row', () => {
  const dog = { id: 'p1', species: 'cao' as const, sex: 'femea' as const };

  it('keeps the fat to two decimals and the worst muscle grade', () => {
    const f = form({
      pelvic: 60,
      hockPatella: 30,
      regions: { temporal: 'leve', lombar: 'grave' },
      notes: '  pelagem opaca ',
    });
    const fat = fatView(dog, f, 'pt');
    expect(fat.kind).toBe('ok');
    const row = rowOf(f, fat);
    expect(row.body_fat_pct).toBe(8.2);
    expect(row.muscle_mass).toBe('grave');
    expect(row.muscle_regions).toEqual({ temporal: 'leve', lombar: 'grave' });
    expect(row.notes).toBe('pelagem opaca');
    expect(row.condition).toBeNull();
  });

  it('with every point cleared saves the earlier overall grade again', () => {
    const f = form({ regions: {}, earlierOverall: 'moderado', notes: '   ' });
    const row = rowOf(f, fatView(dog, f, 'pt'));
    expect(row.muscle_mass).toBe('moderado');
    expect(row.muscle_regions).toBeNull();
    expect(row.notes).toBeNull();
    expect(row.body_fat_pct).toBeNull();
  });

  it('a dog without sex gets the warning and no fat', () => {
    const f = form({ pelvic: 60, hockPatella: 30 });
    const fat = fatView({ ...dog, sex: null }, f, 'pt');
    expect(fat).toEqual({
      kind: 'error',
      message: 'Para cães, a fórmula depende do sexo. Informe o sexo do paciente.',
    });
    expect(rowOf(f, fat).body_fat_pct).toBeNull();
  });

  it('waits for the two measurements its species needs', () => {
    // A cat's pelvic circumference is not what its formula reads.
    const cat = { id: 'g1', species: 'gato' as const, sex: null };
    expect(fatView(cat, form({ pelvic: 40, hockPatella: 12 }), 'pt').kind).toBe('waiting');
    const fat = fatView(cat, form({ thoracic: 40, hockPatella: 12, weight: 6 }), 'es');
    expect(fat.kind === 'ok' && fat.fatClass).toBe('obeso');
    expect(fat.kind === 'ok' && fat.result.formula).toBe(
      'Gato: ((CT ÷ 0,7062) − MP) ÷ 0,9156 − MP',
    );
  });
});
