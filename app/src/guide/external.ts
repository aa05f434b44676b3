import { isWebAddress, openExternalLink } from '../lib/open-external';

export { isWebAddress };

/** Opens a web address outside the application; failures of the opener are ignored. */
export function openWebAddress(url: string): void {
  openExternalLink(url).catch(() => undefined);
}
