import { useState } from 'react';
import { errorMessage } from '../../data/api-error';
import { localizeRows } from '../../data/localized';
import { useCurrentClinic, useSession } from '../../data/session';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { DataTable } from '../../ui/data-table';
import { useDialogs } from '../../ui/dialogs';
import { ErrorLine } from '../../ui/error-line';
import { EmptyState, LoadingState } from '../../ui/states';
import { useDeleteTemplate, useMenuTemplates } from '../api/menus';
import { useProducts, useRecipeFoods, type ProductRow, type RecipeFood } from './api';

type Choice = { kind: 'modelo'; id: string } | { kind: 'produto'; id: string };

interface Props {
  busy: boolean;
  onClose(): void;
  onFromTemplate(templateId: string): void;
  onWithProduct(product: ProductRow): void;
}

/** "Começar de um cardápio modelo": the clinic's templates, the shared ones and the clinic's products. */
export function TemplatePicker({ busy, onClose, onFromTemplate, onWithProduct }: Props) {
  const clinic = useCurrentClinic();
  const { foodEditor } = useSession();
  const templates = useMenuTemplates(clinic.clinicId);
  const products = useProducts(clinic.clinicId, true);
  const remove = useDeleteTemplate(clinic.clinicId);
  const dialogs = useDialogs();
  const [choice, setChoice] = useState<Choice | null>(null);

  const all = localizeRows(templates.data ?? [], ['name']);
  const own = all.filter((m) => m.clinic_id === clinic.clinicId && !m.shared);
  const shared = all.filter((m) => m.shared);
  const productRows = products.data ?? [];
  const chosenTemplate = choice?.kind === 'modelo' ? all.find((m) => m.id === choice.id) : null;
  const chosenProduct =
    choice?.kind === 'produto' ? productRows.find((p) => p.id === choice.id) : null;
  const recipe = useRecipeFoods(
    clinic.clinicId,
    chosenTemplate?.id ?? chosenProduct?.product_menu_id ?? null,
  );

  // A shared template is the product team's: only a food editor removes it.
  const mayDelete = chosenTemplate ? (chosenTemplate.shared ? foodEditor : true) : false;
  const onDelete = async () => {
    if (!chosenTemplate) return;
    const question = chosenTemplate.shared
      ? t(
          'Excluir o modelo "{name}" do Zelvana? Ele some para TODAS as clínicas. Os cardápios já criados a partir dele não mudam.',
          { name: chosenTemplate.name },
        )
      : t('Excluir o modelo "{name}"? Os cardápios já criados a partir dele não mudam.', {
          name: chosenTemplate.name,
        });
    if (!(await dialogs.confirm(question, t('Excluir')))) return;
    remove.mutate(chosenTemplate.id, { onSuccess: () => setChoice(null) });
  };

  const group = (title: string, rows: { id: string; name: string }[], kind: Choice['kind']) =>
    rows.length > 0 && (
      <div className="picker-group" role="group" aria-label={title}>
        <h3>{title}</h3>
        <ul>
          {rows.map((row) => {
            const selected = choice?.kind === kind && choice.id === row.id;
            return (
              <li key={row.id}>
                <button
                  type="button"
                  className={selected ? 'picker-item selected' : 'picker-item'}
                  aria-pressed={selected}
                  onClick={() => setChoice({ kind, id: row.id })}
                >
                  {row.name}
                </button>
              </li>
            );
          })}
        </ul>
      </div>
    );

  const loading = templates.isPending || products.isPending;
  const failure = templates.error ?? products.error;
  const nothing = !loading && own.length + shared.length + productRows.length === 0;

  return (
    <section className="template-picker" aria-label={t('Começar de um cardápio modelo')}>
      <div className="picker-head">
        <h3>{t('Começar de um cardápio modelo')}</h3>
        <Button small variant="ghost" onClick={onClose}>
          {t('Fechar')}
        </Button>
      </div>
      {loading ? (
        <LoadingState />
      ) : failure ? (
        <ErrorLine message={errorMessage(failure)} />
      ) : nothing ? (
        <EmptyState>
          {t(
            'Nenhum modelo ainda. No editor de um cardápio, "Salvar como modelo" guarda a receita para qualquer paciente.',
          )}
        </EmptyState>
      ) : (
        <div className="picker-body">
          <div className="picker-lists">
            {group(t('Modelos da clínica'), own, 'modelo')}
            {group(t('Modelos do Zelvana'), shared, 'modelo')}
            {group(t('Produtos comerciais da clínica'), productRows, 'produto')}
          </div>
          <div className="picker-preview">
            {!choice ? (
              <p className="muted">{t('Escolha um modelo ou produto para ver os alimentos.')}</p>
            ) : (
              <>
                <h4>{chosenTemplate?.name ?? chosenProduct?.name}</h4>
                {recipe.isPending && recipe.fetchStatus !== 'idle' ? (
                  <LoadingState />
                ) : recipe.isError ? (
                  <ErrorLine message={errorMessage(recipe.error)} />
                ) : (
                  <DataTable
                    columns={[
                      { header: t('Alimento'), cell: (f: RecipeFood) => f.name },
                      {
                        header: t('Gramas'),
                        numeric: true,
                        cell: (f: RecipeFood) =>
                          f.grams === null ? '—' : `${formatNumber(f.grams, 2)} g`,
                      },
                    ]}
                    rows={recipe.data ?? []}
                    rowKey={(f) => f.key}
                    caption={t('Alimentos')}
                    empty={t('Sem alimentos.')}
                  />
                )}
                <div className="btn-row">
                  {chosenTemplate && (
                    <Button
                      variant="primary"
                      disabled={busy}
                      onClick={() => onFromTemplate(chosenTemplate.id)}
                    >
                      {t('Criar a partir do modelo')}
                    </Button>
                  )}
                  {chosenProduct && (
                    <Button
                      variant="primary"
                      disabled={busy}
                      onClick={() => onWithProduct(chosenProduct)}
                    >
                      {t('Criar com o produto')}
                    </Button>
                  )}
                  {mayDelete && (
                    <Button
                      variant="danger"
                      disabled={remove.isPending}
                      onClick={() => void onDelete()}
                    >
                      {t('Excluir modelo')}
                    </Button>
                  )}
                </div>
                <ErrorLine message={remove.error ? errorMessage(remove.error) : null} />
              </>
            )}
          </div>
        </div>
      )}
    </section>
  );
}
