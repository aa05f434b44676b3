import { desktopHost, phoneShell } from './host-bridge';

/** Where the interface runs; decided once at start and never changed. */
export interface RunEnvironment {
  desktopHost: boolean;
  windowsDesktopHost: boolean;
  /** Desktop host on a Mac: printing goes through the system browser. */
  macDesktopHost: boolean;
  phoneHost: boolean;
  /** "android", "ios" or "" when the phone shell does not say. */
  phonePlatform: string;
  installedApp: boolean;
  webBrowser: boolean;
}

export function detectRunEnvironment(win: Window = window): RunEnvironment {
  const ua = win.navigator.userAgent;
  const isDesktop = desktopHost(win) !== undefined;
  const phone = phoneShell(win);
  const phonePlatform = phone?.getPlatform?.() ?? '';
  const isPhone = phone !== undefined && (phonePlatform === 'android' || phonePlatform === 'ios');
  return {
    desktopHost: isDesktop,
    windowsDesktopHost: isDesktop && ua.includes('Windows'),
    macDesktopHost: isDesktop && ua.includes('Macintosh'),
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
