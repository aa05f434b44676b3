import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { errorMessage } from '../data/api-error';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { ErrorLine } from '../ui/error-line';
import {
  satisfactionKeys,
  useSatisfactionPending,
  useSubmitSatisfaction,
} from './api/satisfaction';
import './survey.css';

const SCORES = Array.from({ length: 11 }, (_, i) => i);
const MAX_TEXT = 2000;

type Stage = 'collapsed' | 'open' | 'thanks';

/**
 * The monthly question above the page, for the current clinic. Shown only
 * while the server says it is pending; a failed check shows nothing.
 * Mount it with a key per clinic so a clinic change starts it afresh.
 */
export function SatisfactionSurvey({ clinicId }: { clinicId: string }) {
  const pending = useSatisfactionPending(clinicId);
  const save = useSubmitSatisfaction(clinicId);
  const client = useQueryClient();
  const [stage, setStage] = useState<Stage>('collapsed');
  const [score, setScore] = useState<number | null>(null);
  const [wentWell, setWentWell] = useState('');
  const [toImprove, setToImprove] = useState('');
  const [error, setError] = useState<string | null>(null);

  if (stage !== 'thanks' && pending.data !== true) return null;

  const dismiss = () => {
    setError(null);
    save.mutate({ dismiss: true }, { onError: (e) => setError(errorMessage(e)) });
  };
  const send = () => {
    if (score === null) {
      setError(t('Escolha uma nota de 0 a 10.'));
      return;
    }
    setError(null);
    save.mutate(
      { dismiss: false, score, wentWell, toImprove },
      { onSuccess: () => setStage('thanks'), onError: (e) => setError(errorMessage(e)) },
    );
  };
  const close = () => {
    client.setQueryData(satisfactionKeys.pending(clinicId), false);
    setStage('collapsed');
  };

  if (stage === 'thanks') {
    return (
      <section className="survey no-print" aria-label={t('Pesquisa de satisfação')}>
        <div className="survey-row">
          <div>
            <p className="survey-title" role="status">
              {t('Obrigada pela resposta!')}
            </p>
            <p className="muted">{t('Ela vai direto para a equipe do Zelvana.')}</p>
          </div>
          <Button onClick={close}>{t('Fechar')}</Button>
        </div>
      </section>
    );
  }

  if (stage === 'collapsed') {
    return (
      <section className="survey no-print" aria-label={t('Pesquisa de satisfação')}>
        <div className="survey-row">
          <div>
            <p className="survey-title">{t('Como foi usar o Zelvana este mês?')}</p>
            <p className="muted">{t('Leva 1 minuto e ajuda a decidir as próximas melhorias.')}</p>
          </div>
          <div className="btn-row">
            <Button variant="primary" onClick={() => setStage('open')}>
              {t('Responder')}
            </Button>
            <Button variant="ghost" onClick={dismiss} disabled={save.isPending}>
              {t('Agora não')}
            </Button>
          </div>
        </div>
        <ErrorLine message={error} />
      </section>
    );
  }

  return (
    <section className="survey no-print" aria-label={t('Pesquisa de satisfação')}>
      <div role="group" aria-labelledby="survey-question">
        <p id="survey-question" className="survey-title">
          {t('De 0 a 10, quanto você recomendaria o Zelvana a um colega?')}
        </p>
        <div className="survey-scale">
          {SCORES.map((n) => (
            <button
              key={n}
              type="button"
              className="survey-score"
              aria-pressed={score === n}
              onClick={() => {
                setScore(n);
                setError(null);
              }}
            >
              {n}
            </button>
          ))}
        </div>
        <div className="survey-scale-ends" aria-hidden="true">
          <span>{t('Nada provável')}</span>
          <span>{t('Com certeza')}</span>
        </div>
      </div>
      <div className="survey-texts">
        <SurveyText label={t('O que está indo bem?')} value={wentWell} onChange={setWentWell} />
        <SurveyText
          label={t('O que podemos melhorar?')}
          value={toImprove}
          onChange={setToImprove}
        />
      </div>
      <ErrorLine message={error} />
      <div className="btn-row">
        <Button variant="primary" onClick={send} disabled={save.isPending}>
          {t('Enviar')}
        </Button>
        <Button variant="ghost" onClick={dismiss} disabled={save.isPending}>
          {t('Agora não')}
        </Button>
      </div>
    </section>
  );
}

function SurveyText(props: { label: string; value: string; onChange: (v: string) => void }) {
  return (
    <label className="survey-text">
      <span className="field-label">{props.label}</span>
      <textarea
        rows={2}
        maxLength={MAX_TEXT}
        value={props.value}
        onChange={(e) => props.onChange(e.target.value)}
      />
    </label>
  );
}
