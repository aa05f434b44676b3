import { desktopHost, phoneShell } from './host-bridge';
import { runEnvironment, type RunEnvironment } from './run-environment';

/** Only http and https addresses leave the application; anything else (javascript:, file:…) is refused. */
export function isWebAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/**
 * Opens a link outside the application: system browser, in-app browser or a
 * new tab. The host would hand any address to the system opener, so a
 * javascript: or file: address is refused here rather than by each caller.
 */
export async function openExternalLink(
  url: string,
  env: RunEnvironment = runEnvironment(),
  win: Window = window,
): Promise<void> {
  if (!isWebAddress(url)) throw new Error(`Not a web address: ${url.slice(0, 40)}`);
  if (env.desktopHost) {
    await desktopHost(win)!.shell('open_url', { url });
  } else if (env.phoneHost) {
    await phoneShell(win)?.Plugins?.Browser?.open({ url });
  } else {
    win.open(url, '_blank', 'noopener');
  }
}
