// The food picker of the recipe: searches the clinic's food index as the
// user types, marks the foods the patient must not eat, and hands the chosen
// food to the panel, which adds it at the top of the recipe.
import { useEffect, useId, useMemo, useState, type KeyboardEvent } from 'react';
import { indexTables, restrictionHits, searchFoods, type FoodHit } from '../../../calc';
import {
  culinaryGroups,
  foodCompositions,
  foodKindLabel,
  tableShortLabel,
} from '../../../calc/food-index-service';
import { useFoodTable } from '../../../calc/use-food-index';
import { getClient } from '../../../data/client';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { Chip } from '../../../ui/chips';
import { useEditor } from '../editor-model';

export type SearchMode = 'contem' | 'comeca' | 'exata';
const MODE_KEY = 'zv-busca';
const SHOWN = 80;
const PREVIEWED = 20;
const PREVIEW_PAUSE_MS = 250;

function storedMode(): SearchMode {
  try {
    const v = localStorage.getItem(MODE_KEY);
    return v === 'comeca' || v === 'exata' ? v : 'contem';
  } catch {
    return 'contem';
  }
}

/** The patient's restrictions a food hits, by its stored and its shown name. */
export function foodRestrictions(
  names: readonly string[],
  restrictions: readonly string[],
): string[] {
  if (restrictions.length === 0) return [];
  const hits = new Set<string>();
  for (const name of names) for (const r of restrictionHits(name, restrictions)) hits.add(r);
  return [...hits];
}

type Macros = { p?: number; g?: number; c?: number };

