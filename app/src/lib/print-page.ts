import { desktopHost } from './host-bridge';
import { openExternalLink } from './open-external';
import { publicWebAddress } from './public-address';
import { runEnvironment, type RunEnvironment } from './run-environment';

/**
 * Prints the current page the best way the run environment allows. The Mac
 * desktop host and the phone host cannot print themselves, so the same page
 * opens in the system browser and prints there.
 */
export async function printCurrentPage(
  env: RunEnvironment = runEnvironment(),
  win: Window = window,
): Promise<void> {
  if (env.macDesktopHost || env.phoneHost) {
    const address = `${publicWebAddress(env, win.location)}/${win.location.hash}`;
    await openExternalLink(address, env, win);
    return;
  }
  if (env.hostPrints) {
    try {
      await desktopHost(win)!.invoke('imprimir_sistema');
      return;
    } catch {
      // The web view's own print dialog still works when the system one does not.
    }
  }
  win.print();
}
