// Typing in a 30-food menu: one keystroke changes one line's grams and the
// screen recomputes everything. Run with `npx vitest bench src/diet/editor`;
// a keystroke should stay well under a frame (16 ms).
import { bench, describe } from 'vitest';
import { loadCompositions } from '../../calc';
import { callEngine } from '../../calc/engine';
import { loadEngineFromDisk } from '../../calc/testing/golden-cases';
import type { EditorData, EditorFood, EditorState } from './editor-model';
import { openMenu } from './editor-state';
import { computeLive, newLiveCache } from './live';
import { editorData, itemRows, menuRow } from './testing/fixture';

await loadEngineFromDisk();
const codes = (
  callEngine('nutrientCatalogue', {}) as { nutrients: { code: string }[] }
).nutrients.map((n) => n.code);
const foods = new Map<string, EditorFood>();
for (let f = 0; f < 30; f++) {
  const per100g: Record<string, number> = {};
  codes.forEach((code, n) => {
    if ((n + f) % 7 !== 0) per100g[code] = ((n * 13 + f * 7) % 50) / 3 + 0.1;
  });
  foods.set(`b-${f}`, {
    id: `b-${f}`,
    name: `Alimento ${f}`,
    displayName: `Alimento ${f}`,
    kind: f === 0 ? 'racao' : 'alimento',
    table: 'zelvana',
    culinaryGroup: null,
    archived: false,
    per100g,
  });
}
loadCompositions([...foods.values()].map((f) => ({ id: f.id, per100g: { ...f.per100g } })));
const table = {
  id: 'b-table',
  name: 'Bench',
  values: codes.slice(0, 60).map((code, n) => ({
    nutrient_code: code,
    min_per_1000kcal: n % 3 === 0 ? null : n + 1,
    max_per_1000kcal: n % 4 === 0 ? (n + 1) * 10 : null,
  })),
};
const data: EditorData = { ...editorData({ foods, requirementTable: table }) };
const base: EditorState = {
  ...openMenu({
    menu: menuRow(),
    items: itemRows([...foods.keys()].map((id, i) => [id, 10 + i, null])),
    profile: null,
    requirementProfileId: 'b-table',
  }).state,
  supplementPcts: { all: '10' },
};

function typed(n: number): EditorState {
  return {
    ...base,
    lines: base.lines.map((l, i) => (i === 5 ? { ...l, gramsText: `${20 + (n % 50)},5` } : l)),
  };
}

describe('live results of a 30-food menu', () => {
  // One cache per case, as one screen has: cases sharing one would evict each other.
  const caches = [newLiveCache(), newLiveCache(), newLiveCache()];
  let n = 0;
  bench('one keystroke (pure foods)', () => {
    const pure = typed(n++);
    pure.lines = pure.lines.slice(1);
    computeLive(pure, data, caches[0]);
  });
  bench('one keystroke (ração mixed in, while typing)', () => {
    computeLive(typed(n++), data, caches[1], 'pt', { rationColumn: false });
  });
  bench('typing pauses (ração mixed in: the "Só a ração" column)', () => {
    computeLive(typed(n++), data, caches[2]);
  });
});
