import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { deploymentSettings } from '../data/deployment';
import { useOnboarding, type Onboarding } from '../data/onboarding';
import { useSession } from '../data/session';
import { publicWebAddress } from '../lib/public-address';
import { isPhoneHostOnIos } from '../lib/run-environment';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { Card } from '../ui/card';
import { Chip } from '../ui/chips';
import { firstOpen, useAnnouncements, type Announcement } from './api/announcements';
import { useFirstStepsData } from './api/first-steps';
import { openWebAddress } from './external';
import { firstSteps, firstStepsDoneKey, type GuideRoutes, type StepAction } from './first-steps';
import { useTours } from './tour-overlay';
import './guide.css';

export const QUICK_GUIDE_FILE = '/guia-zelvana-2.0.pdf';

/** The quick guide's address: the public web address followed by its file name. */
export const quickGuideAddress = () => publicWebAddress().replace(/\/+$/, '') + QUICK_GUIDE_FILE;

/** The how-to videos, when the deployment names them. */
export const videoPlaylist = (): string | null => {
  const url = deploymentSettings()?.videoPlaylist;
  return url ? url : null;
};

function readLocal(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeLocal(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Without storage the checklist is simply read again next time.
  }
}

/**
 * What the patient list shows above its toolbar: the newest announcement not
 * closed yet, the first-steps checklist and the quick-guide card. The frame
 * renders it above the patient list; none of it is printed and each part
 * stays hidden when its data could not be read.
 */
export function PatientListPanels({ routes }: { routes: GuideRoutes }) {
  const onboarding = useOnboarding();
  if (!onboarding.record) return null;
  return (
    <div className="guide-panels no-print">
      {!isPhoneHostOnIos() && <AnnouncementPanel onboarding={onboarding} />}
      <FirstStepsCard onboarding={onboarding} routes={routes} />
      {!onboarding.record.guideHidden && <QuickGuideCard onboarding={onboarding} />}
    </div>
  );
}

function AnnouncementPanel({ onboarding }: { onboarding: Onboarding }) {
  const list = useAnnouncements(true);
  if (!list.data) return null;
  const shown = firstOpen(list.data, onboarding.record?.notices);
  if (!shown) return null;
  return (
    <AnnouncementView
      item={shown}
      onClose={() => onboarding.update({ notices: { [shown.id]: true } })}
    />
  );
}

function AnnouncementView({ item, onClose }: { item: Announcement; onClose: () => void }) {
  const highlighted = item.kind === 'destaque';
  return (
    <section
      className={highlighted ? 'announcement announcement-destaque' : 'announcement'}
      aria-label={item.title || t('Aviso')}
    >
      {highlighted && item.tag && (
        <div className="announcement-tag">
          <Chip tone="accent">{item.tag}</Chip>
        </div>
      )}
      {item.title && <p className="announcement-title">{item.title}</p>}
      {highlighted && item.chips.length > 0 ? (
        <div className="chips">
          {item.chips.map((c, i) => (
            <Chip key={`${i}-${c}`}>{c}</Chip>
          ))}
        </div>
      ) : (
        item.body && <p className="announcement-body">{item.body}</p>
      )}
      {item.ctaLabel && (
        <Button
          variant={highlighted ? 'primary' : 'secondary'}
          small
          onClick={() => openWebAddress(item.url)}
        >
          {item.ctaLabel}
        </Button>
      )}
      <button
        type="button"
        className="announcement-close"
        aria-label={t('Fechar aviso')}
        title={t('Fechar aviso')}
        onClick={onClose}
      >
        ×
      </button>
    </section>
  );
}

function FirstStepsCard({ onboarding, routes }: { onboarding: Onboarding; routes: GuideRoutes }) {
  const session = useSession();
  const navigate = useNavigate();
  const { startTour } = useTours();
  const clinicId = session.clinic?.clinicId ?? '';
  const userId = session.session?.userId ?? '';
  const key = firstStepsDoneKey(clinicId);
  const hidden =
    !clinicId ||
    session.clinic?.role === 'auxiliar' ||
    onboarding.record?.dismissed === true ||
    readLocal(key) === '1';
  const data = useFirstStepsData(clinicId, userId, !hidden);
  const steps = data.data
    ? firstSteps(data.data, onboarding.record?.printed === true, routes)
    : null;
  const complete = steps !== null && steps.every((s) => s.done);

  useEffect(() => {
    if (complete) {
      writeLocal(key, '1');
    }
  }, [complete, key]);

  if (hidden || !steps || complete) return null;
  const done = steps.filter((s) => s.done).length;
  const go = (action: StepAction) => {
    navigate(action.to);
    if (action.tour) startTour(action.tour);
  };
  return (
    <Card
      title={t('Primeiros passos')}
      className="first-steps"
      actions={
        <Button variant="ghost" small onClick={() => onboarding.update({ dismissed: true })}>
          {t('Esconder')}
        </Button>
      }
    >
      <div
        className="first-steps-progress"
        role="progressbar"
        aria-label={t('Progresso dos primeiros passos')}
        aria-valuemin={0}
        aria-valuemax={steps.length}
        aria-valuenow={done}
      >
        <span style={{ width: `${(done / steps.length) * 100}%` }} />
      </div>
      <p className="first-steps-summary">
        {t('{a} de {b} feitos. Clique num passo para ir direto à tela, com um tour rápido.', {
          a: done,
          b: steps.length,
        })}
      </p>
      <ol className="first-steps-list">
        {steps.map((s, i) => {
          const content = (
            <>
              <span className="first-step-mark" aria-hidden="true">
                {s.done ? '✓' : i + 1}
              </span>
              <span>{t(s.label)}</span>
              {s.done && <span className="visually-hidden">{t('(feito)')}</span>}
            </>
          );
          return (
            <li key={s.label}>
              {s.done ? (
                <div className="first-step" data-done="true">
                  {content}
                </div>
              ) : (
                <button type="button" className="first-step" onClick={() => go(s.action)}>
                  {content}
                </button>
              )}
            </li>
          );
        })}
      </ol>
      <Button onClick={() => startTour('pacientes')}>{t('Ver o tour do programa')}</Button>
    </Card>
  );
}

function QuickGuideCard({ onboarding }: { onboarding: Onboarding }) {
  const videos = videoPlaylist();
  return (
    <Card title={t('Guia rápido: onde está cada função')} className="quick-guide">
      <p>
        {t(
          'Um PDF curto que mostra onde ficam, no Zelvana 2.0, as funções do sistema antigo: cardápio, meta de energia, Easy, impressão, nutracêuticos e patologias. E os vídeos de como usar, no YouTube.',
        )}
      </p>
      <div className="btn-row">
        <Button variant="primary" small onClick={() => openWebAddress(quickGuideAddress())}>
          {t('Baixar o guia (PDF)')}
        </Button>
        {videos && (
          <Button small onClick={() => openWebAddress(videos)}>
            {t('Ver os vídeos (YouTube)')}
          </Button>
        )}
        <Button variant="ghost" small onClick={() => onboarding.update({ guideHidden: true })}>
          {t('Não quero ver mais')}
        </Button>
      </div>
    </Card>
  );
}
