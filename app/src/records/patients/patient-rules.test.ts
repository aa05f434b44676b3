import { describe, expect, it } from 'vitest';
import {
  ageText,
  chooserPattern,
  breedHint,
  byRecentActivity,
  idealWeightSuggestions,
  implausibleWeight,
  implausibleWeightMessage,
  matchesSearch,
  parseBirthOrAge,
  parseRestrictions,
  suggestLifeStage,
  wholeDays,
  wholeMonths,
  withSlashes,
  type BreedRow,
} from './patient-rules';
import { fitWithin, photoExtension, photoPath } from './photo';

describe('age', () => {
  it.each([
    ['2024-03-31', '2024-04-30', 0, 30],
    ['2024-01-15', '2024-03-15', 2, 60],
    ['2024-05-01', '2024-04-30', null, null],
  ])('born %s, today %s: %s months, %s days', (birth, today, months, days) => {
    expect(wholeMonths(birth, today)).toBe(months);
    expect(wholeDays(birth, today)).toBe(days);
  });

  it.each([
    [null, 'idade não informada'],
    ['2030-01-01', 'idade não informada'],
    ['2026-03-04', '1 dia'],
    ['2026-02-20', '13 dias'],
    ['2026-02-05', '1 mês'],
    ['2024-04-05', '23 meses'],
    ['2024-03-05', '2 anos'],
    ['2023-02-05', '3 anos e 1 mês'],
    ['2018-10-05', '7 anos e 5 meses'],
  ])('born %s is "%s" on 2026-03-05', (birth, text) => {
    expect(ageText(birth, '2026-03-05')).toBe(text);
  });

  it('a birth 11 months ago makes a "filhote", 12 months an "adulto"', () => {
    expect(suggestLifeStage('2025-04-05', '2026-03-05')).toBe('filhote');
    expect(suggestLifeStage('2025-03-05', '2026-03-05')).toBe('adulto');
  });
});

describe('birth-or-age entry', () => {
  const read = (text: string, today = '2026-03-31') => parseBirthOrAge(text, today);

  it.each([
    ['10/05/2018', '2018-05-10', false],
    ['2018-05-10', '2018-05-10', false],
    ['10052018', '2018-05-10', false],
    ['100520', '2020-05-10', false],
    ['1.5.18', '2018-05-01', false],
    ['10/05/99', '1999-05-10', false],
    ['05/2018', '2018-05-15', true],
    ['03/2026', '2026-03-01', true],
    ['2018', '2018-07-01', true],
    ['2026', '2026-01-01', true],
    ['8 anos e 4 meses', '2017-11-30', true],
    ['3 anos', '2023-03-31', true],
    ['3a', '2023-03-31', true],
    ['6 meses', '2025-09-30', true],
    ['10 dias', '2026-03-21', true],
    ['  2 ANOS  e 1 mês', '2024-02-29', true],
  ])('"%s" reads as %s (approximate: %s)', (text, date, approximate) => {
    expect(read(text)).toEqual({ date, approximate });
  });

  it.each([
    'cerca de 3 anos',
    '0 anos',
    '31/02/2020',
    '01/04/2026',
    '01/01/1980',
    'ontem',
    '13/2018',
  ])('"%s" is refused', (text) => {
    expect(read(text)).toBeNull();
  });

  it('puts the slashes in while digits are typed', () => {
    expect(withSlashes('100', '1005')).toBe('10/05');
    expect(withSlashes('10/05/2', '10/05/20')).toBe('10/05/20');
    expect(withSlashes('10052', '100520')).toBe('10/05/20');
    expect(withSlashes('201', '2018')).toBe('2018');
    expect(withSlashes('3', '35')).toBe('35');
    expect(withSlashes('351', '3512')).toBe('3512');
    expect(withSlashes('10/05', '10/0')).toBe('10/0');
    expect(withSlashes('3 an', '3 ano')).toBe('3 ano');
  });
});

describe('weight plausibility', () => {
  it.each([
    ['gato', 4.3, null],
    ['gato', 20, null],
    ['cao', 120, null],
    ['gato', 4300, { max: 20, asGramsKg: 4.3 }],
    ['gato', 25, { max: 20 }],
    ['cao', 30000, { max: 120, asGramsKg: 30 }],
    ['cao', 200000, { max: 120 }],
  ] as const)('%s of %s kg', (species, kg, expected) => {
    expect(implausibleWeight(species, kg)).toEqual(expected);
  });

  it('the form message offers the grams reading when there is one', () => {
    expect(implausibleWeightMessage('gato', 4300)).toBe(
      'Peso em kg, com vírgula (ex.: 4,3). 4.300 kg não é possível. Parece estar em gramas: digite 4,3 (em kg).',
    );
    expect(implausibleWeightMessage('gato', 25)).toBe(
      'Peso em kg, com vírgula (ex.: 4,3). 25 kg não é possível.',
    );
    expect(implausibleWeightMessage('cao', 30)).toBeNull();
  });
});

describe('food restrictions', () => {
  it('splits, trims and drops repeats by their normalised form', () => {
    expect(parseRestrictions('Frango, frango ,  trigo;leite')).toEqual([
      'Frango',
      'trigo',
      'leite',
    ]);
    expect(parseRestrictions('Pão  francês\nPÃO-FRANCÊS, ,')).toEqual(['Pão francês']);
    expect(parseRestrictions('x'.repeat(70))).toEqual(['x'.repeat(60)]);
  });
});

