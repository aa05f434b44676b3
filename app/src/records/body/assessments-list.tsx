import { Link } from 'react-router';
import { fatClass } from '../../calc';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { formatDate } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { DataTable } from '../../ui/data-table';
import { useDialogs } from '../../ui/dialogs';
import { ErrorLine } from '../../ui/error-line';
import { LoadingState } from '../../ui/states';
import { useAssessments, useDeleteAssessment, type Assessment } from './api/assessments';
import { muscleGradeLabel } from './body-data';
import { FatClassTag } from './fat-scale';
import { paths } from '../../lib/paths';
import './body.css';

/** "Avaliações nutricionais" of the patient page, newest first. */
export function AssessmentsList({ patient }: { patient: { id: string } }) {
  const clinic = useCurrentClinic();
  const readOnly = clinic.role === 'auxiliar';
  const list = useAssessments(clinic.clinicId, patient.id);
  const remove = useDeleteAssessment(clinic.clinicId, patient.id);
  const dialogs = useDialogs();
  const onDelete = async (a: Assessment) => {
    if (!(await dialogs.confirm(t('Excluir esta avaliação?'), t('Excluir')))) return;
    remove.mutate(a.id);
  };
  const columns = [
    {
      header: t('Data'),
      cell: (a: Assessment) => (
        <Link to={paths.patients.assessment.href(patient.id, a.id)}>
          {formatDate(a.assessed_on)}
        </Link>
      ),
    },
    {
      header: t('Peso'),
      numeric: true,
      cell: (a: Assessment) => (a.weight_kg === null ? '—' : `${formatNumber(a.weight_kg, 2)} kg`),
    },
    {
      header: t('ECC'),
      numeric: true,
      cell: (a: Assessment) => (a.body_score === null ? '—' : `${a.body_score}/9`),
    },
    {
      header: t('Massa muscular'),
      cell: (a: Assessment) => {
        const label = muscleGradeLabel(a.muscle_mass);
        return label ? t(label) : '—';
      },
    },
    {
      header: t('Gordura'),
      cell: (a: Assessment) =>
        a.body_fat_pct === null ? (
          '—'
        ) : (
          <span className="fat-cell">
            {formatNumber(a.body_fat_pct, 1)}% <FatClassTag fatClass={fatClass(a.body_fat_pct)} />
          </span>
        ),
    },
    ...(readOnly
      ? []
      : [
          {
            header: t('Ações'),
            cell: (a: Assessment) => (
              <Button small variant="ghost" onClick={() => void onDelete(a)}>
                {t('Excluir')}
              </Button>
            ),
          },
        ]),
  ];
  return (
    <Card
      title={t('Avaliações nutricionais')}
      actions={
        readOnly ? undefined : (
          <Link
            className="btn btn-primary btn-small"
            to={paths.patients.assessmentNew.href(patient.id)}
          >
            {t('Nova avaliação')}
          </Link>
        )
      }
    >
      {list.isPending ? (
        <LoadingState />
      ) : list.isError ? (
        <ErrorLine message={errorMessage(list.error)} />
      ) : (
        <DataTable
          columns={columns}
          rows={list.data}
          rowKey={(a) => a.id}
          caption={t('Avaliações nutricionais')}
          empty={t(
            'Nenhuma avaliação. Registre ECC, massa muscular e medidas para estimar a gordura corporal.',
          )}
        />
      )}
      <ErrorLine message={remove.error ? errorMessage(remove.error) : null} />
    </Card>
  );
}
