// Failures of the interface reach the backend without anyone describing
// them: uncaught errors, unhandled rejections, logged errors, crashing and
// blank screens. Reports are scrubbed of quoted values and addresses, sent
// once per distinct failure and at most 30 times per page load. Reporting
// never throws and never shows anything.
import { APP_VERSION } from './settings';

export type ReportKind = 'erro' | 'promessa' | 'console' | 'tela' | 'tela_vazia';

export interface ClientErrorReport {
  kind: ReportKind;
  message: string | null;
  stack: string | null;
  path: string;
  app_version: string;
  user_agent: string;
  clinic_id: string | null;
  extra: Record<string, unknown>;
}

/** Delivers one report (the backend's report_client_error); its answer is ignored. */
export type SendReport = (report: ClientErrorReport) => PromiseLike<unknown> | unknown;

const MAX_REPORTS = 30;
const CLINIC_KEY = 'zelvana-clinica';

let send: SendReport | undefined;
const reported = new Set<string>();
let sent = 0;

const cut = (text: string, max: number) => (text.length > max ? text.slice(0, max) : text);

/** Removes values a user may have typed: key values, quoted texts, e-mail addresses. */
export function scrub(text: string): string {
  return text
    .replace(/\(([^()]*)\)=\([^()]*\)/g, '($1)=(…)')
    .replace(/"[^"]{1,200}"/g, '"…"')
    .replace(/'[^']{1,200}'/g, "'…'")
    .replace(/[\w.+-]+@[\w-]+(\.[\w-]+)+/g, '…@…');
}

function isErrorLike(value: unknown): value is { name: string; message: string; stack?: string } {
  return (
    value instanceof Error ||
    (typeof value === 'object' &&
      value !== null &&
      typeof (value as { message?: unknown }).message === 'string' &&
      typeof (value as { name?: unknown }).name === 'string')
  );
}

