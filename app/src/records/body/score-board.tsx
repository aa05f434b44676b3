// The body condition score chosen by its figure (1 to 9) with the reference
// charts' links: on the body assessment and in the patient form.
import { openExternalLink } from '../../lib/open-external';
import { t } from '../../lib/translate';
import { scoreChangeLabel, type Species } from '../../calc';
import { REFERENCE_CHARTS, SCORE_DESCRIPTIONS, SCORE_GROUPS } from './body-data';
import { ScoreFigure } from './figures';
import './body.css';

export function ScoreBoard({
  species,
  score,
  onScore,
  readOnly,
}: {
  species: Species;
  score: number | null;
  onScore: (s: number | null) => void;
  readOnly: boolean;
}) {
  const descriptions = SCORE_DESCRIPTIONS[species];
  return (
    <fieldset className="score-board">
      <legend className="field-label">{t('ECC (1 a 9)')}</legend>
      <p className="field-hint">
        {t(
          'Opcional. Clique no escore que mais se parece com o paciente. O % é a variação de peso sugerida para chegar ao ideal.',
        )}
      </p>
      <div className="score-groups">
        {SCORE_GROUPS.map((g) => (
          <div key={g.label} className="score-group">
            <h3>{t(g.label)}</h3>
            <div className="score-cards">
              {g.scores.map((s) => {
                const label = scoreChangeLabel(s);
                const chosen = score === s;
                return (
                  <button
                    key={s}
                    type="button"
                    className={chosen ? 'score-card chosen' : 'score-card'}
                    aria-pressed={chosen}
                    aria-label={t('ECC {s}', { s })}
                    disabled={readOnly}
                    onClick={() => onScore(chosen ? null : s)}
                  >
                    <span className="score-number">{s}</span>
                    <ScoreFigure species={species} score={s} />
                    {label && <span className="score-change">{label}</span>}
                    <ul>
                      {descriptions[s - 1].map((d) => (
                        <li key={d}>{t(d)}</li>
                      ))}
                    </ul>
                  </button>
                );
              })}
            </div>
          </div>
        ))}
      </div>
      <ChartLinks />
    </fieldset>
  );
}

function ChartLinks() {
  return (
    <div className="chart-links">
      {REFERENCE_CHARTS.map((group) => (
        <p key={group.heading}>
          <span>{t(group.heading)}</span>{' '}
          {group.links.map((l, i) => (
            <span key={l.label}>
              {i > 0 && ' · '}
              <a
                href={l.url}
                target="_blank"
                rel="noreferrer"
                onClick={(e) => {
                  e.preventDefault();
                  void openExternalLink(l.url);
                }}
              >
                {t(l.label)}
              </a>
              {l.credit && ` (${t('crédito: {c}', { c: l.credit })})`}
            </span>
          ))}
        </p>
      ))}
    </div>
  );
}
