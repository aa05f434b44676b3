import { useState } from 'react';
import { Link } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { formatDate } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { paths } from '../../lib/paths';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { DataTable } from '../../ui/data-table';
import { ErrorLine } from '../../ui/error-line';
import { LoadingState } from '../../ui/states';
import { useCardMenus, useHasWeight, type CardMenu } from './api';
import { TemplatePicker } from './template-picker';
import { useCreateMenu } from './use-create-menu';
import './menu-list.css';

/** The patient page's "Cardápios" card: the menus, "Novo cardápio", templates and products. */
export function PatientMenusCard({ patientId }: { patientId: string }) {
  const clinic = useCurrentClinic();
  // An assistant lists and opens menus and creates none.
  const canEdit = clinic.role !== 'auxiliar';
  const menus = useCardMenus(clinic.clinicId, patientId);
  const hasWeight = useHasWeight(clinic.clinicId, patientId);
  const create = useCreateMenu(clinic.clinicId, patientId);
  const [picking, setPicking] = useState(false);

  const columns = [
    {
      header: t('Cardápio'),
      cell: (m: CardMenu) => <Link to={paths.patients.menu.href(patientId, m.id)}>{m.name}</Link>,
    },
    { header: t('Atualizado em'), cell: (m: CardMenu) => formatDate(m.updated_at) },
    {
      header: t('Meta'),
      numeric: true,
      cell: (m: CardMenu) =>
        m.target_kcal === null ? '—' : t('{k} kcal', { k: formatNumber(m.target_kcal, 0) }),
    },
  ];

  return (
    <Card title={t('Cardápios')} className="menus-card">
      {canEdit && (
        <div className="btn-row menus-actions">
          <Button variant="primary" disabled={create.busy} onClick={() => void create.blank()}>
            {t('Novo cardápio')}
          </Button>
          <Button aria-expanded={picking} onClick={() => setPicking((v) => !v)}>
            {t('Começar de um cardápio modelo')}
          </Button>
        </div>
      )}
      {canEdit && hasWeight.data === false && (
        <p className="muted small">
          {t(
            'O paciente não tem peso registrado: um cardápio novo começa sem meta de energia. Registre o peso para a meta ser calculada.',
          )}
        </p>
      )}
      <ErrorLine message={create.error} />
      {canEdit && picking && (
        <TemplatePicker
          busy={create.busy}
          onClose={() => setPicking(false)}
          onFromTemplate={(id) => void create.fromTemplate(id)}
          onWithProduct={(product) => void create.withProduct(product)}
        />
      )}
      {menus.isPending ? (
        <LoadingState />
      ) : menus.isError ? (
        <ErrorLine message={errorMessage(menus.error)} />
      ) : (
        <DataTable
          columns={columns}
          rows={menus.data}
          rowKey={(m) => m.id}
          caption={t('Cardápios')}
          empty={
            canEdit
              ? t('Nenhum cardápio ainda. Clique em "Novo cardápio" ou comece de um modelo.')
              : t('Nenhum cardápio ainda.')
          }
        />
      )}
    </Card>
  );
}
