// What the supplementation shows above the full nutrient table: the open
// adjustment panel, "Copiar % de outro cardápio", the "Receituário" button
// with its failure line, and the patient's latest prescriptions.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { Link, useNavigate } from 'react-router';
import { getClient } from '../../../data/client';
import { errorMessage } from '../../../data/api-error';
import { formatDate, todayIso } from '../../../lib/format-date';
import { paths } from '../../../lib/paths';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { ErrorLine } from '../../../ui/error-line';
import { useDialogs } from '../../../ui/dialogs';
import { LoadingState } from '../../../ui/states';
import { useEditor } from '../editor-model';
import type { SupplementFormula } from '../../../calc/supplement';
import { unsettledDoses } from './dose-cell';
import { engineText } from './engine-texts';
import { OneNutrientPanel } from './one-nutrient-panel';
import { SeveralNutrientsPanel } from './several-nutrients-panel';
import {
  copyPercentages,
  createSupplementPrescription,
  percentMenus,
  recentPrescriptions,
  supplementKeys,
} from './supplement-api';
import { formulaOf } from './supplement-model';

export type OpenPanel =
  | { kind: 'one'; code: string; fixed: boolean }
  | { kind: 'several'; codes: string[] }
  | { kind: 'copy' }
  | null;

export function SupplementPanels({
  open,
  setOpen,
  formula,
  used,
}: {
  open: OpenPanel;
  setOpen: (next: OpenPanel) => void;
  formula: SupplementFormula | undefined;
  used: Record<string, boolean>;
}) {
  const { data } = useEditor();
  const close = () => setOpen(null);
  return (
    <div className="supplement-panels">
      {open?.kind === 'one' && (
        <OneNutrientPanel key={open.code} code={open.code} fixed={open.fixed} onClose={close} />
      )}
      {open?.kind === 'several' && (
        <SeveralNutrientsPanel key={open.codes.join(',')} codes={open.codes} onClose={close} />
      )}
      {open?.kind === 'copy' && <CopyPercentagesPanel onClose={close} />}
      <div className="supplement-tools">
        {data.canEdit && open?.kind !== 'copy' && (
          <Button small onClick={() => setOpen({ kind: 'copy' })}>
            {t('Copiar % de outro cardápio')}
          </Button>
        )}
        <PrescriptionButton formula={formula} used={used} />
      </div>
      <RecentPrescriptions />
    </div>
  );
}

