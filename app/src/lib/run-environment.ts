import { desktopHost, phoneShell } from './host-bridge';

/** Where the interface runs; decided once at start and never changed. */
export interface RunEnvironment {
  desktopHost: boolean;
  windowsDesktopHost: boolean;
  /** Desktop host on a Mac: printing goes through the system browser. */
  macDesktopHost: boolean;
  /** The host saves the page as a PDF file itself (`salvar_pdf`). */
  hostSavesPdf: boolean;
  /** The host opens the system print dialog itself (`imprimir_sistema`). */
  hostPrints: boolean;
  phoneHost: boolean;
  /** "android", "ios" or "" when the phone shell does not say. */
  phonePlatform: string;
  installedApp: boolean;
  webBrowser: boolean;
}

export function detectRunEnvironment(win: Window = window): RunEnvironment {
  const ua = win.navigator.userAgent;
  const bridge = desktopHost(win);
  const isDesktop = bridge !== undefined;
  const windows = isDesktop && ua.includes('Windows');
  // What the host can do decides, not its system: a host that lists its
  // commands is taken at its word; one that does not is the Windows host's.
  const offers = (command: string) =>
    isDesktop && (Array.isArray(bridge.commands) ? bridge.commands.includes(command) : windows);
  const phone = phoneShell(win);
  const phonePlatform = phone?.getPlatform?.() ?? '';
  const isPhone = phone !== undefined && (phonePlatform === 'android' || phonePlatform === 'ios');
  return {
    desktopHost: isDesktop,
    windowsDesktopHost: windows,
    macDesktopHost: isDesktop && ua.includes('Macintosh'),
    hostSavesPdf: offers('salvar_pdf'),
    hostPrints: offers('imprimir_sistema'),
    phoneHost: isPhone,
    phonePlatform: isPhone ? phonePlatform : '',
    installedApp: isDesktop || isPhone,
    webBrowser: !isDesktop && !isPhone,
  };
}

let current: RunEnvironment | undefined;

/** The run environment of this page, detected on first use. */
export function runEnvironment(): RunEnvironment {
  current ??= Object.freeze(detectRunEnvironment());
  return current;
}

export const isDesktopHost = () => runEnvironment().desktopHost;
export const isWindowsDesktopHost = () => runEnvironment().windowsDesktopHost;
export const isPhoneHost = () => runEnvironment().phoneHost;
export const isPhoneHostOnIos = () => runEnvironment().phonePlatform === 'ios';
export const isInstalledApp = () => runEnvironment().installedApp;
