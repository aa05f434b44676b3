import { phoneShell } from './host-bridge';
import { installKeyRules } from './key-rules';
import { applyPrintClasses } from './print-classes';
import { chooseRoot, type RootChoice } from './root-choice';
import { runEnvironment } from './run-environment';
import { setUpPhoneHost } from './phone';
import { applyTextSize, storedTextSize } from './text-size';

/**
 * Prepares the page before the first screen renders, in a fixed order, and
 * answers which root screen to show.
 */
export function startInterface(win: Window = window): RootChoice {
  const env = runEnvironment();
  if (env.phoneHost) setUpPhoneHost(phoneShell(win)!, env.phonePlatform);
  installKeyRules(win);
  applyTextSize(storedTextSize(win.localStorage));
  applyPrintClasses(win.document);
  return chooseRoot(win.location.pathname, win.location.hash);
}
