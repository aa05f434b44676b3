import { useCallback, useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { errorMessage, rawMessage } from '../data/api-error';
import { ROLE_LABELS, useCurrentClinic, useSession, type Role } from '../data/session';
import { formatDate } from '../lib/format-date';
import { publicWebAddress } from '../lib/public-address';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { Card } from '../ui/card';
import { Chip } from '../ui/chips';
import { useDialogs } from '../ui/dialogs';
import { ErrorLine, SuccessLine } from '../ui/error-line';
import { SelectField, TextField } from '../ui/field';
import { EmptyState, LoadingState } from '../ui/states';
import { useUnsavedGuard } from '../ui/unsaved-guard';
import {
  IMAGE_TYPES,
  initialOf,
  inviteProblem,
  leavesNoAdmin,
  LOGO_MAX_BYTES,
  logoPath,
  normalizeEmail,
} from './account-rules';
import {
  DUPLICATE,
  useCancelInvite,
  useClinicPage,
  useInvite,
  useLogoLink,
  useRemoveLogo,
  useRemoveMember,
  useRemoveSignature,
  useSaveClinic,
  useSaveSignature,
  useSetRole,
  useSignature,
  useUploadLogo,
  type ClinicData,
  type ClinicPage,
  type Member,
} from './api/clinic';
import { useProfile, useSaveProfessional, type Profile } from './api/profile';
import { decodeImage, signaturePng } from './signature-image';
import { SignaturePad } from './signature-pad';
import './account-pages.css';

const ROLES: Role[] = ['admin', 'veterinario', 'auxiliar'];
const NO_ADMIN = 'A clínica precisa de pelo menos um administrador.';

// ---- one unsaved-changes guard for the page's two forms ----

interface FormEntry {
  dirty: boolean;
  save: () => Promise<boolean>;
  reset: () => void;
}

type Report = (name: string, entry: FormEntry) => void;

/** The page registers one guard; each form reports whether it is dirty and how to save it. */
function usePageGuard(): Report {
  const forms = useRef(new Map<string, FormEntry>());
  const [dirtyNames, setDirtyNames] = useState<string[]>([]);
  const report = useCallback<Report>((name, entry) => {
    forms.current.set(name, entry);
    setDirtyNames((names) => {
      const has = names.includes(name);
      if (entry.dirty === has) return names;
      return entry.dirty ? [...names, name] : names.filter((n) => n !== name);
    });
  }, []);
  useUnsavedGuard(
    dirtyNames.length > 0,
    async () => {
      for (const entry of forms.current.values()) {
        if (entry.dirty && !(await entry.save())) return false;
      }
      return true;
    },
    () => forms.current.forEach((entry) => entry.reset()),
  );
  return report;
}

/** Trimmed text, or null when nothing is left. */
function orNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

// ---- the page ----

/** "Clínica": the clinic's data and logo, the user's own data and signature, the team. */
export function ClinicScreen() {
  const clinic = useCurrentClinic();
  const admin = clinic.role === 'admin';
  const page = useClinicPage(clinic.clinicId, admin);
  const report = usePageGuard();
  return (
    <>
      <h1>{t('Clínica')}</h1>
      <p className="page-subtitle">
        {admin
          ? t('Você é administrador desta clínica.')
          : t('Só administradores alteram estes dados.')}
      </p>
      {page.isPending ? (
        <LoadingState />
      ) : page.isError ? (
        <ErrorLine message={errorMessage(page.error)} />
      ) : (
        <div className="account-pages">
          <ClinicDataCard clinic={page.data.clinic} admin={admin} report={report} />
          <LogoCard clinic={page.data.clinic} admin={admin} />
          <MyDataCard report={report} />
          <SignatureCard />
          <TeamCard page={page.data} admin={admin} />
          {admin && <InviteCard page={page.data} />}
        </div>
      )}
    </>
  );
}

function useSubmitRef(submit: () => Promise<boolean>) {
  const ref = useRef(submit);
  useEffect(() => {
    ref.current = submit;
  });
  return useCallback(() => ref.current(), []);
}

/**
 * The state of one of the page's saved forms: values against what is stored,
 * the error and success lines, and the submit the page's guard calls too.
 * `check` returns the message that stops a save; `save` writes the values.
 */
function useSavedForm<V>(
  name: string,
  initial: V,
  report: Report,
  options: {
    editable?: boolean;
    check: (values: V) => string | null;
    save: (values: V) => Promise<void>;
    savedText: string;
  },
) {
  const [values, setValues] = useState(initial);
  const [stored, setStored] = useState(initial);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<string | null>(null);
  const dirty = (options.editable ?? true) && JSON.stringify(values) !== JSON.stringify(stored);

  const submit = async (): Promise<boolean> => {
    setError(null);
    setSaved(null);
    const refusal = options.check(values);
    if (refusal) {
      setError(refusal);
      return false;
    }
    try {
      await options.save(values);
      setStored(values);
      setSaved(options.savedText);
      return true;
    } catch (e) {
      setError(errorMessage(e));
      return false;
    }
  };
  const stableSubmit = useSubmitRef(submit);
  useEffect(() => {
    report(name, { dirty, save: stableSubmit, reset: () => setValues(stored) });
  }, [report, name, dirty, stableSubmit, stored]);

  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void submit();
  };
  return { values, setValues, error, saved, onSubmit };
}

