// Saving the current page as a PDF through the desktop host.
import { desktopHost } from '../../lib/host-bridge';
import { printCurrentPage } from '../../lib/print-page';
import { runEnvironment, type RunEnvironment } from '../../lib/run-environment';
import { rawMessage } from '../../data/api-error';
import { t } from '../../lib/translate';

/** The name offered for the file: the page's file name, else its title, else "Zelvana". */
export function documentName(fileName?: string | null, title?: string | null): string {
  const name = fileName?.trim() || title?.trim();
  return name || 'Zelvana';
}

/** An older host that lacks the command answers "… not found". */
export function isMissingCommand(message: string): boolean {
  return /salvar_pdf[\s\S]*not found/i.test(message) || /Command[\s\S]*not found/i.test(message);
}

export type SaveOutcome =
  | { kind: 'saved'; path: string; message: string }
  | { kind: 'cancelled' }
  | { kind: 'printed' }
  | { kind: 'failed'; message: string };

/** Asks the host to save the page; prints instead when the host cannot. */
export async function savePdf(
  name: string,
  env: RunEnvironment = runEnvironment(),
  win: Window = window,
  print: (env: RunEnvironment, win: Window) => Promise<void> = printCurrentPage,
): Promise<SaveOutcome> {
  const host = desktopHost(win);
  if (!host) {
    await print(env, win);
    return { kind: 'printed' };
  }
  try {
    const result = await host.invoke('salvar_pdf', { nome: name });
    if (result === 'cancelado') return { kind: 'cancelled' };
    const path = String(result);
    return { kind: 'saved', path, message: t('PDF salvo em {p}', { p: path }) };
  } catch (e) {
    const error = rawMessage(e);
    if (isMissingCommand(error)) {
      await print(env, win);
      return { kind: 'printed' };
    }
    const message = env.windowsDesktopHost
      ? t('Não deu para salvar o PDF ({e}). Use "Imprimir" e escolha "Microsoft Print to PDF".', {
          e: error,
        })
      : t('Não deu para salvar o PDF ({e}). Use "Imprimir" e escolha "Imprimir para arquivo".', {
          e: error,
        });
    return { kind: 'failed', message };
  }
}
