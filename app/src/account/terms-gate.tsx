import { useState, type FormEvent, type ReactNode } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../data/api-error';
import { getClient, type Backend } from '../data/client';
import { useSession } from '../data/session';
import { language, t } from '../lib/translate';
import { Button } from '../ui/button';
import { useDialogs } from '../ui/dialogs';
import { ErrorLine } from '../ui/error-line';
import { SelectField, TextField } from '../ui/field';
import { EntryBrand } from './entry-brand';
import {
  BRAZILIAN_STATES,
  COUNTRIES,
  TERMS_VERSION,
  contractSha256,
  termsFormProblem,
  type TermsForm,
} from './terms';
import { CONTRACTS } from './terms-contract';
import './entry.css';

interface TermsState {
  accepted: boolean;
  fullName: string;
  crmv: string;
  phone: string;
}

const termsKey = (userId: string) => ['terms-acceptance', userId, TERMS_VERSION] as const;

/**
 * Whether the person already accepted this version and, when not, what the
 * form is prefilled with. A failed read lets the application open: the gate
 * must never lock a clinic out of its records.
 */
export async function readTerms(
  userId: string,
  client: Backend = getClient(),
): Promise<TermsState> {
  const { data, error } = await client
    .from('terms_acceptances')
    .select('id')
    .eq('user_id', userId)
    .eq('version', TERMS_VERSION)
    .limit(1);
  if (error || (data ?? []).length > 0)
    return { accepted: true, fullName: '', crmv: '', phone: '' };
  const profile = await client
    .from('profiles')
    .select('full_name, crmv, phone')
    .eq('user_id', userId)
    .maybeSingle();
  const row = profile.error ? null : profile.data;
  return {
    accepted: false,
    fullName: (row?.full_name as string | null | undefined) ?? '',
    crmv: (row?.crmv as string | null | undefined) ?? '',
    phone: (row?.phone as string | null | undefined) ?? '',
  };
}

/** The routed application opens only after the current contract was accepted. */
export function TermsGate({ children }: { children: ReactNode }) {
  const session = useSession();
  const userId = session.session?.userId ?? '';
  const skip = session.platformAdmin || userId === '';
  const terms = useQuery({
    queryKey: termsKey(userId),
    queryFn: () => readTerms(userId),
    enabled: !skip,
    retry: false,
    staleTime: Infinity,
  });
  if (skip || terms.isError || terms.data?.accepted) return <>{children}</>;
  if (!terms.data) {
    return (
      <div className="start-screen" aria-busy="true">
        <p>{t('Abrindo o Zelvana…')}</p>
      </div>
    );
  }
  return <TermsScreen prefill={terms.data} />;
}

