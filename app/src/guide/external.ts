import { openExternalLink } from '../lib/open-external';

/** Only http and https addresses leave the application; anything else (javascript:, file:…) is refused. */
export function isWebAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/** Opens a web address outside the application; failures of the opener are ignored. */
export function openWebAddress(url: string): void {
  if (!isWebAddress(url)) return;
  openExternalLink(url).catch(() => undefined);
}
