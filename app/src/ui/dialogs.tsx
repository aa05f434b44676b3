import * as Dialog from '@radix-ui/react-dialog';
import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { t } from '../lib/translate';
import { Button } from './button';

export interface PromptOptions {
  unit?: string;
  hint?: string;
  numeric?: boolean;
  okLabel?: string;
}

export interface Dialogs {
  /** Yes or no; the ok button is focused. */
  confirm(message: string, okLabel?: string): Promise<boolean>;
  /** The typed text, or null when cancelled. */
  prompt(label: string, initial?: string, options?: PromptOptions): Promise<string | null>;
  /** A failure the person must see; the answer is ignored. */
  notice(message: string): Promise<void>;
}

type Open =
  | { kind: 'confirm'; message: string; okLabel: string; done: (v: boolean) => void }
  | {
      kind: 'prompt';
      label: string;
      initial: string;
      options: PromptOptions;
      done: (v: string | null) => void;
    };

const DialogsContext = createContext<Dialogs | null>(null);

/** The in-page dialogs; the browser's own boxes are never used (the desktop host refuses them). */
export function useDialogs(): Dialogs {
  const dialogs = useContext(DialogsContext);
  if (!dialogs) throw new Error('useDialogs outside DialogProvider');
  return dialogs;
}

/** Mounts the one dialog of the application and offers ask, confirm and prompt to every screen. */
export function DialogProvider({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState<Open | null>(null);
  const current = useRef<Open | null>(null);

  const show = useCallback((next: Open) => {
    // A new question answers the previous one with "nothing".
    const previous = current.current;
    if (previous) {
      if (previous.kind === 'confirm') previous.done(false);
      else previous.done(null);
    }
    current.current = next;
    setOpen(next);
  }, []);

  const close = useCallback(() => {
    current.current = null;
    setOpen(null);
  }, []);

  const dialogs = useMemo<Dialogs>(
    () => ({
      confirm: (message, okLabel) =>
        new Promise<boolean>((done) =>
          show({ kind: 'confirm', message, okLabel: okLabel ?? t('Confirmar'), done }),
        ),
      prompt: (label, initial = '', options = {}) =>
        new Promise<string | null>((done) =>
          show({ kind: 'prompt', label, initial, options, done }),
        ),
      notice: (message) =>
        new Promise<void>((done) =>
          show({ kind: 'confirm', message, okLabel: t('OK'), done: () => done() }),
        ),
    }),
    [show],
  );

  const answer = (value: boolean | string | null) => {
    const o = current.current;
    if (!o) return;
    close();
    if (o.kind === 'confirm') o.done(value === true);
    else o.done(typeof value === 'string' ? value : null);
  };

  return (
    <DialogsContext.Provider value={dialogs}>
      {children}
      <Dialog.Root open={open !== null} onOpenChange={(o) => !o && answer(null)}>
        <Dialog.Portal>
          <Dialog.Overlay className="dialog-backdrop" />
          {open?.kind === 'confirm' && (
            <Dialog.Content className="dialog" aria-describedby={undefined}>
              <Dialog.Title asChild>
                <p>{open.message}</p>
              </Dialog.Title>
              <div className="btn-row">
                <Button onClick={() => answer(false)}>{t('Cancelar')}</Button>
                <Button variant="primary" autoFocus onClick={() => answer(true)}>
                  {open.okLabel}
                </Button>
              </div>
            </Dialog.Content>
          )}
          {open?.kind === 'prompt' && <PromptCard key={open.label} open={open} onAnswer={answer} />}
        </Dialog.Portal>
      </Dialog.Root>
    </DialogsContext.Provider>
  );
}

function PromptCard({
  open,
  onAnswer,
}: {
  open: Extract<Open, { kind: 'prompt' }>;
  onAnswer: (v: string | null) => void;
}) {
  const [text, setText] = useState(open.initial);
  const inputId = 'dialog-prompt-input';
  return (
    <Dialog.Content
      className="dialog"
      aria-describedby={undefined}
      onOpenAutoFocus={(e) => {
        e.preventDefault();
        const input = document.getElementById(inputId) as HTMLInputElement | null;
        input?.focus();
        input?.select();
      }}
    >
      <form
        data-enter="submit"
        onSubmit={(e) => {
          e.preventDefault();
          onAnswer(text);
        }}
      >
        <Dialog.Title asChild>
          <label htmlFor={inputId} className="dialog-title">
            {open.label}
          </label>
        </Dialog.Title>
        <span className="field-control">
          <input
            id={inputId}
            className={open.options.numeric ? 'input input-number' : 'input'}
            inputMode={open.options.numeric ? 'decimal' : undefined}
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
          {open.options.unit && <span className="field-unit">{open.options.unit}</span>}
        </span>
        {open.options.hint && <p className="field-hint">{open.options.hint}</p>}
        <div className="btn-row">
          <Button onClick={() => onAnswer(null)}>{t('Cancelar')}</Button>
          <Button type="submit" variant="primary">
            {open.options.okLabel ?? t('OK')}
          </Button>
        </div>
      </form>
    </Dialog.Content>
  );
}
