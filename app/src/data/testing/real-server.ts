// Starts a real zelvana-server on a fresh data folder for tests of the data
// layer, and signs users up through the real client.
import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createBackend, type Backend } from '../client';
import type { DeploymentSettings } from '../deployment';

export const SERVER_BIN =
  process.env.ZELVANA_SERVER ?? resolve(__dirname, '../../../../build/server/zelvana-server');

export interface RealServer {
  url: string;
  data: string;
  settings: DeploymentSettings;
  /** A client with its own in-memory sign-in store, through the full request pipeline. */
  client(options?: Parameters<typeof createBackend>[1]): Backend;
  /** Runs SQL on the server's SQLite database (internal tables the API never shows). */
  sql(statement: string): string;
  grant(flag: string, email: string): void;
  stop(): Promise<void>;
}

export function memoryStore() {
  const m = new Map<string, string>();
  return {
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
    removeItem: (k: string) => void m.delete(k),
  };
}

export async function startServer(args: string[] = []): Promise<RealServer> {
  const data = mkdtempSync(join(tmpdir(), 'zv-app-data-'));
  const child: ChildProcess = spawn(
    SERVER_BIN,
    ['--data', data, '--port', '0', '--seed', 'none', '--signin-per-ip', '10000', ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const url = await new Promise<string>((ok, fail) => {
    let log = '';
    const timer = setTimeout(() => fail(new Error(`server did not start: ${log}`)), 20000);
    const look = (chunk: Buffer) => {
      log += chunk;
      const m =
        /"event":"listening","url":"([^"]+)"/.exec(log) ??
        /serving at (http:\/\/[^\s/]+)/.exec(log);
      if (m) {
        clearTimeout(timer);
        ok(m[1].replace(/\/$/, ''));
      }
    };
    child.stdout?.on('data', look);
    child.stderr?.on('data', look);
    child.on('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`server exited (${code}): ${log}`));
    });
  });
  const config = (await (await fetch(`${url}/config.json`)).json()) as DeploymentSettings;
  const settings = { ...config, backendUrl: url };
  return {
    url,
    data,
    settings,
    client: (options = {}) =>
      createBackend(settings, { storage: memoryStore(), autoRefreshToken: false, ...options }),
    sql: (statement) =>
      execFileSync('sqlite3', ['-cmd', '.timeout 5000', join(data, 'zelvana.db'), statement], {
        encoding: 'utf8',
      }),
    grant: (flag, email) => {
      execFileSync(SERVER_BIN, ['--data', data, '--grant', `${flag}:${email}`], {
        stdio: 'ignore',
      });
    },
    stop: async () => {
      if (child.exitCode === null) {
        const gone = new Promise((ok) => child.once('exit', ok));
        child.kill();
        await gone;
      }
      rmSync(data, { recursive: true, force: true });
    },
  };
}

let counter = 0;

/** A new confirmed account, signed in on a fresh client; optionally with clinics. */
export async function signUp(
  server: RealServer,
  clinics: string[] = [],
  options?: Parameters<typeof createBackend>[1],
): Promise<{
  client: Backend;
  email: string;
  password: string;
  userId: string;
  clinicIds: string[];
}> {
  const email = `vet${Date.now()}${++counter}@exemplo.com.br`;
  const password = 'Lua1983cao!x';
  const client = server.client(options);
  const { data, error } = await client.auth.signUp({ email, password });
  if (error || !data.session) throw new Error(`sign-up failed: ${error?.message}`);
  const clinicIds: string[] = [];
  for (const name of clinics) {
    const made = await client.rpc('create_clinic', {
      p_clinic_name: name,
      p_full_name: 'Ana Souza',
      p_crmv: null,
    });
    if (made.error) throw new Error(`create_clinic failed: ${made.error.message}`);
    clinicIds.push(String(made.data));
  }
  return { client, email, password, userId: data.session.user.id, clinicIds };
}
