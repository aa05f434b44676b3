// A tutor's contact fields, checked and stored the same way whether the tutor
// is registered on their own page or together with a new patient.
import { t } from '../../lib/translate';
import { TextField } from '../../ui/field';

export interface TutorContact {
  name: string;
  phone: string;
  email: string;
}

export interface TutorContactErrors {
  name?: string;
  email?: string;
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The refusals of a contact as typed; empty when it can be stored. */
export function tutorContactErrors(c: TutorContact): TutorContactErrors {
  const errors: TutorContactErrors = {};
  if (c.name.trim() === '') errors.name = t('Informe o nome do tutor.');
  const email = c.email.trim();
  if (email && !EMAIL.test(email)) errors.email = t('E-mail inválido.');
  return errors;
}

const orNull = (s: string) => (s.trim() === '' ? null : s.trim());

/** The stored columns: trimmed, blanks as null, the e-mail in lower case. */
export function tutorContactRow(c: TutorContact): {
  full_name: string;
  phone: string | null;
  email: string | null;
} {
  return {
    full_name: c.name.trim(),
    phone: orNull(c.phone),
    email: orNull(c.email)?.toLowerCase() ?? null,
  };
}

/**
 * Name, phone and e-mail. `labels` words them for the tutor's own page
 * ("Nome *") or for a tutor registered inside another form ("Nome do tutor *").
 */
export function TutorContactFields({
  value,
  errors,
  onChange,
  labels,
}: {
  value: TutorContact;
  errors: TutorContactErrors;
  onChange: (field: keyof TutorContact, text: string) => void;
  labels: 'own' | 'nested';
}) {
  const nested = labels === 'nested';
  return (
    <>
      <TextField
        label={nested ? t('Nome do tutor *') : t('Nome *')}
        value={value.name}
        error={errors.name}
        onChange={(e) => onChange('name', e.target.value)}
      />
      <TextField
        label={t('Telefone')}
        type="tel"
        value={value.phone}
        onChange={(e) => onChange('phone', e.target.value)}
      />
      <TextField
        label={nested ? t('E-mail do tutor (opcional)') : t('E-mail (opcional)')}
        type="email"
        value={value.email}
        error={errors.email}
        onChange={(e) => onChange('email', e.target.value)}
      />
    </>
  );
}
