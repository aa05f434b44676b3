import { desktopHost } from './host-bridge';
import { openExternalLink } from './open-external';
import { publicWebAddress } from './public-address';
import { runEnvironment } from './run-environment';

/**
 * Prints the current page the best way the run environment allows. The Mac
 * desktop host and the phone host cannot print themselves, so the same page
 * opens in the system browser and prints there.
 */
export async function printCurrentPage(): Promise<void> {
  const env = runEnvironment();
  if (env.macDesktopHost || env.phoneHost) {
    await openExternalLink(`${publicWebAddress()}/${window.location.hash}`);
    return;
  }
  if (env.windowsDesktopHost) {
    try {
      await desktopHost()!.invoke('imprimir_sistema');
      return;
    } catch {
      // The web view's own print dialog still works when the system one does not.
    }
  }
  window.print();
}
