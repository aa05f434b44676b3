import { useMemo, useState } from 'react';
import { guidelines } from '../../calc';
import type { Guideline, Species } from '../../calc/types';
import { errorMessage } from '../../data/api-error';
import { language, t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { ErrorLine } from '../../ui/error-line';
import { EmptyState, LoadingState } from '../../ui/states';
import { useGuidelines } from './api/guidelines';
import {
  groupByTopic,
  isTableMissing,
  readStoredSpecies,
  searchWords,
  storeSpecies,
  targetsOfGroup,
  type GuidelineEntry,
  type GuidelineTargets,
  type GuidelineTopic,
} from './guideline-rules';
import './guidelines.css';

const SPECIES: { value: Species; label: string }[] = [
  { value: 'cao', label: 'Cães' },
  { value: 'gato', label: 'Gatos' },
];

/** "Diretrizes nutricionais": the guidance texts per pathology, one card per topic. */
export function GuidelinesScreen() {
  const [species, setSpecies] = useState<Species>(readStoredSpecies);
  const [query, setQuery] = useState('');
  const entries = useGuidelines(species);
  const words = searchWords(query);
  const searching = words.length > 0;
  const targets = useEngineTargets(species);

  const choose = (value: Species) => {
    storeSpecies(value);
    setSpecies(value);
  };

  return (
    <div className="guidelines-page">
      <h1>{t('Diretrizes nutricionais')}</h1>
      <p className="guidelines-subtitle">{t('Por patologia, como no sistema antigo.')}</p>
      <div className="guidelines-toolbar">
        <div className="btn-row" role="group" aria-label={t('Espécie')}>
          {SPECIES.map((s) => (
            <Button
              key={s.value}
              variant={s.value === species ? 'primary' : 'secondary'}
              aria-pressed={s.value === species}
              onClick={() => choose(s.value)}
            >
              {t(s.label)}
            </Button>
          ))}
        </div>
        <input
          type="search"
          className="input guidelines-search"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          placeholder={t('Buscar: renal, taurina, estruvita…')}
          aria-label={t('Buscar nas diretrizes')}
        />
      </div>
      <p className="muted small guidelines-note">
        {t(
          'A distribuição calórica de cada patologia é escolhida dentro do cardápio, em Parâmetros.',
        )}
      </p>
      {entries.isPending ? (
        <LoadingState />
      ) : entries.isError ? (
        <ErrorLine
          message={
            isTableMissing(entries.error)
              ? t('As diretrizes estão sendo carregadas no sistema. Volte em instantes.')
              : errorMessage(entries.error)
          }
        />
      ) : (
        <TopicCards
          topics={groupByTopic(entries.data, words)}
          searching={searching}
          targets={targets}
        />
      )}
    </div>
  );
}

/**
 * The targets of the species' guidelines by Portuguese group: the figures the
 * menu evaluation uses for a patient with that pathology.
 */
function useEngineTargets(species: Species): (group: string) => GuidelineTargets[] {
  return useMemo(() => {
    let shown: Guideline[] = [];
    const ptGroup = new Map<string, string>();
    try {
      shown = guidelines(species, language());
      for (const g of guidelines(species, 'pt')) ptGroup.set(g.code, g.group);
    } catch {
      // Without the engine the page still shows its texts.
    }
    return (group: string) => targetsOfGroup(shown, group, (g) => ptGroup.get(g.code) ?? '');
  }, [species]);
}

function TopicCards({
  topics,
  searching,
  targets,
}: {
  topics: GuidelineTopic[];
  searching: boolean;
  targets: (group: string) => GuidelineTargets[];
}) {
  if (topics.length === 0) return <EmptyState>{t('Nada encontrado.')}</EmptyState>;
  return (
    <div className="guidelines-topics">
      {topics.map((group) => (
        <Card key={group.group} title={group.topic} className="guidelines-topic">
          {group.entries.map((entry) => (
            <EntryBlock
              // A new block when the search starts or ends, so that it opens or closes again.
              key={`${entry.id}|${searching}`}
              entry={entry}
              open={searching || group.entries.length === 1}
            />
          ))}
          <TargetsBlock targets={targets(group.group)} />
        </Card>
      ))}
    </div>
  );
}

function EntryBlock({ entry, open }: { entry: GuidelineEntry; open: boolean }) {
  return (
    <details className="guideline-entry" open={open}>
      <summary>{entry.title || entry.topic}</summary>
      <ul>
        {entry.items.map((item, i) => (
          <li key={i}>{item}</li>
        ))}
      </ul>
      {entry.source && (
        <p className="muted small guideline-source">{t('Fontes: {s}', { s: entry.source })}</p>
      )}
    </details>
  );
}

function TargetsBlock({ targets }: { targets: GuidelineTargets[] }) {
  if (targets.length === 0) return null;
  return (
    <details className="guideline-targets">
      <summary>{t('Metas por 1.000 kcal usadas na avaliação do cardápio (a validar)')}</summary>
      {targets.map((g) => (
        <div key={g.code} className="guideline-target">
          <h3>{g.name}</h3>
          {g.distribution && (
            <p className="small">
              {t('Distribuição calórica: proteína {p}% · gordura {g}% · carboidrato {c}%', {
                p: g.distribution.protein || '—',
                g: g.distribution.fat || '—',
                c: g.distribution.carbohydrate || '—',
              })}
            </p>
          )}
          {g.notes.length > 0 && (
            <ul>
              {g.notes.map((note) => (
                <li key={note}>{note}</li>
              ))}
            </ul>
          )}
        </div>
      ))}
    </details>
  );
}
