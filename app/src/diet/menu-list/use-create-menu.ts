// Creating a patient's menu from the card, then opening it. One creation at a
// time; each action keeps its chosen id and call until the server answers, so
// a second click or a retry after a lost answer stores one menu.
import { useQueryClient } from '@tanstack/react-query';
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { todayIso } from '../../lib/format-date';
import { paths } from '../../lib/paths';
import { language } from '../../lib/translate';
import { useDialogs } from '../../ui/dialogs';
import { menuKeys } from '../api/menus';
import { createMenu, createMenuFromTemplate, fetchNewMenuInput, type ProductRow } from './api';
import { blankMenu } from './new-menu';

interface Pending {
  menuId: string;
  call: (menuId: string) => Promise<string>;
  /** Told to the user once the menu exists (e.g. why it has no energy target). */
  notice?: string;
}

/** Whether the server answered (a refusal): then a retry starts afresh. */
function answered(e: unknown): boolean {
  const code = (e as { code?: unknown } | null)?.code;
  return typeof code === 'string' && code !== '';
}

export function useCreateMenu(clinicId: string, patientId: string) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const dialogs = useDialogs();
  const pending = useRef(new Map<string, Pending>());
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const run = async (
    action: string,
    build: () => Promise<Omit<Pending, 'menuId'>>,
  ): Promise<void> => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      let p = pending.current.get(action);
      if (!p) {
        p = { menuId: crypto.randomUUID(), ...(await build()) };
        pending.current.set(action, p);
      }
      let id: string;
      try {
        id = await p.call(p.menuId);
      } catch (e) {
        if (answered(e)) pending.current.delete(action);
        throw e;
      }
      pending.current.delete(action);
      await queryClient.invalidateQueries({ queryKey: menuKeys.ofPatient(clinicId, patientId) });
      if (p.notice) await dialogs.notice(p.notice);
      navigate(paths.patients.menu.href(patientId, id));
    } catch (e) {
      setError(errorMessage(e));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const input = () => fetchNewMenuInput(getClient(), clinicId, patientId, todayIso());
  const base = { clinicId, patientId };

  return {
    busy,
    error,
    /** "Novo cardápio". */
    blank: () =>
      run('novo', async () => {
        const made = blankMenu(await input());
        return {
          notice: made.reason,
          call: (menuId) =>
            createMenu(getClient(), { ...base, menuId, parameters: made.parameters, items: [] }),
        };
      }),
    /** "Criar a partir do modelo". */
    fromTemplate: (templateId: string) =>
      run(`modelo:${templateId}`, async () => {
        const made = blankMenu(await input());
        const lang = language();
        return {
          notice: made.reason,
          call: (menuId) =>
            createMenuFromTemplate(getClient(), {
              ...base,
              menuId,
              parameters: made.parameters,
              templateId,
              lang,
            }),
        };
      }),
    /** "Criar com o produto": one line of 100 g of the product, named after it. */
    withProduct: (product: ProductRow) =>
      run(`produto:${product.id}`, async () => {
        const made = blankMenu(await input(), product.name);
        return {
          notice: made.reason,
          call: (menuId) =>
            createMenu(getClient(), {
              ...base,
              menuId,
              parameters: made.parameters,
              items: [{ food_id: product.id, grams: 100 }],
            }),
        };
      }),
  };
}
