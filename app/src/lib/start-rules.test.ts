import { afterEach, describe, expect, it } from 'vitest';
import { applyTextSize, storedTextSize, TEXT_SIZE_KEY } from './text-size';
import { printClassesFor } from './print-classes';
import { detectRunEnvironment } from './run-environment';
import { publicWebAddress } from './public-address';
import { PUBLIC_WEB_ADDRESS } from './settings';

afterEach(() => localStorage.clear());

describe('text size', () => {
  it.each([
    [null, 1],
    ['0.9', 0.9],
    ['1', 1],
    ['1.15', 1.15],
    ['1.3', 1.3],
    ['1.2', 1],
    ['', 1],
    ['abc', 1],
  ])('stored %s gives %s', (stored, size) => {
    if (stored !== null) localStorage.setItem(TEXT_SIZE_KEY, stored);
    expect(storedTextSize()).toBe(size);
  });

  it('sets zoom and --z for other sizes and clears both for 1', () => {
    const root = document.createElement('div');
    applyTextSize(1.15, root);
    expect(root.style.getPropertyValue('zoom')).toBe('1.15');
    expect(root.style.getPropertyValue('--z')).toBe('1.15');
    applyTextSize(1, root);
    expect(root.style.getPropertyValue('zoom')).toBe('');
    expect(root.style.getPropertyValue('--z')).toBe('');
  });
});

describe('print classes', () => {
  const UA = {
    chrome131:
      'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36',
    chrome109:
      'Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/109.0.0.0 Safari/537.36',
    edge: 'Mozilla/5.0 (Windows NT 10.0) Edg/120.0',
    webkitgtk:
      'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15',
    firefox: 'Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0',
  };
  it.each([
    ['current Chromium', UA.chrome131, ['print-chromium'], false],
    ['Chromium below 120', UA.chrome109, ['print-chromium', 'print-safari'], true],
    ['Edge without a Chrome version', UA.edge, ['print-chromium'], false],
    ['WebKit', UA.webkitgtk, ['print-safari'], true],
    ['Firefox', UA.firefox, [], false],
  ])('%s', (_name, ua, classes, inject) => {
    expect(printClassesFor(ua)).toEqual({ classes, injectA4Rule: inject });
  });
});

function fakeWindow(extra: Record<string, unknown>, ua = 'Mozilla/5.0 (X11; Linux x86_64)') {
  return { navigator: { userAgent: ua }, ...extra } as unknown as Window;
}

describe('run environment', () => {
  const host = { os: 'linux', invoke: async () => null, shell: async () => null };
  const phone = (platform: string, native = true) => ({
    isNativePlatform: () => native,
    getPlatform: () => platform,
  });

  it.each([
    [
      'web browser',
      {},
      undefined,
      { desktopHost: false, phoneHost: false, installedApp: false, webBrowser: true },
    ],
    [
      'desktop host',
      { __ZELVANA_HOST__: host },
      undefined,
      { desktopHost: true, windowsDesktopHost: false, installedApp: true, webBrowser: false },
    ],
    [
      'Windows desktop host',
      { __ZELVANA_HOST__: host },
      'Mozilla/5.0 (Windows NT 10.0; Win64; x64)',
      { windowsDesktopHost: true },
    ],
    [
      'phone host',
      { Capacitor: phone('android') },
      undefined,
      { phoneHost: true, phonePlatform: 'android', installedApp: true },
    ],
    [
      'phone shell in a browser is a browser',
      { Capacitor: phone('web', false) },
      undefined,
      { phoneHost: false, webBrowser: true },
    ],
    [
      'unknown phone platform is not a phone host',
      { Capacitor: phone('web') },
      undefined,
      { phoneHost: false, webBrowser: true },
    ],
  ] as const)('%s', (_name, extra, ua, expected) => {
    expect(detectRunEnvironment(fakeWindow(extra, ua))).toMatchObject(expected);
  });
});

describe('public web address', () => {
  const env = (extra: Record<string, unknown> = {}) => detectRunEnvironment(fakeWindow(extra));
  const at = (href: string) => new URL(href) as unknown as Location;

  it.each([
    [
      'a web deployment uses its own origin',
      env(),
      'https://clinica.example.org/#/pacientes',
      'https://clinica.example.org',
    ],
    ['a local server too', env(), 'http://127.0.0.1:8080/', 'http://127.0.0.1:8080'],
    [
      'the desktop host uses the fixed address',
      env({ __ZELVANA_HOST__: { invoke() {} } }),
      'zelvana://app/index.html',
      PUBLIC_WEB_ADDRESS,
    ],
    ['a file page uses the fixed address', env(), 'file:///tmp/index.html', PUBLIC_WEB_ADDRESS],
  ])('%s', (_name, environment, href, expected) => {
    expect(publicWebAddress(environment, at(href))).toBe(expected);
  });
});