function CopyPercentagesPanel({ onClose }: { onClose: () => void }) {
  const { data, update } = useEditor();
  const query = useQuery({
    queryKey: supplementKeys.percentMenus(data.clinicId, data.patient.id),
    queryFn: () => percentMenus(getClient(), data.clinicId, data.patient.id, data.menu.id),
  });
  return (
    <section className="supplement-panel" aria-label={t('Copiar % de outro cardápio')}>
      <div className="supplement-panel-head">
        <h3>{t('Copiar % de outro cardápio')}</h3>
        <Button small variant="ghost" onClick={onClose}>
          {t('Fechar')}
        </Button>
      </div>
      {query.isPending && <LoadingState />}
      <ErrorLine message={query.error ? errorMessage(query.error) : null} />
      {query.data && query.data.length === 0 && (
        <p className="supplement-note">
          {t('Nenhum outro cardápio deste paciente ou modelo tem % salvas.')}
        </p>
      )}
      {query.data && query.data.length > 0 && (
        <ul className="supplement-menu-list">
          {query.data.map((m) => (
            <li key={m.id}>
              <Button
                small
                variant="ghost"
                onClick={() => {
                  update((s) => ({ supplementPcts: copyPercentages(s.supplementPcts, m.pcts) }));
                  onClose();
                }}
              >
                {m.isTemplate ? t('Modelo: {n}', { n: m.name }) : m.name}
              </Button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function PrescriptionButton({
  formula,
  used,
}: {
  formula: SupplementFormula | undefined;
  used: Record<string, boolean>;
}) {
  const editor = useEditor();
  const { data } = editor;
  const dialogs = useDialogs();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // One id per attempt: a retry after a lost answer finds the prescription already made.
  const attempt = useRef<string | null>(null);
  const busy = useRef(false);
  // The editor as it is at the moment of the click (after saving, too).
  const latest = useRef(editor);
  useEffect(() => {
    latest.current = editor;
  });

  const unsettled = formula ? unsettledDoses(formula) : [];
  const enabled = Boolean(formula?.canPrescribe) && data.canEdit && unsettled.length === 0;
  const title = !data.canEdit
    ? t('Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.')
    : unsettled.length > 0
      ? t('Confira a dose de: {l}', { l: unsettled.map((n) => t(n)).join(', ') })
      : engineText(formula?.buttonTitle ?? 'Nada a suplementar com essas %');

  const prescribe = async () => {
    if (busy.current) return;
    busy.current = true;
    setRunning(true);
    setError(null);
    // Once made, the button stays busy until the prescription's page replaces
    // this one: a click in between would otherwise start a second attempt.
    let made = false;
    try {
      if (!(await latest.current.saveIfDirty())) return;
      const { state, data: d, live } = latest.current;
      const built = formulaOf(state, d, live, used, new Date().toISOString());
      if (!built || 'error' in built) {
        setError(built ? engineText(built.error) : t('Nada a suplementar com essas %'));
        return;
      }
      const f = built.formula;
      if (!f.canPrescribe) return;
      if (f.needsConfirmation) {
        const ok = await dialogs.confirm(engineText(f.aboveMaxWarning), t('Prescrever assim'));
        if (!ok) return;
      }
      attempt.current ??= crypto.randomUUID();
      const created = await createSupplementPrescription(getClient(), {
        id: attempt.current,
        patientId: d.patient.id,
        issuedOn: todayIso(),
        menuId: d.menu.id,
        items: f.items.map((i) => ({
          name: i.name,
          quantity: i.quantity,
          unit: i.unit,
          administration: '',
          formula: 1,
        })),
        snapshot: f.snapshot,
      });
      attempt.current = null;
      made = true;
      void queryClient.invalidateQueries({ queryKey: ['prescriptions', d.clinicId] });
      void navigate(paths.patients.prescription.href(d.patient.id, created.id), {
        state: { fromMenu: d.menu.id },
      });
    } catch (e) {
      setError(errorMessage(e));
    } finally {
      if (!made) {
        busy.current = false;
        setRunning(false);
      }
    }
  };

  return (
    <>
      <Button
        variant="primary"
        small
        disabled={!enabled || running}
        title={title}
        aria-busy={running || undefined}
        onClick={() => void prescribe()}
      >
        {running ? t('Criando receituário…') : t('Receituário')}
      </Button>
      <div className="supplement-rx-error">
        <ErrorLine message={error} />
      </div>
    </>
  );
}

function RecentPrescriptions() {
  const { data } = useEditor();
  const query = useQuery({
    queryKey: supplementKeys.recent(data.clinicId, data.patient.id),
    queryFn: () => recentPrescriptions(getClient(), data.clinicId, data.patient.id),
  });
  if (!query.data || query.data.length === 0) return null;
  return (
    <nav className="supplement-recent" aria-label={t('Receituários do paciente')}>
      <ul>
        {query.data.map((p) => {
          const fromHere = p.source_menu_id === data.menu.id;
          return (
            <li key={p.id}>
              <Link
                to={paths.patients.prescription.href(data.patient.id, p.id)}
                state={{ fromMenu: data.menu.id }}
                title={
                  fromHere
                    ? t('Feito a partir deste cardápio')
                    : t('Feito a partir de outro cardápio ou à mão')
                }
              >
                {fromHere && <span aria-hidden="true">• </span>}
                {t('Receituário {d}', { d: formatDate(p.issued_on) })}
                {p.title && <span className="muted"> · {p.title}</span>}
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
