import { installErrorReporting } from '../lib/error-report';
import { phoneShell } from '../lib/host-bridge';
import { installKeyRules } from '../lib/key-rules';
import { applyPrintClasses } from '../lib/print-classes';
import { runEnvironment } from '../lib/run-environment';
import { setUpPhoneHost } from '../lib/phone';
import { applyTextSize, storedTextSize } from '../lib/text-size';
import { sendErrorReport } from '../data/client';
import { chooseRoot, type RootChoice } from './root-choice';
import { installAllTranslations } from './translations';

/**
 * Prepares the page before the first screen renders, in a fixed order, and
 * answers which root screen to show.
 */
export function startInterface(win: Window = window): RootChoice {
  installAllTranslations();
  const env = runEnvironment();
  if (env.phoneHost) setUpPhoneHost(phoneShell(win)!, env.phonePlatform);
  installKeyRules(win);
  // Reports go out through the one backend client, built on first use: the
  // deployment settings it needs arrive after this point.
  installErrorReporting(sendErrorReport);
  applyTextSize(storedTextSize(win.localStorage));
  applyPrintClasses(win.document);
  return chooseRoot(win.location.pathname, win.location.hash);
}
