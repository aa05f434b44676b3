import type { ReactNode } from 'react';

export type ChipTone = 'neutral' | 'ok' | 'warning' | 'danger' | 'accent';

/** A short label: a status, a tag, a count. */
export function Chip({ tone = 'neutral', children }: { tone?: ChipTone; children: ReactNode }) {
  return <span className={tone === 'neutral' ? 'chip' : `chip chip-${tone}`}>{children}</span>;
}
