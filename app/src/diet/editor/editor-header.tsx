// The menu editor's header: species, the editable name, the save state, the
// menu's lifecycle actions (each saving first when the menu is dirty, and
// stopping when that fails), the menu switcher and the weight warning.
import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { Link, useNavigate } from 'react-router';
import { weightPlausibility } from '../../calc';
import { invalidateFood } from '../../calc/food-index-service';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { formatTime } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { paths } from '../../lib/paths';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { useDialogs } from '../../ui/dialogs';
import { createCommercialProduct, duplicateMenu, menuKeys, saveAsTemplate } from '../api/menus';
import { deleteMenu, plansUsingMenu } from './editor-data';
import { useEditor } from './editor-model';

interface HeaderProps {
  saving: boolean;
  save: () => Promise<boolean>;
  onFailure: (message: string | null) => void;
  /**
   * Goes to this address once the screen has rendered the saved state (so the
   * unsaved-changes guard sees it); `discard` drops unsaved changes first.
   */
  leave: (to: string, discard?: boolean) => void;
}

export function EditorHeader({ saving, save, onFailure, leave }: HeaderProps) {
  const { state, data, live, update, notify, saveIfDirty } = useEditor();
  const dialogs = useDialogs();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [busy, setBusy] = useState(false);
  const { patient, menu, canEdit, clinicId } = data;
  const hasLines = state.lines.length > 0;
  const species = patient.species === 'gato' ? 'gato' : 'cao';
  const speciesLabel = species === 'gato' ? t('Gato') : t('Cão');

  /** Runs an action after saving a dirty menu; a failed save stops it. */
  const run = async (action: () => Promise<void>) => {
    if (busy) return;
    setBusy(true);
    onFailure(null);
    try {
      if (!(await saveIfDirty())) return;
      await action();
    } catch (e) {
      onFailure(errorMessage(e));
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    if (busy) return;
    onFailure(null);
    let plans: string[];
    try {
      plans = await plansUsingMenu(getClient(), clinicId, menu.id);
    } catch (e) {
      onFailure(errorMessage(e));
      return;
    }
    let question = t('Excluir o cardápio "{n}"? Não dá para desfazer.', {
      n: state.name || menu.name,
    });
    if (plans.length > 0) {
      question += ` ${t('Atenção: ele também sai destes planos alimentares: {p}. Confira as partes do plano depois.', { p: plans.join(', ') })}`;
    }
    if (!(await dialogs.confirm(question, t('Excluir')))) return;
    setBusy(true);
    try {
      await deleteMenu(getClient(), clinicId, patient.id, menu.id);
      void queryClient.invalidateQueries({ queryKey: menuKeys.all(clinicId) });
      leave(paths.patients.record.href(patient.id), true);
    } catch (e) {
      onFailure(errorMessage(e));
    } finally {
      setBusy(false);
    }
  };

  const duplicate = () =>
    run(async () => {
      const copy = await duplicateMenu(getClient(), menu.id);
      void queryClient.invalidateQueries({ queryKey: menuKeys.all(clinicId) });
      leave(paths.patients.menu.href(patient.id, copy));
    });

  const template = async () => {
    const name = await dialogs.prompt(
      t('Nome do modelo (ex.: Renal fase 1 com frango)'),
      state.name,
      {
        okLabel: t('Salvar modelo'),
      },
    );
    if (name === null) return;
    if (name.trim() === '') {
      notify(t('Dê um nome ao modelo.'), { tone: 'error' });
      return;
    }
    await run(async () => {
      await saveAsTemplate(getClient(), menu.id, name.trim());
      void queryClient.invalidateQueries({ queryKey: menuKeys.templates(clinicId) });
      notify(
        t('Modelo "{n}" salvo. Ele aparece em "Novo cardápio" de qualquer paciente.', {
          n: name.trim(),
        }),
      );
    });
  };

  const product = async () => {
    if (!(live.composition && live.composition.totalGrams > 0)) {
      notify(t('Coloque as quantidades dos alimentos antes de criar o produto.'), {
        tone: 'error',
      });
      return;
    }
    const name = await dialogs.prompt(
      t('Nome do produto comercial (ex.: Frango com arroz congelado)'),
      '',
      {
        okLabel: t('Criar produto'),
        hint: t(
          'O produto guarda a composição desta receita. Mudar o cardápio depois não muda o produto.',
        ),
      },
    );
    if (name === null) return;
    if (name.trim() === '') {
      notify(t('Dê um nome ao produto.'), { tone: 'error' });
      return;
    }
    await run(async () => {
      await createCommercialProduct(getClient(), menu.id, name.trim());
      // The food search shows the new product.
      invalidateFood(clinicId);
      notify(
        t(
          'Produto comercial "{n}" criado. Ele aparece na busca de alimentos (tipo "Produtos comerciais da clínica") e em "Novo cardápio".',
          { n: name.trim() },
        ),
      );
    });
  };

  const print = () =>
    run(async () => {
      leave(paths.patients.menuPrint.href(patient.id, menu.id));
    });

  const weight = data.latestWeight?.weight_kg;
  const implausible =
    weight !== undefined && weightPlausibility(species, weight) !== null ? weight : null;
  const saveState =
    state.dirty && canEdit
      ? t('Alterações não salvas')
      : state.savedAt
        ? t('Salvo às {h}', { h: formatTime(state.savedAt) })
        : t('Salvo');

  return (
    <header className="editor-header">
      <Link className="back-link" to={paths.patients.record.href(patient.id)}>
        {t('Voltar para {p}', { p: patient.name })}
      </Link>
      <div className="editor-title">
        <span
          className={`editor-species editor-species-${species}`}
          role="img"
          aria-label={speciesLabel}
        >
          {speciesLabel.charAt(0)}
        </span>
        <h1 className="visually-hidden">{state.name || t('Cardápio')}</h1>
        <input
          className="editor-name"
          aria-label={t('Nome do cardápio')}
          placeholder={t('Dê um nome ao cardápio')}
          value={state.name}
          readOnly={!canEdit}
          onChange={(e) => update({ name: e.target.value })}
        />
        <span
          className={`chip ${state.dirty && canEdit ? 'chip-warning' : 'chip-ok'}`}
          role="status"
          aria-live="polite"
        >
          {saveState}
        </span>
      </div>
      <div className="editor-actions">
        {data.patientMenus.length >= 2 && (
          <label className="editor-switch">
            <span className="visually-hidden">{t('Trocar de cardápio')}</span>
            <select
              className="select"
              aria-label={t('Trocar de cardápio')}
              value={menu.id}
              onChange={(e) => navigate(paths.patients.menu.href(patient.id, e.target.value))}
            >
              {data.patientMenus.map((m) => (
                <option key={m.id} value={m.id}>
                  {m.id === menu.id ? state.name || m.name : m.name}
                </option>
              ))}
            </select>
          </label>
        )}
        <div className="btn-row">
          {canEdit && (
            <>
              <Button variant="ghost" onClick={() => void remove()} disabled={busy || saving}>
                {t('Excluir')}
              </Button>
              <Button onClick={() => void duplicate()} disabled={busy || saving || !hasLines}>
                {t('Duplicar')}
              </Button>
              <Button onClick={() => void template()} disabled={busy || saving || !hasLines}>
                {t('Salvar como modelo')}
              </Button>
              <Button onClick={() => void product()} disabled={busy || saving || !hasLines}>
                {t('Criar produto comercial')}
              </Button>
            </>
          )}
          <Button onClick={() => void print()} disabled={busy || saving || !hasLines}>
            {t('Imprimir')}
          </Button>
          {canEdit && (
            <Button
              variant="primary"
              onClick={() => void save()}
              disabled={!state.dirty || saving || busy}
            >
              {saving ? t('Salvando…') : t('Salvar cardápio')}
            </Button>
          )}
        </div>
      </div>
      {implausible !== null && (
        <p className="warning-line" role="alert">
          {t(
            'O peso do paciente ({w} kg) não é possível e deixa a meta e a água errados. Provavelmente foi digitado em gramas. Corrija o peso na ficha do paciente (em kg, ex.: 4,3).',
            { w: formatNumber(implausible, 3) },
          )}
        </p>
      )}
    </header>
  );
}
