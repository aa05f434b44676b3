import { desktopHost, phoneShell } from './host-bridge';
import { runEnvironment, type RunEnvironment } from './run-environment';

/** Opens a link outside the application: system browser, in-app browser or a new tab. */
export async function openExternalLink(
  url: string,
  env: RunEnvironment = runEnvironment(),
  win: Window = window,
): Promise<void> {
  if (env.desktopHost) {
    await desktopHost(win)!.shell('open_url', { url });
  } else if (env.phoneHost) {
    await phoneShell(win)?.Plugins?.Browser?.open({ url });
  } else {
    win.open(url, '_blank', 'noopener');
  }
}
