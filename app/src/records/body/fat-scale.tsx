import type { FatClass } from '../../calc';
import { t } from '../../lib/translate';
import { Chip, type ChipTone } from '../../ui/chips';
import { FAT_CLASS_LABELS } from './body-data';

export const FAT_TONES: Record<FatClass, ChipTone> = {
  abaixo: 'warning',
  ideal: 'ok',
  acima: 'warning',
  obeso: 'danger',
};

const SEGMENTS: { label: string; range: string; from: number; to: number; cls: FatClass }[] = [
  { label: 'Abaixo', range: '< 15%', from: 0, to: 15, cls: 'abaixo' },
  { label: 'Ideal', range: '15–25%', from: 15, to: 25, cls: 'ideal' },
  { label: 'Acima', range: '25–35%', from: 25, to: 35, cls: 'acima' },
  { label: 'Obeso', range: '≥ 35%', from: 35, to: 50, cls: 'obeso' },
];

/** The fat class as a tag. */
export function FatClassTag({ fatClass }: { fatClass: FatClass }) {
  return <Chip tone={FAT_TONES[fatClass]}>{t(FAT_CLASS_LABELS[fatClass])}</Chip>;
}

/** A scale from 0 to 50 % with the patient's mark (values outside are pinned to the ends). */
export function FatScale({ pct, fatClass }: { pct: number; fatClass: FatClass }) {
  const at = (Math.min(50, Math.max(0, pct)) / 50) * 100;
  return (
    <div className="fat-scale">
      <p className="fat-scale-head">
        {t('Onde o paciente está')} <FatClassTag fatClass={fatClass} />
      </p>
      <div className="fat-scale-bar">
        {SEGMENTS.map((s) => (
          <div
            key={s.cls}
            className={`fat-seg fat-seg-${s.cls}`}
            style={{ width: `${((s.to - s.from) / 50) * 100}%` }}
          >
            <strong>{t(s.label)}</strong>
            <small>{s.range}</small>
          </div>
        ))}
        <span className="fat-mark" style={{ left: `${at}%` }} aria-hidden="true" />
      </div>
      <p className="field-hint">
        {t('Faixas de referência para cães e gatos (ECC 4–5/9 ≈ 15 a 25% de gordura).')}
      </p>
    </div>
  );
}
