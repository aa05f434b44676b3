import { describe, expect, it, vi } from 'vitest';
import { printCurrentPage } from './print-page';
import { detectRunEnvironment } from './run-environment';
import { PUBLIC_WEB_ADDRESS } from './settings';

function setUp(ua: string, options: { host?: boolean; phone?: string; failPrint?: boolean } = {}) {
  const invoke = vi.fn(async (command: string) => {
    if (options.failPrint) throw new Error(`${command}: 0x80004002`);
    return null;
  });
  const shell = vi.fn(async () => null);
  const browserOpen = vi.fn(async () => null);
  const win = {
    navigator: { userAgent: ua },
    location: new URL('zelvana://app/index.html#/pacientes/1/cardapios/2/imprimir'),
    print: vi.fn(),
    open: vi.fn(),
    __ZELVANA_HOST__: options.host ? { os: 'x', invoke, shell } : undefined,
    Capacitor: options.phone
      ? {
          isNativePlatform: () => true,
          getPlatform: () => options.phone,
          Plugins: { Browser: { open: browserOpen } },
        }
      : undefined,
  } as unknown as Window;
  return { win, env: detectRunEnvironment(win), invoke, shell, browserOpen };
}

const PRINT_HASH = '#/pacientes/1/cardapios/2/imprimir';

describe('printCurrentPage', () => {
  it('the Windows host opens the system print dialog', async () => {
    const t = setUp('Mozilla/5.0 (Windows NT 10.0)', { host: true });
    await printCurrentPage(t.env, t.win);
    expect(t.invoke).toHaveBeenCalledWith('imprimir_sistema');
    expect(t.win.print).not.toHaveBeenCalled();
  });

  it('falls back to the web view print when the system dialog fails', async () => {
    const t = setUp('Mozilla/5.0 (Windows NT 10.0)', { host: true, failPrint: true });
    await printCurrentPage(t.env, t.win);
    expect(t.win.print).toHaveBeenCalledOnce();
  });

  it('the Mac host prints from the system browser at the public address', async () => {
    const t = setUp('Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', { host: true });
    await printCurrentPage(t.env, t.win);
    expect(t.shell).toHaveBeenCalledWith('open_url', {
      url: `${PUBLIC_WEB_ADDRESS}/${PRINT_HASH}`,
    });
    expect(t.win.print).not.toHaveBeenCalled();
  });

  it('the phone host opens the page in the in-app browser', async () => {
    const t = setUp('Mozilla/5.0 (Linux; Android 14)', { phone: 'android' });
    await printCurrentPage(t.env, t.win);
    expect(t.browserOpen).toHaveBeenCalledWith({ url: `${PUBLIC_WEB_ADDRESS}/${PRINT_HASH}` });
  });

  it.each([
    ['a web browser', { host: false }],
    ['the Linux host', { host: true }],
  ])('%s uses the page print function', async (_name, options) => {
    const t = setUp('Mozilla/5.0 (X11; Linux x86_64)', options);
    await printCurrentPage(t.env, t.win);
    expect(t.win.print).toHaveBeenCalledOnce();
    expect(t.invoke).not.toHaveBeenCalled();
  });
});