const breed = (extra: Partial<BreedRow> = {}): BreedRow => ({
  id: 'b1',
  name: 'Labrador',
  species: 'cao',
  size: 'grande',
  adult_weight_female_kg: 28,
  adult_weight_male_kg: 32,
  adult_weight_male_min_kg: 29,
  adult_weight_male_max_kg: 36,
  adult_weight_female_min_kg: 25,
  adult_weight_female_max_kg: 32,
  weight_source: 'FCI',
  weight_review_status: 'em_validacao',
  active: true,
  ...extra,
});

describe('ideal-weight suggestions and breed hint', () => {
  it('offers the score rule for adults and the breed rule for young ones', () => {
    expect(
      idealWeightSuggestions({
        species: 'cao',
        lifeStage: 'adulto',
        sex: null,
        currentKg: 20,
        score: 8,
        breed: breed(),
      }),
    ).toEqual([
      {
        label: 'Pelo ECC: ECC 8/9: −37,5% sobre o peso atual (tabela do Prof. Tavro) (20 kg hoje)',
        kg: 12.5,
      },
    ]);
    const young = (sex: 'femea' | 'macho' | null, b = breed()) =>
      idealWeightSuggestions({
        species: 'cao',
        lifeStage: 'filhote',
        sex,
        currentKg: 5,
        score: 5,
        breed: b,
      });
    expect(young('femea')).toEqual([{ label: 'Pela raça: Labrador, fêmea adulta', kg: 28 }]);
    expect(young(null)).toEqual([
      { label: 'Pela raça: Labrador, adulto (fêmea a macho) (28 a 32 kg)', kg: 30 },
    ]);
    expect(young('macho', breed({ weight_review_status: 'recusado' }))).toEqual([]);
    expect(
      young(null, breed({ adult_weight_female_kg: null, adult_weight_male_kg: null })),
    ).toEqual([]);
  });

  it('writes the breed reference line', () => {
    expect(breedHint(breed())).toBe(
      'Peso adulto da raça: macho 29 a 36 kg · fêmea 25 a 32 kg (a validar) · Fonte: FCI',
    );
    expect(
      breedHint(
        breed({
          adult_weight_female_min_kg: 29,
          adult_weight_female_max_kg: 36,
          weight_review_status: 'publicado',
          weight_source: null,
        }),
      ),
    ).toBe('Peso adulto da raça: 29 a 36 kg');
    expect(
      breedHint(
        breed({
          adult_weight_male_min_kg: null,
          adult_weight_female_min_kg: null,
        }),
      ),
    ).toBe('Peso adulto de referência: fêmea 28 kg · macho 32 kg');
    expect(breedHint(breed({ weight_review_status: 'recusado' }))).toBeNull();
  });
});

describe('patient list', () => {
  const rows = [
    { id: '1', name: 'Nina', tutorName: 'João Gonçalves', breedName: 'Siamês' },
    { id: '2', name: 'Bolt', tutorName: null, breedName: null },
    { id: '3', name: 'Ágata', tutorName: 'Maria', breedName: 'Persa' },
  ];
  it('every word must be found in the pet, tutor or breed name, without accents', () => {
    expect(rows.filter((r) => matchesSearch(r, 'nina joao')).map((r) => r.id)).toEqual(['1']);
    expect(rows.filter((r) => matchesSearch(r, 'siames')).map((r) => r.id)).toEqual(['1']);
    expect(rows.filter((r) => matchesSearch(r, 'agata persa')).map((r) => r.id)).toEqual(['3']);
    expect(rows.filter((r) => matchesSearch(r, '  ')).length).toBe(3);
  });

  it('orders by newest activity, patients without any last, and falls back to the given order', () => {
    const at = new Map([
      ['2', '2026-03-01T10:00:00Z'],
      ['3', '2026-03-04T10:00:00Z'],
    ]);
    expect(byRecentActivity(rows, at).map((r) => r.id)).toEqual(['3', '2', '1']);
    expect(byRecentActivity(rows, new Map()).map((r) => r.id)).toEqual(['1', '2', '3']);
  });

  it('the chooser makes filter characters spaces', () => {
    expect(chooserPattern('Ni%n_a,(x)')).toBe('Ni n a  x');
  });
});

describe('photo preparation', () => {
  it('keeps the file name extension or derives one from the type', () => {
    expect(photoExtension('nina.JPEG', 'image/jpeg')).toBe('jpg');
    expect(photoExtension('nina.heic', 'image/heic')).toBe('heic');
    expect(photoExtension('foto', 'image/png')).toBe('png');
    expect(photoExtension('foto', 'image/heic')).toBe('jpg');
    expect(photoPath('c', 'p', 'jpg', 1700000000000)).toBe('c/p/foto-1700000000000.jpg');
  });

  it('shrinks the longer side to 1600 px and never enlarges', () => {
    expect(fitWithin(4000, 3000)).toEqual([1600, 1200]);
    expect(fitWithin(1000, 3200)).toEqual([500, 1600]);
    expect(fitWithin(800, 600)).toEqual([800, 600]);
  });
});
