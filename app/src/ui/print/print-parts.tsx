import { useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { useCurrentClinic, useSession } from '../../data/session';
import { runEnvironment, type RunEnvironment } from '../../lib/run-environment';
import { t } from '../../lib/translate';
import { Button } from '../button';
import { usePrintClinic, usePrintSigner } from './print-data';
import { documentName, savePdf } from './save-pdf';
import { printCurrentPage } from '../../lib/print-page';
import './print-sheet.css';

/** Kept on this computer while the clinic header is switched off. */
export const NO_HEADER_KEY = 'zv-print-sem-cabecalho';

function readHeaderOn(): boolean {
  try {
    return localStorage.getItem(NO_HEADER_KEY) !== '1';
  } catch {
    return true;
  }
}

/** The clinic header choice, shared by every print page. */
export function useClinicHeaderChoice(): [boolean, (on: boolean) => void] {
  const [on, setOn] = useState(readHeaderOn);
  const choose = (value: boolean) => {
    setOn(value);
    try {
      if (value) localStorage.removeItem(NO_HEADER_KEY);
      else localStorage.setItem(NO_HEADER_KEY, '1');
    } catch {
      // Without storage the choice lasts for this page only.
    }
  };
  return [on, choose];
}

/** Served from this computer: the window that opened it is this one. */
export function isLocalAddress(hostname: string): boolean {
  return hostname === 'localhost' || hostname === '127.0.0.1' || hostname.endsWith('.localhost');
}

interface PrintActionsProps {
  fileName?: string;
  title?: string;
  label?: string;
  env?: RunEnvironment;
}

/** "Salvar em PDF" and "Imprimir" where the host saves PDFs; elsewhere one print button. */
export function PrintActions({
  fileName,
  title,
  label,
  env = runEnvironment(),
}: PrintActionsProps) {
  const [saving, setSaving] = useState(false);
  const [status, setStatus] = useState<{ text: string; failed: boolean } | null>(null);
  if (!env.hostSavesPdf) {
    return (
      <Button variant="primary" onClick={() => void printCurrentPage(env)}>
        {label ?? t('Imprimir ou salvar em PDF')}
      </Button>
    );
  }
  async function save() {
    setStatus(null);
    setSaving(true);
    try {
      const outcome = await savePdf(documentName(fileName, title), env);
      if (outcome.kind === 'saved') setStatus({ text: outcome.message, failed: false });
      if (outcome.kind === 'failed') setStatus({ text: outcome.message, failed: true });
    } finally {
      setSaving(false);
    }
  }
  return (
    <div className="print-actions">
      <div className="btn-row">
        <Button variant="primary" disabled={saving} onClick={() => void save()}>
          {saving ? t('Salvando…') : t('Salvar em PDF')}
        </Button>
        <Button onClick={() => void printCurrentPage(env)}>{t('Imprimir')}</Button>
      </div>
      {status && (
        <p
          className={status.failed ? 'error-line' : 'success-line'}
          role={status.failed ? 'alert' : 'status'}
        >
          {status.text}
        </p>
      )}
    </div>
  );
}

interface PrintToolbarProps {
  backTo: string;
  backLabel: string;
  fileName?: string;
  title?: string;
  /** The page's own choices (tick boxes), shown between the way back and the actions. */
  children?: ReactNode;
  headerChoice?: [boolean, (on: boolean) => void];
}

/** The toolbar above every print page; never printed. */
export function PrintToolbar({
  backTo,
  backLabel,
  fileName,
  title,
  children,
  headerChoice,
}: PrintToolbarProps) {
  const env = runEnvironment();
  const showBack = env.installedApp || isLocalAddress(window.location.hostname);
  return (
    <div className="print-toolbar no-print">
      {showBack ? (
        <Link to={backTo} className="print-back">
          {backLabel}
        </Link>
      ) : (
        <p className="print-browser-note">
          {t(
            'Esta página abriu no navegador só para imprimir. Depois de imprimir, feche esta aba: o Zelvana continua aberto no programa, no mesmo lugar.',
          )}
        </p>
      )}
      <div className="print-options">
        {headerChoice && (
          <label className="check">
            <input
              type="checkbox"
              checked={headerChoice[0]}
              onChange={(e) => headerChoice[1](e.target.checked)}
            />{' '}
            {t('Cabeçalho da clínica')}
          </label>
        )}
        {children}
      </div>
      <PrintActions fileName={fileName} title={title} env={env} />
    </div>
  );
}

/** One A4 sheet: framed on screen, plain on paper. */
export function Sheet({ children, className }: { children: ReactNode; className?: string }) {
  return <article className={['sheet', className ?? ''].join(' ').trim()}>{children}</article>;
}

/** The clinic's logo, name, and phone and e-mail joined by a middle dot. */
export function ClinicHeader() {
  const clinic = useCurrentClinic();
  const data = usePrintClinic(clinic.clinicId);
  const name = data.data?.name ?? clinic.clinicName;
  const contacts = [data.data?.phone, data.data?.email].filter(Boolean).join(' · ');
  return (
    <header className="sheet-header">
      {data.data?.logoUrl && <img className="sheet-logo" src={data.data.logoUrl} alt="" />}
      <div>
        <div className="sheet-clinic">{name}</div>
        {contacts && <div className="sheet-contacts">{contacts}</div>}
      </div>
    </header>
  );
}

/** The signed-in veterinarian's signature, name and CRMV; never split across pages. */
export function SignatureBlock() {
  const { session } = useSession();
  const signer = usePrintSigner(session?.userId ?? '');
  const s = signer.data;
  return (
    <footer className="signature-block">
      {s?.signature ? (
        <img className="signature-image" src={s.signature} alt={t('Assinatura')} />
      ) : (
        <div className="signature-space" />
      )}
      <div className="signature-line">{s?.fullName ?? ''}</div>
      {s?.crmv && (
        <div className="signature-crmv">
          {/^crmv/i.test(s.crmv) ? s.crmv : t('CRMV {n}', { n: s.crmv })}
        </div>
      )}
    </footer>
  );
}
