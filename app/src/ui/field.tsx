import * as Tooltip from '@radix-ui/react-tooltip';
import {
  useId,
  useState,
  type InputHTMLAttributes,
  type ReactNode,
  type SelectHTMLAttributes,
} from 'react';
import { parseDecimal } from '../lib/decimal-entry';
import { formatAuto } from '../lib/format-number';
import { t, toPortuguese } from '../lib/translate';
import { HELP_TIPS } from './help-tips';

/** The help text of a label: the screen's own, else the table's (looked up by the Portuguese label). */
export function helpFor(label: string, help?: string): string | undefined {
  if (help) return help;
  const tip = HELP_TIPS[toPortuguese(label)];
  return tip ? t(tip) : undefined;
}

/** A small "?" that shows a field's help as a tooltip; pressing it does nothing else. */
export function HelpTip({ text }: { text: string }) {
  return (
    // Its own provider, so a field works on any screen, with or without the app's.
    <Tooltip.Provider delayDuration={150}>
      <Tooltip.Root>
        <Tooltip.Trigger asChild>
          <button type="button" className="help-tip" aria-label={t('Ajuda')}>
            ?
          </button>
        </Tooltip.Trigger>
        <Tooltip.Portal>
          <Tooltip.Content className="tooltip" sideOffset={6} collisionPadding={8}>
            {text}
          </Tooltip.Content>
        </Tooltip.Portal>
      </Tooltip.Root>
    </Tooltip.Provider>
  );
}

interface FieldFrameProps {
  /** Already translated label. */
  label: string;
  error?: string | null;
  hint?: string;
  help?: string;
  unit?: string;
  className?: string;
  children: (ids: { id: string; describedBy: string | undefined; invalid: boolean }) => ReactNode;
}

/**
 * Label, control and, below it, the error (while there is one) or the hint.
 * The control is described by that line and marked invalid with the error.
 */
export function Field({ label, error, hint, help, unit, className, children }: FieldFrameProps) {
  const id = useId();
  const lineId = `${id}-line`;
  const line = error || hint;
  const tip = helpFor(label, help);
  return (
    <div className={['field', className ?? ''].join(' ').trim()}>
      <span className="field-label">
        <label htmlFor={id}>{label}</label>
        {tip && <HelpTip text={tip} />}
      </span>
      <span className="field-control">
        {children({ id, describedBy: line ? lineId : undefined, invalid: !!error })}
        {unit && <span className="field-unit">{unit}</span>}
      </span>
      {error ? (
        <span id={lineId} className="field-error">
          {error}
        </span>
      ) : hint ? (
        <span id={lineId} className="field-hint">
          {hint}
        </span>
      ) : null}
    </div>
  );
}

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'id'>;

interface TextFieldProps extends InputProps {
  label: string;
  error?: string | null;
  hint?: string;
  help?: string;
  unit?: string;
}

export function TextField({ label, error, hint, help, unit, className, ...input }: TextFieldProps) {
  return (
    <Field label={label} error={error} hint={hint} help={help} unit={unit} className={className}>
      {({ id, describedBy, invalid }) => (
        <input
          id={id}
          className="input"
          aria-describedby={describedBy}
          aria-invalid={invalid || undefined}
          {...input}
        />
      )}
    </Field>
  );
}

interface NumberFieldProps extends Omit<InputProps, 'value' | 'onChange' | 'type'> {
  label: string;
  value: number | null;
  onValue: (value: number | null) => void;
  error?: string | null;
  hint?: string;
  help?: string;
  unit?: string;
}

/**
 * A decimal entry: the person types freely (comma or point), the screen gets a
 * number or null. The typed text is kept while the field has focus so a
 * half-typed "1," is not rewritten under the cursor.
 */
export function NumberField({
  label,
  value,
  onValue,
  error,
  hint,
  help,
  unit,
  className,
  onBlur,
  ...input
}: NumberFieldProps) {
  const [text, setText] = useState<string | null>(null);
  const shown = text ?? (value === null ? '' : formatAuto(value).replace(/\./g, ''));
  return (
    <Field label={label} error={error} hint={hint} help={help} unit={unit} className={className}>
      {({ id, describedBy, invalid }) => (
        <input
          id={id}
          className="input input-number"
          inputMode="decimal"
          autoComplete="off"
          aria-describedby={describedBy}
          aria-invalid={invalid || undefined}
          value={shown}
          onChange={(e) => {
            setText(e.target.value);
            onValue(parseDecimal(e.target.value));
          }}
          onBlur={(e) => {
            setText(null);
            onBlur?.(e);
          }}
          {...input}
        />
      )}
    </Field>
  );
}

interface SelectFieldProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, 'id'> {
  label: string;
  options: { value: string; label: string }[];
  error?: string | null;
  hint?: string;
  help?: string;
}

export function SelectField({
  label,
  options,
  error,
  hint,
  help,
  className,
  ...select
}: SelectFieldProps) {
  return (
    <Field label={label} error={error} hint={hint} help={help} className={className}>
      {({ id, describedBy, invalid }) => (
        <select
          id={id}
          className="select"
          aria-describedby={describedBy}
          aria-invalid={invalid || undefined}
          {...select}
        >
          {options.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}