function ClinicDataCard({
  clinic,
  admin,
  report,
}: {
  clinic: ClinicData;
  admin: boolean;
  report: Report;
}) {
  const session = useSession();
  const save = useSaveClinic(clinic.id);
  const initial = {
    name: clinic.name,
    document: clinic.document ?? '',
    phone: clinic.phone ?? '',
    email: clinic.email ?? '',
  };
  const { values, setValues, error, saved, onSubmit } = useSavedForm('clinic', initial, report, {
    editable: admin,
    check: (v) => (v.name.trim() === '' ? t('Informe o nome da clínica.') : null),
    save: async (v) => {
      await save.mutateAsync({
        name: v.name.trim(),
        document: orNull(v.document),
        phone: orNull(v.phone),
        email: orNull(v.email),
      });
      // The frame shows the clinic's name.
      void session.reload();
    },
    savedText: t('Dados da clínica salvos.'),
  });

  const field = (key: keyof typeof values, label: string, type = 'text') => (
    <TextField
      label={label}
      type={type}
      value={values[key]}
      readOnly={!admin}
      onChange={(e) => setValues((v) => ({ ...v, [key]: e.target.value }))}
      maxLength={200}
    />
  );

  return (
    <Card title={t('Dados')}>
      <form onSubmit={onSubmit} noValidate>
        <ErrorLine message={error} />
        <SuccessLine message={saved} />
        <div className="form-grid">
          {field('name', t('Nome'))}
          {field('document', t('CNPJ ou CPF'))}
          {field('phone', t('Telefone'), 'tel')}
          {field('email', t('E-mail'), 'email')}
        </div>
        {admin && (
          <div className="btn-row">
            <Button type="submit" variant="primary" disabled={save.isPending}>
              {t('Salvar')}
            </Button>
          </div>
        )}
      </form>
    </Card>
  );
}

function FilePicker({
  label,
  onFile,
  disabled,
}: {
  label: string;
  onFile: (file: File) => void;
  disabled?: boolean;
}) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <Button onClick={() => input.current?.click()} disabled={disabled}>
        {label}
      </Button>
      <input
        ref={input}
        type="file"
        accept={IMAGE_TYPES.join(',')}
        hidden
        aria-label={label}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = '';
          if (file) onFile(file);
        }}
      />
    </>
  );
}

