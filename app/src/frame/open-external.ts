import { desktopHost, phoneShell } from './host-bridge';
import { runEnvironment } from './run-environment';

/** Opens a link outside the application: system browser, in-app browser or a new tab. */
export async function openExternalLink(url: string): Promise<void> {
  const env = runEnvironment();
  if (env.desktopHost) {
    await desktopHost()!.shell('open_url', { url });
  } else if (env.phoneHost) {
    await phoneShell()?.Plugins?.Browser?.open({ url });
  } else {
    window.open(url, '_blank', 'noopener');
  }
}
