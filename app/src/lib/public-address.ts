import { runEnvironment, type RunEnvironment } from './run-environment';
import { DESKTOP_APP_HOST, PUBLIC_WEB_ADDRESS } from './settings';

/**
 * The address owners and other browsers can open: the page's own origin when
 * it is an ordinary web deployment, otherwise the fixed public address.
 */
export function publicWebAddress(
  env: RunEnvironment = runEnvironment(),
  location: Location = window.location,
): string {
  const web = env.webBrowser && (location.protocol === 'http:' || location.protocol === 'https:');
  if (web && location.hostname !== DESKTOP_APP_HOST) return location.origin;
  return PUBLIC_WEB_ADDRESS;
}