function TermsScreen({ prefill }: { prefill: TermsState }) {
  const session = useSession();
  const dialogs = useDialogs();
  const queryClient = useQueryClient();
  const contract = CONTRACTS[language()];
  const [form, setForm] = useState<TermsForm>({
    country: language() === 'pt' ? 'BR' : '',
    fullName: prefill.fullName,
    document: '',
    crmv: prefill.crmv,
    phone: prefill.phone,
    cep: '',
    address: '',
    city: '',
    state: '',
    accepted: false,
  });
  const [error, setError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const brazil = form.country === 'BR';
  const set = (change: Partial<TermsForm>) => setForm((f) => ({ ...f, ...change }));
  const text = (name: keyof TermsForm) => ({
    value: form[name] as string,
    onChange: (e: { target: { value: string } }) => set({ [name]: e.target.value }),
  });

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    const problem = termsFormProblem(form);
    if (problem) {
      setError(t(problem));
      return;
    }
    const clinic = session.clinic;
    const userId = session.session?.userId;
    if (!clinic || !userId) return;
    setSending(true);
    try {
      const optional = (value: string) => (value.trim() === '' ? null : value.trim());
      const { error: failure } = await getClient().rpc('accept_terms', {
        p_version: TERMS_VERSION,
        p_text_sha256: await contractSha256(contract),
        p_clinic: clinic.clinicId,
        p_full_name: form.fullName.trim(),
        p_document: form.document.trim(),
        p_crmv: optional(form.crmv),
        p_phone: form.phone.trim(),
        p_cep: optional(form.cep),
        p_address: form.address.trim(),
        p_city: form.city.trim(),
        p_uf: form.state.trim(),
        p_user_agent: navigator.userAgent.slice(0, 400),
        p_country: form.country,
      });
      if (failure) {
        setError(errorMessage(failure));
        return;
      }
      queryClient.setQueryData(termsKey(userId), { ...prefill, accepted: true });
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="entry-screen terms-screen">
      <form className="card terms-card" onSubmit={submit} noValidate>
        <EntryBrand />
        <h1>{t('Contrato de uso do Zelvana')}</h1>
        <p className="muted">
          {t(
            'Antes de continuar, leia o contrato e preencha os seus dados. Você só faz isso uma vez (ou quando o contrato mudar).',
          )}
        </p>
        <article className="terms-text" tabIndex={0} aria-label={contract.title}>
          <h2>{contract.title}</h2>
          {contract.sections.map((section) => (
            <section key={section.title}>
              <h3>{section.title}</h3>
              {section.paragraphs.map((p) => (
                <p key={p}>{p}</p>
              ))}
            </section>
          ))}
        </article>
        <h2 className="terms-data-title">{t('Seus dados')}</h2>
        <div className="terms-fields">
          <SelectField
            label={t('País')}
            value={form.country}
            options={[
              ...(form.country === '' ? [{ value: '', label: '—' }] : []),
              ...COUNTRIES.map((c) => ({ value: c.code, label: t(c.label) })),
            ]}
            onChange={(e) => set({ country: e.target.value, state: '' })}
          />
          <TextField
            label={t('Nome completo ou razão social')}
            autoComplete="name"
            {...text('fullName')}
          />
          {brazil ? (
            <TextField
              label={t('CPF ou CNPJ')}
              inputMode="numeric"
              placeholder="000.000.000-00"
              {...text('document')}
            />
          ) : (
            <TextField label={t('Documento (RUC, RUT, NIT, RFC…)')} {...text('document')} />
          )}
          <TextField
            label={t('Registro profissional (CRMV, CRF...)')}
            hint={t('Se tiver: CRMV, CRF ou outro conselho.')}
            placeholder={brazil ? 'CRMV-SP 00000' : undefined}
            {...text('crmv')}
          />
          <TextField
            label={t('Telefone / WhatsApp')}
            type="tel"
            autoComplete="tel"
            placeholder={brazil ? '(11) 90000-0000' : undefined}
            {...text('phone')}
          />
          {brazil ? (
            <TextField
              label={t('CEP')}
              inputMode="numeric"
              autoComplete="postal-code"
              placeholder="00000-000"
              {...text('cep')}
            />
          ) : (
            <TextField
              label={t('Código postal')}
              hint={t('Opcional.')}
              autoComplete="postal-code"
              {...text('cep')}
            />
          )}
          <TextField
            label={t('Endereço (rua, número e complemento)')}
            autoComplete="street-address"
            className="terms-wide"
            {...text('address')}
          />
          <TextField label={t('Cidade')} autoComplete="address-level2" {...text('city')} />
          {brazil ? (
            <SelectField
              label={t('Estado (UF)')}
              value={form.state}
              options={[
                { value: '', label: '—' },
                ...BRAZILIAN_STATES.map((uf) => ({ value: uf, label: uf })),
              ]}
              onChange={(e) => set({ state: e.target.value })}
            />
          ) : (
            <TextField
              label={t('Estado / região')}
              autoComplete="address-level1"
              {...text('state')}
            />
          )}
        </div>
        <label className="terms-accept">
          <input
            type="checkbox"
            checked={form.accepted}
            onChange={(e) => set({ accepted: e.target.checked })}
          />
          <span>
            {t(
              'Li e aceito o contrato de uso do Zelvana, inclusive o uso dos meus dados para comunicações e ofertas do grupo (cláusula 7.7).',
            )}
          </span>
        </label>
        <ErrorLine message={error} />
        <p className="muted small">
          {t('Entrou como {email}. O aceite fica registrado com a data e o aparelho.', {
            email: session.session?.email ?? '',
          })}
        </p>
        <div className="btn-row end">
          <Button onClick={() => session.signOut((q) => dialogs.confirm(q))}>{t('Sair')}</Button>
          <Button type="submit" variant="primary" disabled={sending}>
            {t('Aceitar e continuar')}
          </Button>
        </div>
      </form>
    </div>
  );
}
