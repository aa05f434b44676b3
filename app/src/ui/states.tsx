import type { ReactNode } from 'react';
import { t } from '../lib/translate';

/** Shown while data loads. The class and aria-busy tell the blank-screen watchdog it is not blank. */
export function LoadingState({ label }: { label?: string }) {
  return (
    <div className="loading" aria-busy="true" role="status">
      <span className="spinner" aria-hidden="true" />
      <span>{label ?? t('Carregando…')}</span>
    </div>
  );
}

/** Shown where a list or table has nothing yet. */
export function EmptyState({ children }: { children: ReactNode }) {
  return <div className="empty-state">{children}</div>;
}
