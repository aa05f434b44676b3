import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  installErrorReporting,
  report,
  reportScreenError,
  resetReportState,
  scrub,
  startWatchdog,
  stopWatchdog,
  type ClientErrorReport,
} from './error-report';

let sent: ClientErrorReport[];
let uninstall: () => void;

beforeEach(() => {
  sent = [];
  resetReportState();
  uninstall = installErrorReporting((r) => {
    sent.push(r);
    return Promise.reject(new Error('backend down'));
  });
});

afterEach(() => {
  uninstall();
  stopWatchdog();
  vi.useRealTimers();
  document.body.innerHTML = '';
  window.location.hash = '';
  localStorage.clear();
});

describe('scrubbing', () => {
  it.each([
    [
      'duplicate key value violates unique constraint "profiles_email_key" Key (email)=(ana.souza+vet@clinica.com.br) already exists.',
      'duplicate key value violates unique constraint "…" Key (email)=(…) already exists.',
    ],
    ['Key (clinic_id, name)=(3f0c, Rex) exists', 'Key (clinic_id, name)=(…) exists'],
    [`invalid input "Rex's food" near 'x'`, 'invalid input "…" near \'…\''],
    ['write to dr.ana@vet.com or ana@localhost', 'write to …@… or ana@localhost'],
    ['empty "" stays', 'empty "" stays'],
    [`"${'a'.repeat(201)}"`, `"${'a'.repeat(201)}"`],
  ])('%s', (raw, clean) => {
    expect(scrub(raw)).toBe(clean);
  });
});

describe('report', () => {
  it('the duplicate-key error naming an e-mail is sent with (email)=(…) and no address, stack included', () => {
    localStorage.setItem('zelvana-clinica', '2b1f0c3e-0000-4000-8000-000000000001');
    window.location.hash = '#/pacientes/2b1f0c3e-0000-4000-8000-00000000abcd/pesos';
    const error = new Error(
      'duplicate key value violates unique constraint "x" Key (email)=(joao@exemplo.com) already exists.',
    );
    report('erro', error, { src: 'app.js', line: 3, col: 9 });
    expect(sent).toHaveLength(1);
    const r = sent[0];
    expect(r.message).toBe(
      'Error: duplicate key value violates unique constraint "…" Key (email)=(…) already exists.',
    );
    expect(r.stack).toContain('(email)=(…)');
    expect(JSON.stringify(r)).not.toContain('joao@exemplo.com');
    expect(r).toMatchObject({
      kind: 'erro',
      path: '/pacientes/:id/pesos',
      app_version: '0.1.95',
      clinic_id: '2b1f0c3e-0000-4000-8000-000000000001',
      extra: { src: 'app.js', line: 3, col: 9, w: window.innerWidth, h: window.innerHeight },
    });
  });

  it('the same error twice sends one report; 31 different errors send 30', () => {
    report('erro', new Error('boom'));
    report('erro', new Error('boom'));
    // The same message under another kind is another failure.
    report('console', new Error('boom'));
    expect(sent).toHaveLength(2);
    for (let i = 0; i < 40; i++) report('erro', new Error(`boom ${i}`));
    expect(sent).toHaveLength(30);
  });

  it('messages: error name and message, text, JSON, null; cut to 2000', () => {
    report('promessa', 'plain text');
    report('promessa', { code: 42 });
    report('promessa', undefined);
    report('promessa', 'x'.repeat(5000));
    expect(sent.map((r) => r.message?.slice(0, 12))).toEqual([
      'plain text',
      '{"…":42}',
      'null',
      'xxxxxxxxxxxx',
    ]);
    expect(sent[3].message).toHaveLength(2000);
    expect(sent[0].stack).toBeNull();
  });

  it('a screen error carries its component path, at most 1500 characters', () => {
    reportScreenError(new TypeError('x is undefined'), `\n    at Page${'.'.repeat(3000)}`);
    expect(sent[0]).toMatchObject({ kind: 'tela', message: 'TypeError: x is undefined' });
    expect((sent[0].extra.componentStack as string).length).toBe(1500);
  });

  it('a sender that throws at once is swallowed', () => {
    uninstall();
    uninstall = installErrorReporting(() => {
      throw new Error('no client');
    });
    expect(() => report('erro', new Error('a'))).not.toThrow();
  });
});