function messageOf(value: unknown): string {
  if (isErrorLike(value)) return `${value.name}: ${value.message}`;
  if (typeof value === 'string') return value;
  if (value === undefined) return 'null';
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

/** The current route with every UUID as ":id". */
export function reportPath(loc: Location = window.location): string {
  const route = loc.hash ? loc.hash.replace(/^#/, '') : loc.pathname;
  return cut(
    route.replace(/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/gi, ':id'),
    300,
  );
}

function storedClinic(): string | null {
  try {
    return localStorage.getItem(CLINIC_KEY);
  } catch {
    return null;
  }
}

/** Sends one report unless this failure was already reported or the cap is reached. */
export function report(
  kind: ReportKind,
  value: unknown,
  extra: Record<string, unknown> = {},
): void {
  try {
    if (!send) return;
    const message = cut(scrub(messageOf(value)), 2000);
    const key = `${kind}|${message}`;
    if (reported.has(key) || sent >= MAX_REPORTS) return;
    reported.add(key);
    sent++;
    const stack = isErrorLike(value) && typeof value.stack === 'string' ? value.stack : null;
    const payload: ClientErrorReport = {
      kind,
      message,
      // Browsers repeat the message in the stack's first line: scrub it too.
      stack: stack === null ? null : cut(scrub(stack), 8000),
      path: reportPath(),
      app_version: APP_VERSION,
      user_agent: cut(navigator.userAgent, 500),
      clinic_id: storedClinic(),
      extra: {
        ...extra,
        w: window.innerWidth,
        h: window.innerHeight,
        dpr: window.devicePixelRatio,
      },
    };
    Promise.resolve(send(payload)).then(
      () => undefined,
      () => undefined,
    );
  } catch {
    // A report that cannot be built is dropped.
  }
}

const NETWORK_FAILURE = /Failed to fetch|NetworkError|Load failed/i;
const CONSOLE_WORDS = /Warning|Uncaught|TypeError|ReferenceError|React/;

function consoleText(args: unknown[]): string {
  return cut(
    args
      .map((a) =>
        isErrorLike(a) ? `${a.name}: ${a.message}` : typeof a === 'string' ? a : messageOf(a),
      )
      .join(' '),
    2000,
  );
}

/** Adds the page-level hooks; answers a function that removes them. */
export function installErrorReporting(deliver: SendReport): () => void {
  send = deliver;
  const onError = (event: ErrorEvent) => {
    const src = (event.filename ?? '').split(/[/\\]/).pop() ?? '';
    report('erro', event.error ?? event.message, { src, line: event.lineno, col: event.colno });
  };
  const onRejection = (event: PromiseRejectionEvent) => {
    if (NETWORK_FAILURE.test(messageOf(event.reason))) return;
    report('promessa', event.reason);
  };
  const logError = console.error;
  console.error = (...args: unknown[]) => {
    logError.apply(console, args);
    try {
      const error = args.find(isErrorLike);
      if (args.length === 1 && error) report('console', error);
      else if (error || CONSOLE_WORDS.test(consoleText(args))) report('console', consoleText(args));
    } catch {
      // Logging must keep working whatever the report does.
    }
  };
  window.addEventListener('error', onError);
  window.addEventListener('unhandledrejection', onRejection);
  return () => {
    window.removeEventListener('error', onError);
    window.removeEventListener('unhandledrejection', onRejection);
    console.error = logError;
    send = undefined;
  };
}

/** A screen that failed while being drawn (called by the error boundary). */
export function reportScreenError(error: unknown, componentStack?: string | null): void {
  report('tela', error, { componentStack: cut(componentStack ?? '', 1500) });
}

/** Forgets what this page load reported (tests). */
export function resetReportState(): void {
  reported.clear();
  sent = 0;
}

// ---- blank-screen watchdog ----

const BLANK_MS = 4000;
let timer: ReturnType<typeof setInterval> | undefined;
let lastPath: string | undefined;
let blankSince: number | undefined;
let episodeReported = false;

function takesSpace(el: Element, layout: boolean): boolean {
  if (layout) return el.getClientRects().length > 0;
  // Without a layout engine, the styles alone say whether it shows.
  for (let e: Element | null = el; e; e = e.parentElement) {
    const style = getComputedStyle(e);
    if (style.display === 'none' || style.visibility === 'hidden') return false;
  }
  return true;
}

function isBlank(main: HTMLElement): boolean {
  const text = (main.innerText ?? main.textContent ?? '').trim();
  if (text.length >= 3) return false;
  const layout = document.documentElement.getClientRects().length > 0;
  for (const el of main.querySelectorAll('.loading, [aria-busy="true"]')) {
    if (takesSpace(el, layout)) return false;
  }
  return true;
}

function watch(): void {
  try {
    const main = document.querySelector('main');
    const path = reportPath();
    if (path !== lastPath) {
      lastPath = path;
      blankSince = undefined;
      episodeReported = false;
    }
    if (!main || document.hidden) {
      blankSince = undefined;
      return;
    }
    if (!isBlank(main)) {
      blankSince = undefined;
      episodeReported = false;
      return;
    }
    const now = Date.now();
    blankSince ??= now;
    if (now - blankSince > BLANK_MS && !episodeReported) {
      episodeReported = true;
      const rect = main.getBoundingClientRect();
      const memory = (performance as { memory?: { usedJSHeapSize?: number } }).memory;
      report('tela_vazia', `Tela vazia em ${path}`, {
        children: main.childElementCount,
        html: main.innerHTML.length,
        mainW: Math.round(rect.width),
        mainH: Math.round(rect.height),
        scrollY: Math.round(window.scrollY),
        ...(memory?.usedJSHeapSize !== undefined ? { mem: memory.usedJSHeapSize } : {}),
      });
    }
  } catch {
    // The watchdog never disturbs the page.
  }
}

/** Checks the page area once a second; started once by the frame. */
export function startWatchdog(): void {
  if (timer !== undefined) return;
  lastPath = undefined;
  blankSince = undefined;
  episodeReported = false;
  timer = setInterval(watch, 1000);
}

export function stopWatchdog(): void {
  if (timer !== undefined) clearInterval(timer);
  timer = undefined;
}
