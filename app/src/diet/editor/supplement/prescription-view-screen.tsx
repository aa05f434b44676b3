// A prescription shown read-only: its date, items, dosage and, when it was
// made from a menu, the diet snapshot with the way back to that menu. The
// prescription editor takes this address over when it exists.
import { useQuery } from '@tanstack/react-query';
import { Link, useParams } from 'react-router';
import { getClient } from '../../../data/client';
import { errorMessage } from '../../../data/api-error';
import { useCurrentClinic } from '../../../data/session';
import { formatDate } from '../../../lib/format-date';
import { formatNumber } from '../../../lib/format-number';
import { paths } from '../../../lib/paths';
import { t } from '../../../lib/translate';
import { Card } from '../../../ui/card';
import { ErrorLine } from '../../../ui/error-line';
import { LoadingState } from '../../../ui/states';
import { engineText } from './engine-texts';
import { fetchPrescription, supplementKeys, type PrescriptionWithItems } from './supplement-api';
import { amountDecimals } from './supplement-model';
import './supplement.css';

interface SnapshotRow {
  code: string;
  name: string;
  unit: string;
  diet: number | null;
  max: number | null;
}

function snapshotRows(raw: unknown): SnapshotRow[] {
  if (!raw || typeof raw !== 'object' || !Array.isArray((raw as { rows?: unknown }).rows))
    return [];
  return ((raw as { rows: unknown[] }).rows ?? []).filter(
    (r): r is SnapshotRow =>
      typeof r === 'object' && r !== null && typeof (r as SnapshotRow).code === 'string',
  );
}

const amount = (v: number | null | undefined) =>
  v === null || v === undefined ? '—' : formatNumber(v, amountDecimals(v));

export function PrescriptionViewScreen() {
  const { id: patientId = '', rxId = '' } = useParams();
  const clinic = useCurrentClinic();
  const query = useQuery({
    queryKey: supplementKeys.one(clinic.clinicId, rxId),
    queryFn: () => fetchPrescription(getClient(), clinic.clinicId, patientId, rxId),
  });
  return (
    <div className="prescription-view">
      <h1>{t('Receituário')}</h1>
      {query.isPending ? (
        <LoadingState />
      ) : query.isError ? (
        <ErrorLine message={errorMessage(query.error)} />
      ) : (
        <PrescriptionView patientId={patientId} page={query.data} />
      )}
    </div>
  );
}

function PrescriptionView({ patientId, page }: { patientId: string; page: PrescriptionWithItems }) {
  const { prescription: p, items } = page;
  const snapshot = snapshotRows(p.diet_snapshot);
  return (
    <>
      {p.source_menu_id && (
        <p>
          <Link to={paths.patients.menu.href(patientId, p.source_menu_id)}>
            {t('Voltar ao cardápio')}
          </Link>
        </p>
      )}
      <Card title={p.title || t('Receituário {d}', { d: formatDate(p.issued_on) })}>
        <dl>
          <dt>{t('Data')}</dt>
          <dd>{formatDate(p.issued_on)}</dd>
          {p.formula_dosage && (
            <>
              <dt>{t('Posologia')}</dt>
              <dd>{t(p.formula_dosage)}</dd>
            </>
          )}
        </dl>
        <table className="table" aria-label={t('Itens da fórmula')}>
          <thead>
            <tr>
              <th scope="col">{t('Item')}</th>
              <th scope="col" className="num">
                {t('Quantidade')}
              </th>
              <th scope="col">{t('Unidade')}</th>
            </tr>
          </thead>
          <tbody>
            {items.map((i) => (
              <tr key={i.id}>
                <td>{engineText(i.name ?? '')}</td>
                <td className="num">{amount(i.quantity)}</td>
                <td>{i.unit ?? ''}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <p className="muted small">
          {t('O editor de prescrições ainda não está disponível: esta é uma visualização.')}
        </p>
      </Card>
      {snapshot.length > 0 && (
        <Card title={t('Retrato da dieta')}>
          <table className="table" aria-label={t('Retrato da dieta')}>
            <thead>
              <tr>
                <th scope="col">{t('Nutriente')}</th>
                <th scope="col" className="num">
                  {t('Na dieta (por dia)')}
                </th>
                <th scope="col" className="num">
                  {t('Máximo (por dia)')}
                </th>
                <th scope="col">{t('Unidade')}</th>
              </tr>
            </thead>
            <tbody>
              {snapshot.map((r) => (
                <tr key={r.code}>
                  <td>{t(r.name)}</td>
                  <td className="num">{amount(r.diet)}</td>
                  <td className="num">{amount(r.max)}</td>
                  <td>{r.unit}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Card>
      )}
    </>
  );
}
