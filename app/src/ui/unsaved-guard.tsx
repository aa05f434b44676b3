import * as Dialog from '@radix-ui/react-dialog';
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { useBlocker } from 'react-router';
import { t } from '../lib/translate';
import { Button } from './button';

interface Guard {
  dirty: boolean;
  /** Saves; answers whether leaving may go on. */
  save: () => Promise<boolean>;
  markClean: () => void;
}

interface GuardApi {
  register(guard: { current: Guard }): () => void;
  /** No guard or nothing unsaved: yes. Otherwise the leave dialog decides. */
  mayLeave(): Promise<boolean>;
  isDirty(): boolean;
  /** Marks the next navigation as already allowed by mayLeave, so it is not asked twice. */
  allowNext(): void;
  /** Answers (once) whether the navigation under way was already allowed. */
  takeAllowed(): boolean;
}

const GuardContext = createContext<GuardApi | null>(null);

function useGuardApi(): GuardApi {
  const api = useContext(GuardContext);
  if (!api) throw new Error('unsaved-changes guard used outside GuardProvider');
  return api;
}

/** Asks before leaving while the current page has unsaved changes. */
export function useMayLeave(): () => Promise<boolean> {
  return useGuardApi().mayLeave;
}

/**
 * Registers the page's guard; the page that registered last is the current one.
 * `save` answers whether leaving may go on (false keeps the person on the page).
 */
export function useUnsavedGuard(
  dirty: boolean,
  save: () => Promise<boolean>,
  markClean?: () => void,
) {
  const api = useGuardApi();
  const guard = useRef<Guard>({ dirty, save, markClean: markClean ?? (() => {}) });
  useEffect(() => {
    guard.current = { dirty, save, markClean: markClean ?? (() => {}) };
  });
  useEffect(() => api.register(guard), [api]);
}

/**
 * A form's guard: the value is snapshotted (as JSON) the first time `ready` is
 * true; the page is dirty while the value differs from the snapshot. `save`
 * submits through the page's own save and answers whether it succeeded;
 * `markSaved` takes a new snapshot after a save.
 */
export function useFormGuard<T>(value: T, ready: boolean, save: () => Promise<boolean>) {
  const [snapshot, setSnapshot] = useState<string | null>(null);
  const json = JSON.stringify(value);
  if (ready && snapshot === null) setSnapshot(json);
  const dirty = ready && snapshot !== null && json !== snapshot;
  const jsonRef = useRef(json);
  useEffect(() => {
    jsonRef.current = json;
  });
  const markSaved = useCallback(() => setSnapshot(jsonRef.current), []);
  const forget = useCallback(() => setSnapshot(jsonRef.current), []);
  useUnsavedGuard(dirty, save, forget);
  return { dirty, markSaved };
}

type Choice = 'stay' | 'discard' | 'save';

/** Holds the guards, watches link clicks and window closing, and owns the leave dialog. */
export function GuardProvider({ children }: { children: ReactNode }) {
  const guards = useRef<{ current: Guard }[]>([]);
  const allowed = useRef(false);
  const [asking, setAsking] = useState<((c: Choice) => void) | null>(null);
  const [saving, setSaving] = useState(false);

  const current = () => guards.current[guards.current.length - 1]?.current;

  const api = useMemo<GuardApi>(() => {
    const mayLeave = async () => {
      const guard = current();
      if (!guard?.dirty) return true;
      setSaving(false);
      const choice = await new Promise<Choice>((resolve) => setAsking(() => resolve));
      if (choice === 'stay') {
        setAsking(null);
        return false;
      }
      if (choice === 'discard') {
        setAsking(null);
        guard.markClean();
        return true;
      }
      try {
        return await guard.save();
      } finally {
        setAsking(null);
      }
    };
    return {
      register(guard) {
        guards.current.push(guard);
        return () => {
          guards.current = guards.current.filter((g) => g !== guard);
        };
      },
      mayLeave,
      isDirty: () => current()?.dirty ?? false,
      allowNext: () => {
        allowed.current = true;
      },
      takeAllowed: () => {
        const was = allowed.current;
        allowed.current = false;
        return was;
      },
    };
  }, []);

  useEffect(() => {
    // Capture phase on the document: before the router's own link handling.
    const onClick = (e: MouseEvent) => {
      if (!api.isDirty() || e.defaultPrevented || e.button !== 0) return;
      if (e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
      const link = (e.target as Element | null)?.closest?.('a');
      if (!link || link.hasAttribute('download')) return;
      const target = link.getAttribute('target');
      if (target && target !== '_self') return;
      const href = link.getAttribute('href') ?? '';
      const hashAt = href.startsWith('#') ? 0 : href.indexOf('#/');
      if (hashAt < 0) return;
      const hash = href.slice(hashAt);
      if (hash === window.location.hash) return;
      e.preventDefault();
      e.stopPropagation();
      void api.mayLeave().then((ok) => {
        if (!ok) return;
        api.allowNext();
        window.location.hash = hash;
      });
    };
    // Closing or reloading the window while dirty: the browser's own leave question.
    const onBeforeUnload = (e: BeforeUnloadEvent) => {
      if (!api.isDirty()) return;
      e.preventDefault();
      e.returnValue = '';
    };
    document.addEventListener('click', onClick, true);
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => {
      document.removeEventListener('click', onClick, true);
      window.removeEventListener('beforeunload', onBeforeUnload);
    };
  }, [api]);

  const choose = (c: Choice) => {
    if (!asking) return;
    if (c === 'save') setSaving(true);
    asking(c);
  };

  return (
    <GuardContext.Provider value={api}>
      {children}
      <Dialog.Root open={asking !== null} onOpenChange={(o) => !o && !saving && choose('stay')}>
        <Dialog.Portal>
          <Dialog.Overlay className="dialog-backdrop" />
          <Dialog.Content className="dialog" aria-describedby={undefined}>
            <Dialog.Title asChild>
              <p>{t('Há alterações não salvas nesta tela. Deseja salvar antes de sair?')}</p>
            </Dialog.Title>
            <div className="btn-row">
              <Button onClick={() => choose('stay')} disabled={saving}>
                {t('Continuar editando')}
              </Button>
              <Button onClick={() => choose('discard')} disabled={saving}>
                {t('Sair sem salvar')}
              </Button>
              <Button variant="primary" autoFocus disabled={saving} onClick={() => choose('save')}>
                {t('Salvar e sair')}
              </Button>
            </div>
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    </GuardContext.Provider>
  );
}

/**
 * Route changes that do not come from a link (back, forward, a screen's own
 * navigation) go through the same question. Mounted inside the router.
 */
export function NavigationGuard() {
  const api = useGuardApi();
  const blocker = useBlocker(({ currentLocation, nextLocation }) => {
    if (api.takeAllowed()) return false;
    return api.isDirty() && currentLocation.pathname !== nextLocation.pathname;
  });
  useEffect(() => {
    if (blocker.state !== 'blocked') return;
    let live = true;
    void api.mayLeave().then((ok) => {
      if (!live) return;
      if (ok) blocker.proceed();
      else blocker.reset();
    });
    return () => {
      live = false;
    };
  }, [blocker, api]);
  return null;
}
