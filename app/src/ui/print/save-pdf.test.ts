import { describe, expect, it, vi } from 'vitest';
import { detectRunEnvironment } from '../../lib/run-environment';
import { documentName, isMissingCommand, savePdf } from './save-pdf';

function host(ua: string, answer: () => Promise<unknown>, commands?: string[]) {
  const invoke = vi.fn(answer);
  const win = {
    navigator: { userAgent: ua },
    location: new URL('zelvana://app/index.html#/x'),
    print: vi.fn(),
    __ZELVANA_HOST__: { os: 'x', commands, invoke, shell: vi.fn() },
  } as unknown as Window;
  const print = vi.fn(async () => undefined);
  return { win, env: detectRunEnvironment(win), invoke, print };
}

const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0) Edg/130';

describe('what the host can do', () => {
  it.each([
    ['a Linux host that lists salvar_pdf', LINUX, ['salvar_pdf', 'imprimir_sistema'], true],
    ['a host that lists only printing', LINUX, ['imprimir_sistema'], false],
    ['a Linux host that lists nothing', LINUX, undefined, false],
    ['a Windows host that lists nothing', WINDOWS, undefined, true],
  ])('%s: saves PDFs = %s', (_name, ua, commands, saves) => {
    expect(host(ua, async () => null, commands).env.hostSavesPdf).toBe(saves);
  });
});

describe('savePdf', () => {
  it('passes the name and reports the saved path', async () => {
    const h = host(LINUX, async () => '/home/ana/Rex.pdf', ['salvar_pdf']);
    const outcome = await savePdf('Relatório de evolução - Rex', h.env, h.win, h.print);
    expect(h.invoke).toHaveBeenCalledWith('salvar_pdf', { nome: 'Relatório de evolução - Rex' });
    expect(outcome).toEqual({
      kind: 'saved',
      path: '/home/ana/Rex.pdf',
      message: 'PDF salvo em /home/ana/Rex.pdf',
    });
  });

  it('a cancelled dialog shows nothing', async () => {
    const h = host(LINUX, async () => 'cancelado', ['salvar_pdf']);
    expect(await savePdf('x', h.env, h.win, h.print)).toEqual({ kind: 'cancelled' });
  });

  it('an older host without the command prints instead', async () => {
    const h = host(
      WINDOWS,
      async () => {
        throw new Error('Command salvar_pdf not found');
      },
      undefined,
    );
    expect(await savePdf('x', h.env, h.win, h.print)).toEqual({ kind: 'printed' });
    expect(h.print).toHaveBeenCalledOnce();
  });

  it.each([
    [WINDOWS, 'Use "Imprimir" e escolha "Microsoft Print to PDF".'],
    [LINUX, 'Use "Imprimir" e escolha "Imprimir para arquivo".'],
  ])('a failure names the error and the way out (%s)', async (ua, way) => {
    const h = host(ua, async () => {
      throw new Error('Não deu para gravar o PDF.');
    }, ['salvar_pdf']);
    const outcome = await savePdf('x', h.env, h.win, h.print);
    expect(outcome).toEqual({
      kind: 'failed',
      message: `Não deu para salvar o PDF (Não deu para gravar o PDF.). ${way}`,
    });
    expect(h.print).not.toHaveBeenCalled();
  });

  it('document names and missing-command answers', () => {
    expect(documentName(' Receita - Rex ', 'Título')).toBe('Receita - Rex');
    expect(documentName(undefined, 'Relatório')).toBe('Relatório');
    expect(documentName('  ', null)).toBe('Zelvana');
    expect(isMissingCommand('salvar_pdf: not found')).toBe(true);
    expect(isMissingCommand('Não deu para gravar o PDF.')).toBe(false);
  });
});
