import { t } from '../../lib/translate';
import type { Species } from './patient-rules';

/** A small round mark with the species' initial, named for screen readers. */
export function SpeciesMark({ species }: { species: Species }) {
  const label = species === 'gato' ? t('Gato') : t('Cão');
  return (
    <span className={`species-mark species-${species}`} role="img" aria-label={label}>
      {label.charAt(0)}
    </span>
  );
}
