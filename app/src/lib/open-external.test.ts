import { describe, expect, it, vi } from 'vitest';
import { isWebAddress, openExternalLink } from './open-external';
import { detectRunEnvironment } from './run-environment';

describe('openExternalLink', () => {
  it.each([
    ['https://zelvana.example/ajuda', true],
    ['http://127.0.0.1:8080/x', true],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['data:text/html,<b>x</b>', false],
    ['/relative/path', false],
    ['', false],
  ])('%s is a web address: %s', (url, expected) => {
    expect(isWebAddress(url)).toBe(expected);
  });

  it('refuses a non-web address before any opener sees it, in the host and in a browser', async () => {
    const shell = vi.fn(async () => null);
    const hostWin = {
      navigator: { userAgent: 'Linux' },
      __ZELVANA_HOST__: { os: 'linux', invoke: vi.fn(), shell },
    } as unknown as Window;
    await expect(
      openExternalLink('javascript:alert(1)', detectRunEnvironment(hostWin), hostWin),
    ).rejects.toThrow(/web address/);
    expect(shell).not.toHaveBeenCalled();

    const browserWin = { navigator: { userAgent: 'Linux' }, open: vi.fn() } as unknown as Window;
    await expect(
      openExternalLink('file:///etc/passwd', detectRunEnvironment(browserWin), browserWin),
    ).rejects.toThrow();
    expect(browserWin.open).not.toHaveBeenCalled();

    await openExternalLink('https://a.example/', detectRunEnvironment(browserWin), browserWin);
    expect(browserWin.open).toHaveBeenCalledWith('https://a.example/', '_blank', 'noopener');
  });
});
