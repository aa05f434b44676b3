import { describe, expect, it } from 'vitest';
import type { Guideline } from '../../calc/types';
import {
  boundsText,
  entryMatches,
  groupByTopic,
  isTableMissing,
  itemTexts,
  searchWords,
  speciesFromStored,
  targetsOfGroup,
  type GuidelineEntry,
} from './guideline-rules';

const entry = (
  id: string,
  topic: string,
  title: string,
  position: number,
  items: string[] = [],
): GuidelineEntry => ({ id, group: topic, topic, title, items, position, source: '' });

const RENAL = entry('r', 'Doença renal (DRC)', 'Doença renal crônica', 3, [
  'Restrinja o fósforo a partir do estágio IRIS 2.',
  'Ofereça água fresca à vontade.',
]);
const CARDIO = entry('c', 'Cardiopatias', 'Cardiomiopatia dilatada e taurina', 2, [
  'Dose a taurina no sangue total.',
]);
const MITRAL = entry('m', 'Cardiopatias', 'Doença mixomatosa da valva mitral', 1, [
  'Restrinja o sódio de forma moderada.',
]);
const STRUVITE = entry('s', 'Urolitíase', 'Estruvita', 4, ['Dieta calculolítica.']);

describe('the search', () => {
  it.each([
    // query, entries that pass
    ['', ['m', 'c', 'r', 's']],
    ['   ', ['m', 'c', 'r', 's']],
    ['renal', ['r']],
    // Accents and case do not matter, on either side.
    ['FOSFORO', ['r']],
    ['fósforo', ['r']],
    ['agua', ['r']],
    ['urolitiase', ['s']],
    ['Taurína', ['c']],
    // Every word must occur, each anywhere in topic, title or items.
    ['restrinja sodio', ['m']],
    ['restrinja', ['m', 'r']],
    ['cardio taurina', ['c']],
    ['renal taurina', []],
    // Words are parts of words: "estru" finds "Estruvita".
    ['estru', ['s']],
    ['nada-disso', []],
  ])('"%s" keeps %j', (query, ids) => {
    const words = searchWords(query);
    const kept = [MITRAL, CARDIO, RENAL, STRUVITE].filter((e) => entryMatches(e, words));
    expect(kept.map((e) => e.id)).toEqual(ids);
  });

  it('splits at any blank run', () => {
    expect(searchWords('  Sódio\t  RENAL\n')).toEqual(['sodio', 'renal']);
  });
});

describe('cards per topic', () => {
  it('groups by topic in position order, whatever the read order', () => {
    const groups = groupByTopic([STRUVITE, RENAL, CARDIO, MITRAL]);
    expect(groups.map((g) => [g.topic, g.entries.map((e) => e.id)])).toEqual([
      ['Cardiopatias', ['m', 'c']],
      ['Doença renal (DRC)', ['r']],
      ['Urolitíase', ['s']],
    ]);
  });

  it('groups by the Portuguese topic and shows the translated one', () => {
    const es = (e: GuidelineEntry, topic: string) => ({ ...e, topic });
    const groups = groupByTopic([
      es(MITRAL, 'Cardiopatías'),
      es(CARDIO, 'Cardiopatías'),
      es(RENAL, 'Enfermedad renal (ERC)'),
    ]);
    expect(groups.map((g) => [g.group, g.topic, g.entries.length])).toEqual([
      ['Cardiopatias', 'Cardiopatías', 2],
      ['Doença renal (DRC)', 'Enfermedad renal (ERC)', 1],
    ]);
  });

  it('leaves out the topics without a passing entry', () => {
    const groups = groupByTopic([STRUVITE, RENAL, CARDIO, MITRAL], searchWords('taurina'));
    expect(groups.map((g) => [g.topic, g.entries.map((e) => e.id)])).toEqual([
      ['Cardiopatias', ['c']],
    ]);
  });
});

describe('the remembered species', () => {
  it.each([
    ['gato', 'gato'],
    ['cao', 'cao'],
    [null, 'cao'],
    ['Gato', 'cao'],
    ['', 'cao'],
  ])('%j → %s', (stored, species) => {
    expect(speciesFromStored(stored)).toBe(species);
  });
});

describe('stored texts', () => {
  it('keeps only the texts of an items list', () => {
    expect(itemTexts(['a', 2, null, ' ', 'b'])).toEqual(['a', 'b']);
    expect(itemTexts(null)).toEqual([]);
    expect(itemTexts({ 0: 'a' })).toEqual([]);
  });

  it.each([
    [{ message: "Could not find the table 'public.guidelines' in the schema cache" }, true],
    [{ message: 'relation "guidelines" does not exist', code: '42P01' }, true],
    [{ message: 'something else', code: '42P01' }, true],
    [{ message: 'permission denied for table guidelines' }, false],
    [{ message: 'Failed to fetch' }, false],
    [new Error('JWT expired'), false],
  ])('%j is a table not there yet: %s', (error, missing) => {
    expect(isTableMissing(error)).toBe(missing);
  });
});

const guideline = (over: Partial<Guideline>): Guideline => ({
  code: 'cao_x',
  species: 'cao',
  group: 'Cardiopatias',
  name: 'X',
  short: 'X',
  targets: {},
  distribution: null,
  registryOnly: false,
  source: 'Diretrizes',
  validated: false,
  ...over,
});

describe('targets of a topic', () => {
  it.each([
    [{ min: 30, max: 33 }, '30–33'],
    [{ min: 38, max: 38 }, '38'],
    [{ min: 32.5, max: 33 }, '32,5–33'],
    [{ max: 15 }, '≤ 15'],
    [{ min: 65 }, '≥ 65'],
    [{}, ''],
  ])('%j reads "%s"', (bounds, text) => {
    expect(boundsText(bounds)).toBe(text);
  });

  it('lists the guidelines of the group with targets or a distribution, never registry-only ones', () => {
    const all = [
      guideline({
        code: 'cao_cardio_leve',
        name: 'Cardiopatia leve',
        distribution: {
          proteina: { min: 30, max: 33 },
          gordura_total: { min: 35, max: 40 },
          carboidrato: { min: 25, max: 33 },
        },
        targets: { taurina: { min: 500, note: 'Taurina otimizada 500 mg/1.000 kcal.' } },
      }),
      guideline({
        code: 'cao_drc_1',
        group: 'Doença renal (DRC)',
        targets: { fosforo: { max: 800, note: 'P.' } },
      }),
      guideline({ code: 'cao_alergia', registryOnly: true }),
      guideline({ code: 'cao_vazia' }),
    ];
    expect(targetsOfGroup(all, 'Cardiopatias')).toEqual([
      {
        code: 'cao_cardio_leve',
        name: 'Cardiopatia leve',
        distribution: { protein: '30–33', fat: '35–40', carbohydrate: '25–33' },
        notes: ['Taurina otimizada 500 mg/1.000 kcal.'],
      },
    ]);
    // In Spanish the group is matched through its Portuguese name.
    const spanish = all.map((g) => ({ ...g, group: 'Enfermedad renal (ERC)' }));
    const ptGroup = new Map(all.map((g) => [g.code, g.group]));
    expect(
      targetsOfGroup(spanish, 'Doença renal (DRC)', (g) => ptGroup.get(g.code) ?? '').map(
        (g) => g.code,
      ),
    ).toEqual(['cao_drc_1']);
  });
});