/** Protein, fat and carbohydrate per 100 g of the first results, after a pause in typing. */
function usePreview(hits: FoodHit[]): Map<string, Macros> {
  const { data } = useEditor();
  const [preview, setPreview] = useState<Map<string, Macros>>(new Map());
  const ids = hits.slice(0, PREVIEWED).map((h) => h.id);
  const idsKey = ids.join(',');
  useEffect(() => {
    if (idsKey === '') return;
    let live = true;
    const timer = setTimeout(() => {
      const wanted = idsKey.split(',');
      const macros = (per100g: Readonly<Record<string, number>>): Macros => ({
        p: per100g.proteina,
        g: per100g.gordura_total,
        c: per100g.carboidrato,
      });
      const known = new Map<string, Macros>();
      const unknown: string[] = [];
      for (const id of wanted) {
        const food = data.foods.get(id);
        if (food) known.set(id, macros(food.per100g));
        else unknown.push(id);
      }
      setPreview(known);
      if (unknown.length === 0) return;
      let read: Promise<Map<string, { per100g: Record<string, number> }>>;
      try {
        read = foodCompositions(getClient(), unknown);
      } catch {
        return; // No backend: the preview is a convenience, the list stays usable.
      }
      read.then(
        (found) => {
          if (!live) return;
          const next = new Map(known);
          for (const [id, c] of found) next.set(id, macros(c.per100g));
          setPreview(next);
        },
        () => undefined,
      );
    }, PREVIEW_PAUSE_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [idsKey, data.foods]);
  return preview;
}

const macroText = (v: number | undefined) => (v === undefined ? '—' : formatNumber(v, 1));

/** "Adicionar alimento": search, keyboard paths, restriction tags. */
export function FoodPicker({ onChoose }: { onChoose: (hit: FoodHit) => Promise<boolean> }) {
  const { data } = useEditor();
  const id = useId();
  const [query, setQuery] = useState('');
  const [mode, setModeState] = useState<SearchMode>(storedMode);
  const [filter, setFilter] = useState('');
  const [open, setOpen] = useState(true);
  const [active, setActive] = useState(0);
  const tables = useMemo(() => {
    try {
      return indexTables(data.foodIndexId);
    } catch {
      return [];
    }
  }, [data.foodIndexId]);
  const [table, setTable] = useFoodTable(tables);
  const groups = useMemo(() => culinaryGroups(), []);

  const setMode = (m: SearchMode) => {
    setModeState(m);
    try {
      localStorage.setItem(MODE_KEY, m);
    } catch {
      // Only the memory of the choice is lost.
    }
  };

  const words = query.trim();
  const searching = words.length >= 2 || (words === '' && filter !== '');
  const found = useMemo<{ hits: FoodHit[]; total: number; error?: string }>(() => {
    if (!searching) return { hits: [], total: 0 };
    try {
      const all = searchFoods(data.foodIndexId, words, {
        mode: mode === 'contem' ? undefined : mode,
        group: filter.startsWith('grupo:') ? filter.slice(6) : undefined,
        productOnly: filter === 'produto' || undefined,
        table: tables.length >= 2 ? table : undefined,
        listAll: false,
        limit: 100000,
      });
      return { hits: all.slice(0, SHOWN), total: all.length };
    } catch (e) {
      return { hits: [], total: 0, error: e instanceof Error ? e.message : String(e) };
    }
  }, [searching, data.foodIndexId, words, mode, filter, table, tables.length]);
  const hits = found.hits;
  const preview = usePreview(open ? hits : []);
  const listId = `${id}-list`;
  const shown = open && searching;
  const at = Math.min(active, Math.max(0, hits.length - 1));

  const choose = async (hit: FoodHit | undefined) => {
    if (!hit) return;
    if (await onChoose(hit)) {
      setQuery('');
      setActive(0);
    }
  };

  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setOpen(true);
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setActive(Math.min(Math.max(0, at + step), Math.max(0, hits.length - 1)));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (shown) void choose(hits[at]);
    } else if (e.key === 'Escape') {
      if (shown) e.preventDefault();
      setOpen(false);
    }
  };

  return (
    <div className="recipe-picker">
      <div className="recipe-picker-bar">
        <span className="field recipe-picker-query">
          <label className="field-label" htmlFor={`${id}-q`}>
            {t('Adicionar alimento')}
          </label>
          <input
            id={`${id}-q`}
            className="input"
            role="combobox"
            autoComplete="off"
            aria-expanded={shown}
            aria-controls={listId}
            aria-activedescendant={shown && hits[at] ? `${id}-o${at}` : undefined}
            placeholder={t('Digite o nome do alimento (ex.: frango peito)')}
            value={query}
            onChange={(e) => {
              setQuery(e.target.value);
              setActive(0);
              setOpen(true);
            }}
            onFocus={() => setOpen(true)}
            onKeyDown={onKey}
          />
        </span>
        <span className="field">
          <label className="field-label" htmlFor={`${id}-m`}>
            {t('Busca')}
          </label>
          <select
            id={`${id}-m`}
            className="select"
            value={mode}
            onChange={(e) => setMode(e.target.value as SearchMode)}
          >
            <option value="contem">{t('Todas as palavras')}</option>
            <option value="comeca">{t('Começa com')}</option>
            <option value="exata">{t('Contém o trecho')}</option>
          </select>
        </span>
        <span className="field">
          <label className="field-label" htmlFor={`${id}-f`}>
            {t('Tipo')}
          </label>
          <select
            id={`${id}-f`}
            className="select"
            value={filter}
            onChange={(e) => {
              setFilter(e.target.value);
              setActive(0);
              setOpen(true);
            }}
          >
            <option value="">{t('Todos os alimentos')}</option>
            {groups.map((g) => (
              <option key={g.code} value={`grupo:${g.code}`}>
                {g.label}
              </option>
            ))}
            <option value="produto">{t('Produtos comerciais da clínica')}</option>
          </select>
        </span>
        {tables.length >= 2 && (
          <span className="field">
            <label className="field-label" htmlFor={`${id}-t`}>
              {t('Tabela de composição')}
            </label>
            <select
              id={`${id}-t`}
              className="select"
              value={table}
              onChange={(e) => setTable(e.target.value)}
            >
              {tables.map((k) => (
                <option key={k} value={k}>
                  {tableShortLabel(k)}
                </option>
              ))}
              <option value="todas">{t('Todas as tabelas')}</option>
            </select>
          </span>
        )}
      </div>
      {shown && (
        <div className="recipe-results">
          {found.error && <p className="error-line">{found.error}</p>}
          {!found.error && hits.length === 0 && (
            <p className="muted">{t('Nenhum alimento encontrado.')}</p>
          )}
          {hits[0]?.approximate && (
            <p className="muted small">
              {t('Nenhum alimento tem todas essas palavras. Os mais parecidos:')}
            </p>
          )}
          {hits.length > 0 && (
            <ul id={listId} role="listbox" aria-label={t('Alimentos encontrados')}>
              {hits.map((hit, i) => {
                const restricted = foodRestrictions([hit.name, hit.displayName], data.restrictions);
                const macros = i < PREVIEWED ? preview.get(hit.id) : undefined;
                return (
                  <li
                    key={hit.id}
                    id={`${id}-o${i}`}
                    role="option"
                    aria-selected={i === at}
                    className={i === at ? 'recipe-hit recipe-hit-active' : 'recipe-hit'}
                    onMouseDown={(e) => e.preventDefault()}
                    onMouseEnter={() => setActive(i)}
                    onClick={() => void choose(hit)}
                  >
                    <span className="recipe-hit-name">{hit.displayName}</span>
                    <span className="recipe-hit-tags">
                      {restricted.length > 0 && <Chip tone="danger">{t('Restrito')}</Chip>}
                      <span className="muted small">{foodKindLabel(hit.kind, hit.product)}</span>
                      {tables.length >= 2 && (
                        <span className="muted small">{tableShortLabel(hit.table)}</span>
                      )}
                    </span>
                    {macros && (
                      <span className="muted small recipe-hit-macros">
                        {t('em 100 g: P {p} · G {g} · C {c}', {
                          p: macroText(macros.p),
                          g: macroText(macros.g),
                          c: macroText(macros.c),
                        })}
                      </span>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
          {found.total > hits.length && (
            <p className="muted small">
              {t(
                'Mostrando {n} de {total}. Digite mais uma palavra para achar mais rápido (ex.: “suíno lombo”).',
                { n: hits.length, total: found.total },
              )}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