describe('page hooks', () => {
  it('uncaught errors report "erro" with the script name, line and column', () => {
    window.dispatchEvent(
      new ErrorEvent('error', {
        error: new RangeError('bad'),
        message: 'Uncaught RangeError: bad',
        filename: 'http://x/assets/index-abc.js',
        lineno: 10,
        colno: 4,
      }),
    );
    expect(sent[0]).toMatchObject({
      kind: 'erro',
      message: 'RangeError: bad',
      extra: { src: 'index-abc.js', line: 10, col: 4 },
    });
  });

  it('unhandled rejections report "promessa", except network failures', () => {
    const reject = (reason: unknown) => {
      const event = new Event('unhandledrejection') as PromiseRejectionEvent;
      Object.defineProperty(event, 'reason', { value: reason });
      window.dispatchEvent(event);
    };
    reject(new TypeError('Failed to fetch'));
    reject(new TypeError('NetworkError when attempting to fetch resource.'));
    reject('load FAILED');
    reject(new Error('Cannot read properties of null'));
    expect(sent.map((r) => [r.kind, r.message])).toEqual([
      ['promessa', 'Error: Cannot read properties of null'],
    ]);
  });

  it('console errors still log; errors and telling texts are reported', () => {
    const log = vi.fn();
    uninstall();
    const original = console.error;
    console.error = log;
    uninstall = installErrorReporting((r) => sent.push(r));
    console.error(new TypeError('t is not a function'));
    console.error('Warning: Each child in a list should have a unique "key" prop.', 'Row');
    console.error('plain note', 3);
    console.error('while saving', new Error('oops'));
    expect(log).toHaveBeenCalledTimes(4);
    expect(sent.map((r) => r.message)).toEqual([
      'TypeError: t is not a function',
      'Warning: Each child in a list should have a unique "…" prop. Row',
      'while saving Error: oops',
    ]);
    uninstall();
    expect(console.error).toBe(log);
    console.error = original;
  });
});

describe('blank-screen watchdog', () => {
  const patientPath = '#/pacientes/9c3a2f4e-1111-4222-8333-444455556666';

  it('a page area empty for 5 seconds is reported once, with ":id" in the path', () => {
    vi.useFakeTimers();
    window.location.hash = patientPath;
    document.body.innerHTML = '<main><div></div></main>';
    startWatchdog();
    vi.advanceTimersByTime(4000);
    expect(sent).toHaveLength(0);
    vi.advanceTimersByTime(2000);
    vi.advanceTimersByTime(30000);
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({
      kind: 'tela_vazia',
      message: 'Tela vazia em /pacientes/:id',
      path: '/pacientes/:id',
      extra: { children: 1, html: '<div></div>'.length },
    });
  });

  it('a spinner shown for 10 seconds is not blank; a hidden one does not count', () => {
    vi.useFakeTimers();
    document.body.innerHTML = '<main><div class="loading"></div></main>';
    startWatchdog();
    vi.advanceTimersByTime(10000);
    document.body.innerHTML = '<main><div aria-busy="true"></div></main>';
    vi.advanceTimersByTime(10000);
    expect(sent).toHaveLength(0);
    document.body.innerHTML = '<main><div aria-busy="true" style="display:none"></div></main>';
    vi.advanceTimersByTime(6000);
    expect(sent.map((r) => r.kind)).toEqual(['tela_vazia']);
  });

  it('content, a missing page area or a hidden window reset the blank time', () => {
    vi.useFakeTimers();
    document.body.innerHTML = '<main></main>';
    startWatchdog();
    vi.advanceTimersByTime(3000);
    document.body.innerHTML = '<main>Pacientes</main>';
    vi.advanceTimersByTime(1000);
    document.body.innerHTML = '<main></main>';
    vi.advanceTimersByTime(3000);
    document.body.innerHTML = '';
    vi.advanceTimersByTime(2000);
    expect(sent).toHaveLength(0);
    const hidden = vi.spyOn(document, 'hidden', 'get').mockReturnValue(true);
    document.body.innerHTML = '<main></main>';
    vi.advanceTimersByTime(8000);
    expect(sent).toHaveLength(0);
    hidden.mockRestore();
    vi.advanceTimersByTime(6000);
    expect(sent).toHaveLength(1);
  });

  it('a new blank episode on another page is reported again', () => {
    vi.useFakeTimers();
    window.location.hash = '#/agenda';
    document.body.innerHTML = '<main></main>';
    startWatchdog();
    vi.advanceTimersByTime(6000);
    window.location.hash = '#/alimentos';
    vi.advanceTimersByTime(6000);
    expect(sent.map((r) => r.message)).toEqual([
      'Tela vazia em /agenda',
      'Tela vazia em /alimentos',
    ]);
  });
});
