import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { getClient } from '../data/client';
import { onboardingState, updateOnboarding, useOnboarding } from '../data/onboarding';
import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import {
  displayedSteps,
  findTarget,
  placeCard,
  shouldAutoStart,
  spotlightBox,
  tourKey,
  TOURS,
  type Box,
  type TourCode,
  type TourStep,
} from './tours';
import './guide.css';

export const NO_TOUR_KEY = 'zv-sem-tour';
export const AUTO_START_DELAY_MS = 1200;
export const MANUAL_START_DELAY_MS = 150;
/** A manual start waits this long at most for a loading page to settle. */
const MANUAL_WAIT_MS = 5000;

interface Tours {
  /** Starts a tour by hand, with whatever of its steps are on screen. */
  startTour(code: TourCode): void;
}

const TourContext = createContext<Tours>({ startTour: () => undefined });

export const useTours = () => useContext(TourContext);

function toursOff(): boolean {
  try {
    return localStorage.getItem(NO_TOUR_KEY) === '1';
  } catch {
    return false;
  }
}

const pageBusy = () => document.querySelector('main [aria-busy="true"]') !== null;

interface Running {
  code: TourCode;
  steps: TourStep[];
  index: number;
  routeKey: string;
}

interface ProviderProps {
  /** The tour of the page being shown, if it has one. */
  code: TourCode | null;
  /** Changes whenever another page is shown (its address). */
  routeKey: string;
  children: ReactNode;
}

/** Runs the guided tours of the frame: the automatic start on each page and the manual one. */
export function TourProvider({ code, routeKey, children }: ProviderProps) {
  // Mounted here so the record is read as soon as the frame shows.
  useOnboarding();
  const userId = useSession().session?.userId ?? null;
  const [running, setRunning] = useState<Running | null>(null);
  const manualTimer = useRef<number | undefined>(undefined);

  // The page a tour belongs to; another page ends it.
  const routeRef = useRef(routeKey);
  useEffect(() => {
    routeRef.current = routeKey;
  }, [routeKey]);

  // Each page shown starts the clock of its own tour.
  useEffect(() => {
    if (!code) return;
    const timer = window.setTimeout(() => {
      const tour = TOURS[code];
      const steps = displayedSteps(tour, document, t);
      const kept = userId ? onboardingState(userId) : null;
      const start = shouldAutoStart({
        tour,
        record: kept?.status === 'ready' ? kept.record : null,
        toursOff: toursOff(),
        automated: navigator.webdriver === true,
        displayed: steps.length,
      });
      // A tour already started by hand on this page goes on undisturbed.
      if (start)
        setRunning((r) => (r?.routeKey === routeKey ? r : { code, steps, index: 0, routeKey }));
    }, AUTO_START_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [code, routeKey, userId]);

  useEffect(() => () => window.clearTimeout(manualTimer.current), []);

  const startTour = useCallback((wanted: TourCode) => {
    window.clearTimeout(manualTimer.current);
    const began = Date.now();
    const attempt = () => {
      if (pageBusy() && Date.now() - began < MANUAL_WAIT_MS) {
        manualTimer.current = window.setTimeout(attempt, 100);
        return;
      }
      const steps = displayedSteps(TOURS[wanted], document, t);
      if (steps.length > 0) {
        setRunning({ code: wanted, steps, index: 0, routeKey: routeRef.current });
      }
    };
    manualTimer.current = window.setTimeout(attempt, MANUAL_START_DELAY_MS);
  }, []);

  const finish = useCallback(
    (ended: TourCode) => {
      setRunning(null);
      if (userId) void updateOnboarding(getClient(), userId, { tours: { [tourKey(ended)]: true } });
    },
    [userId],
  );

  const value = useMemo(() => ({ startTour }), [startTour]);
  return (
    <TourContext.Provider value={value}>
      {children}
      {running && running.routeKey === routeKey && (
        <TourOverlay
          running={running}
          onMove={(index) => setRunning({ ...running, index })}
          onEnd={() => finish(running.code)}
        />
      )}
    </TourContext.Provider>
  );
}

const toBox = (r: DOMRect): Box => ({ top: r.top, left: r.left, width: r.width, height: r.height });

interface OverlayProps {
  running: Running;
  onMove(index: number): void;
  onEnd(): void;
}

function TourOverlay({ running, onMove, onEnd }: OverlayProps) {
  const { steps, index } = running;
  const step = steps[index];
  const last = index === steps.length - 1;
  const cardRef = useRef<HTMLDivElement>(null);
  const [box, setBox] = useState<Box | null>(null);
  const [view, setView] = useState({ width: window.innerWidth, height: window.innerHeight });
  const [cardHeight, setCardHeight] = useState(180);

  // Bring the target to the middle of the window, then follow it while the page moves.
  useLayoutEffect(() => {
    const target = findTarget(step.target, document, t);
    if (target && typeof target.scrollIntoView === 'function') {
      target.scrollIntoView({ block: 'center', inline: 'nearest' });
    }
    const measure = () => {
      const el = findTarget(step.target, document, t);
      setBox(el ? toBox(el.getBoundingClientRect()) : null);
      setView({ width: window.innerWidth, height: window.innerHeight });
      if (cardRef.current) setCardHeight(cardRef.current.offsetHeight || 180);
    };
    measure();
    window.addEventListener('resize', measure);
    window.addEventListener('scroll', measure, true);
    return () => {
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, true);
    };
  }, [step]);

  useEffect(() => {
    cardRef.current?.focus();
  }, [index]);

  // Focus goes back where it was (taken before the card takes it) when the tour ends.
  const [returnTo] = useState(() => document.activeElement);
  useEffect(
    () => () => {
      if (returnTo instanceof HTMLElement && returnTo.isConnected) returnTo.focus();
    },
    [returnTo],
  );

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        onEnd();
      } else if (e.key === 'Tab' && cardRef.current) {
        // The page behind is out of reach while the tour shows: Tab cycles the card's buttons.
        const buttons = [...cardRef.current.querySelectorAll('button')];
        if (buttons.length === 0) return;
        const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
        const next = e.shiftKey
          ? at <= 0
            ? buttons.length - 1
            : at - 1
          : at === -1 || at === buttons.length - 1
            ? 0
            : at + 1;
        e.preventDefault();
        buttons[next].focus();
      }
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [onEnd]);

  const place = placeCard(box, view, cardHeight);
  const light = box ? spotlightBox(box) : null;
  const titleId = 'zv-tour-title';
  return createPortal(
    <div className="tour-layer no-print" data-tour-code={running.code}>
      {light ? (
        <div
          className="tour-spotlight"
          aria-hidden="true"
          style={{ top: light.top, left: light.left, width: light.width, height: light.height }}
        />
      ) : (
        <div className="tour-dim" aria-hidden="true" />
      )}
      <div
        ref={cardRef}
        className="tour-card"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        style={{ top: place.top, left: place.left, width: place.width }}
      >
        <p className="tour-count">{t('{a} de {b}', { a: index + 1, b: steps.length })}</p>
        <h2 id={titleId} className="tour-title">
          {t(step.title)}
        </h2>
        <p className="tour-body">{t(step.body)}</p>
        <div className="btn-row tour-buttons">
          <Button variant="ghost" small onClick={onEnd}>
            {t('Pular')}
          </Button>
          <span className="tour-spacer" />
          {index > 0 && (
            <Button small onClick={() => onMove(index - 1)}>
              {t('Voltar')}
            </Button>
          )}
          <Button variant="primary" small onClick={() => (last ? onEnd() : onMove(index + 1))}>
            {last ? t('Entendi') : t('Próximo')}
          </Button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