function LogoCard({ clinic, admin }: { clinic: ClinicData; admin: boolean }) {
  const dialogs = useDialogs();
  const link = useLogoLink(clinic.logoPath);
  const upload = useUploadLogo(clinic.id);
  const remove = useRemoveLogo(clinic.id);
  const [error, setError] = useState<string | null>(null);
  const busy = upload.isPending || remove.isPending;

  const send = async (file: File) => {
    setError(null);
    const path = logoPath(clinic.id, file.type, Date.now());
    if (!path) {
      setError(t('Envie uma imagem PNG, JPG ou WEBP.'));
      return;
    }
    if (file.size > LOGO_MAX_BYTES) {
      setError(t('A imagem pode ter até 4 MB.'));
      return;
    }
    try {
      await upload.mutateAsync({ file, path, previous: clinic.logoPath });
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  const drop = async () => {
    if (!clinic.logoPath) return;
    if (!(await dialogs.confirm(t('Tirar o logo das impressões?'), t('Remover')))) return;
    setError(null);
    try {
      await remove.mutateAsync(clinic.logoPath);
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  return (
    <Card title={t('Logo nas impressões')}>
      <p className="muted small">{t('Cardápio, plano e receituário')}</p>
      <ErrorLine message={error ?? (link.isError ? errorMessage(link.error) : null)} />
      {clinic.logoPath ? (
        link.data ? (
          <img className="logo-preview" src={link.data} alt={t('Logo da clínica')} />
        ) : (
          !link.isError && <LoadingState />
        )
      ) : (
        <p>
          {t('Sem logo.')}{' '}
          {admin
            ? t('Envie o logo da clínica (PNG com fundo transparente fica melhor).')
            : t('Peça a um administrador da clínica para enviar.')}
        </p>
      )}
      {admin && (
        <div className="btn-row">
          <FilePicker
            label={clinic.logoPath ? t('Trocar logo') : t('Enviar logo')}
            onFile={(f) => void send(f)}
            disabled={busy}
          />
          {clinic.logoPath && (
            <Button variant="ghost" onClick={() => void drop()} disabled={busy}>
              {t('Remover')}
            </Button>
          )}
        </div>
      )}
    </Card>
  );
}

function MyDataCard({ report }: { report: Report }) {
  const userId = useSession().session!.userId;
  const profile = useProfile(userId);
  return (
    <Card title={t('Meus dados')}>
      <p className="muted small">{t('Aparecem na assinatura das impressões')}</p>
      {profile.isPending ? (
        <LoadingState />
      ) : profile.isError ? (
        <ErrorLine message={errorMessage(profile.error)} />
      ) : (
        <MyDataForm profile={profile.data} report={report} />
      )}
    </Card>
  );
}

function MyDataForm({ profile, report }: { profile: Profile; report: Report }) {
  const session = useSession();
  const save = useSaveProfessional(profile.userId);
  const initial = {
    fullName: profile.fullName ?? '',
    crmv: profile.crmv ?? '',
    phone: profile.phone ?? '',
  };
  const { values, setValues, error, saved, onSubmit } = useSavedForm('mine', initial, report, {
    check: (v) => (v.fullName.trim() === '' ? t('Informe o seu nome.') : null),
    save: async (v) => {
      await save.mutateAsync({
        fullName: v.fullName.trim(),
        crmv: orNull(v.crmv),
        phone: orNull(v.phone),
      });
      // The account card and the team list show the name.
      void session.reload();
    },
    savedText: t('Seus dados foram salvos.'),
  });

  return (
    <form onSubmit={onSubmit} noValidate>
      <ErrorLine message={error} />
      <SuccessLine message={saved} />
      <div className="form-grid">
        <TextField
          label={t('Seu nome')}
          autoComplete="name"
          value={values.fullName}
          onChange={(e) => setValues((v) => ({ ...v, fullName: e.target.value }))}
          maxLength={200}
        />
        <TextField
          label={t('Registro profissional (CRMV, CRF...)')}
          placeholder="CRMV-SP 00000"
          value={values.crmv}
          onChange={(e) => setValues((v) => ({ ...v, crmv: e.target.value }))}
          maxLength={80}
        />
        <TextField
          label={t('Telefone')}
          type="tel"
          autoComplete="tel"
          value={values.phone}
          onChange={(e) => setValues((v) => ({ ...v, phone: e.target.value }))}
          maxLength={40}
        />
      </div>
      <div className="btn-row">
        <Button type="submit" variant="primary" disabled={save.isPending}>
          {t('Salvar meus dados')}
        </Button>
      </div>
    </form>
  );
}

function SignatureCard() {
  const userId = useSession().session!.userId;
  const dialogs = useDialogs();
  const signature = useSignature(userId);
  const save = useSaveSignature(userId);
  const remove = useRemoveSignature(userId);
  const [drawing, setDrawing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<string | null>(null);
  const busy = save.isPending || remove.isPending;

  const store = async (png: string): Promise<boolean> => {
    try {
      await save.mutateAsync(png);
      setSaved(
        t('Assinatura salva. Ela aparece nos cardápios, planos e receituários que você imprimir.'),
      );
      return true;
    } catch (e) {
      setError(errorMessage(e));
      return false;
    }
  };

  const fromFile = async (file: File) => {
    setError(null);
    setSaved(null);
    if (!IMAGE_TYPES.includes(file.type)) {
      setError(t('Envie uma imagem PNG ou JPG.'));
      return;
    }
    let png: string;
    try {
      const bitmap = await decodeImage(file);
      png = signaturePng(bitmap, bitmap.width, bitmap.height);
      bitmap.close();
    } catch {
      setError(t('Não deu para abrir essa imagem.'));
      return;
    }
    if (await store(png)) setDrawing(false);
  };

  const fromPad = async (canvas: HTMLCanvasElement): Promise<boolean> => {
    setError(null);
    setSaved(null);
    const ok = await store(signaturePng(canvas, canvas.width, canvas.height));
    if (ok) setDrawing(false);
    return ok;
  };

  const drop = async () => {
    if (!(await dialogs.confirm(t('Tirar a assinatura das impressões?'), t('Remover')))) return;
    setError(null);
    setSaved(null);
    try {
      await remove.mutateAsync();
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  const png = signature.data ?? null;
  return (
    <Card title={t('Assinatura nas impressões')}>
      <p className="muted small">{t('Só você vê e troca')}</p>
      <ErrorLine message={error ?? (signature.isError ? errorMessage(signature.error) : null)} />
      <SuccessLine message={saved} />
      {signature.isPending ? (
        <LoadingState />
      ) : png ? (
        <img className="signature-preview" src={png} alt={t('Sua assinatura')} />
      ) : (
        <p>
          {t(
            'Sem assinatura. Envie uma foto da sua assinatura (de preferência em papel branco) ou desenhe com o mouse ou o dedo.',
          )}
        </p>
      )}
      {drawing ? (
        <SignaturePad onSave={fromPad} onCancel={() => setDrawing(false)} busy={busy} />
      ) : (
        <div className="btn-row">
          <FilePicker
            label={png ? t('Trocar por uma imagem') : t('Enviar imagem')}
            onFile={(f) => void fromFile(f)}
            disabled={busy}
          />
          <Button
            onClick={() => {
              setSaved(null);
              setError(null);
              setDrawing(true);
            }}
            disabled={busy}
          >
            {t('Desenhar')}
          </Button>
          {png && (
            <Button variant="ghost" onClick={() => void drop()} disabled={busy}>
              {t('Remover')}
            </Button>
          )}
        </div>
      )}
      <p className="muted small signature-note">
        {t(
          'A imagem é só o desenho da sua assinatura sobre a linha da impressão. Para ter validade jurídica com certificado ICP-Brasil, salve a impressão em PDF e assine o arquivo no assinador gratuito do governo (gov.br).',
        )}
      </p>
    </Card>
  );
}

function roleLabel(role: Role): string {
  return t(ROLE_LABELS[role]);
}

function TeamCard({ page, admin }: { page: ClinicPage; admin: boolean }) {
  const userId = useSession().session!.userId;
  const clinicId = page.clinic.id;
  const dialogs = useDialogs();
  const setRole = useSetRole(clinicId);
  const removeMember = useRemoveMember(clinicId);
  const [error, setError] = useState<string | null>(null);

  const change = async (member: Member, role: Role) => {
    setError(null);
    if (leavesNoAdmin(page.members, member.userId, role)) {
      setError(t(NO_ADMIN));
      return;
    }
    try {
      await setRole.mutateAsync({ userId: member.userId, role });
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  const drop = async (member: Member) => {
    const question = member.fullName
      ? t('Tirar {name} da clínica? A pessoa perde o acesso aos pacientes daqui.', {
          name: member.fullName,
        })
      : t('Tirar este membro da clínica? A pessoa perde o acesso aos pacientes daqui.');
    if (!(await dialogs.confirm(question, t('Tirar da clínica')))) return;
    setError(null);
    try {
      await removeMember.mutateAsync(member.userId);
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  return (
    <Card title={t('Equipe')}>
      <ErrorLine message={error} />
      <ul className="team-list">
        {page.members.map((m) => {
          const name = m.fullName || t('Sem nome');
          const me = m.userId === userId;
          return (
            <li key={m.userId} className="team-row">
              <span className="initials" aria-hidden="true">
                {initialOf(m.fullName)}
              </span>
              <span className="team-who">
                <strong>
                  {name}
                  {me && ` ${t('(você)')}`}
                </strong>
                <span className="muted small">
                  {m.crmv || t('Registro profissional não informado')}
                </span>
              </span>
              {admin && !me ? (
                <span className="team-actions">
                  <select
                    className="select"
                    aria-label={t('Papel de {name}', { name })}
                    value={m.role}
                    disabled={setRole.isPending}
                    onChange={(e) => void change(m, e.target.value as Role)}
                  >
                    {ROLES.map((r) => (
                      <option key={r} value={r}>
                        {roleLabel(r)}
                      </option>
                    ))}
                  </select>
                  <Button
                    variant="ghost"
                    small
                    aria-label={t('Tirar {name} da clínica', { name })}
                    title={t('Tirar {name} da clínica', { name })}
                    onClick={() => void drop(m)}
                    disabled={removeMember.isPending}
                  >
                    ×
                  </Button>
                </span>
              ) : (
                <Chip tone={m.role === 'admin' ? 'accent' : 'neutral'}>{roleLabel(m.role)}</Chip>
              )}
            </li>
          );
        })}
      </ul>
    </Card>
  );
}

function InviteCard({ page }: { page: ClinicPage }) {
  const session = useSession();
  const clinicId = page.clinic.id;
  const invite = useInvite(clinicId);
  const cancel = useCancelInvite(clinicId);
  const [email, setEmail] = useState('');
  const [role, setRole] = useState<Role>('veterinario');
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState<string | null>(null);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    setSent(null);
    const address = normalizeEmail(email);
    const problem = inviteProblem(address, session.session?.email ?? '');
    if (problem === 'invalid') {
      setError(t('Informe um e-mail válido.'));
      return;
    }
    if (problem === 'own') {
      setError(t('Esse é o seu próprio e-mail.'));
      return;
    }
    try {
      await invite.mutateAsync({ email: address, role });
      setSent(address);
      setEmail('');
    } catch (err) {
      const code = (err as { code?: unknown }).code;
      setError(
        code === DUPLICATE || /duplicate key|unique/i.test(rawMessage(err))
          ? t('Este e-mail já foi convidado.')
          : errorMessage(err),
      );
    }
  };

  const drop = async (id: string) => {
    setError(null);
    try {
      await cancel.mutateAsync(id);
    } catch (err) {
      setError(errorMessage(err));
    }
  };

  return (
    <Card title={t('Convidar para a clínica')}>
      <p className="muted small">{t('{n} na equipe', { n: page.members.length })}</p>
      <form onSubmit={submit} noValidate data-enter="submit">
        <ErrorLine message={error} />
        {sent && <InviteSent email={sent} />}
        <div className="form-grid">
          <TextField
            label={t('E-mail da pessoa')}
            type="email"
            placeholder={t('nome@exemplo.com.br')}
            autoComplete="off"
            value={email}
            onChange={(e) => setEmail(e.target.value)}
            maxLength={200}
          />
          <SelectField
            label={t('Papel')}
            value={role}
            onChange={(e) => setRole(e.target.value as Role)}
            options={ROLES.map((r) => ({ value: r, label: roleLabel(r) }))}
          />
        </div>
        <div className="btn-row">
          <Button type="submit" variant="primary" disabled={invite.isPending}>
            {t('Convidar')}
          </Button>
        </div>
      </form>
      <h3 className="invite-heading">{t('Convites pendentes')}</h3>
      {page.invites.length === 0 ? (
        <EmptyState>{t('Nenhum convite pendente.')}</EmptyState>
      ) : (
        <ul className="invite-list">
          {page.invites.map((i) => (
            <li key={i.id} className="team-row">
              <span className="team-who">
                <strong>{i.email}</strong>
                <span className="muted small">
                  {roleLabel(i.role)} · {t('convidado em {d}', { d: formatDate(i.createdAt) })}
                </span>
              </span>
              <Chip tone="warning">{t('aguardando')}</Chip>
              <Button
                variant="ghost"
                small
                aria-label={t('Cancelar convite de {email}', { email: i.email })}
                title={t('Cancelar convite de {email}', { email: i.email })}
                onClick={() => void drop(i.id)}
                disabled={cancel.isPending}
              >
                ×
              </Button>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}

function InviteSent({ email }: { email: string }): ReactNode {
  return (
    <p role="status" className="success-line">
      {t('Convite registrado. Mande para')} <strong>{email}</strong> {t('o endereço')}{' '}
      <strong>{publicWebAddress()}</strong>{' '}
      {t(
        'e peça para criar a conta com esse mesmo e-mail. Depois de confirmar o e-mail, a pessoa entra direto nesta clínica.',
      )}
    </p>
  );
}
