// Starts real zelvana-server processes for the contract tests and gives the
// tests @supabase/supabase-js clients for them. The database follows
// ZELVANA_TEST_DB: "sqlite" (a fresh data folder per server) or "postgres"
// (a fresh database per server in the cluster of ZELVANA_TEST_PG).
import { spawn, execFileSync } from 'node:child_process';
import { createHmac, randomUUID } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';

export const bin = process.env.ZELVANA_SERVER_BIN ?? '../../build/server/zelvana-server';
const work = process.env.ZELVANA_TEST_WORK ?? '/tmp';
export const dbKind = process.env.ZELVANA_TEST_DB ?? 'sqlite';

export function createDatabase() {
  const name = 'zv_' + randomUUID().replaceAll('-', '');
  const url = new URL(process.env.ZELVANA_TEST_PG);
  execFileSync('psql', ['-h', url.hostname, '-p', url.port, '-U', 'postgres', '-d', 'postgres', '-q', '-c',
    `CREATE DATABASE ${name}`]);
  return `${process.env.ZELVANA_TEST_PG}/${name}`;
}

/**
 * Starts a server; options: { autoconfirm: 'on'|'off', args: [], db: 'sqlite'|'postgres',
 * databaseUrl (a PostgreSQL database another server already uses), data (an existing data folder) }.
 */
export async function startServer({ autoconfirm = 'on', args = [], db = dbKind, databaseUrl, data: dataDir } = {}) {
  const data = dataDir ?? mkdtempSync(join(work, 'data-'));
  // The catalogue seed is loaded only where a test asks for it.
  const argv = ['--data', data, '--port', '0', '--autoconfirm', autoconfirm, '--quiet', '--signin-per-ip', '10000',
    '--seed', 'none', ...args];
  const database = db === 'postgres' ? ['--database', databaseUrl ?? createDatabase()] : [];
  argv.push(...database);
  const child = spawn(bin, argv, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('server did not start: ' + stderr)), 20000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving at (http:\/\/[^\s/]+)\//);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`server exited ${code}: ${stderr}`)); });
  });
  const config = await (await fetch(url + '/config.json')).json();
  return {
    url,
    data,
    bin,
    databaseUrl: database[1],
    key: config.publishableKey,
    // The data folder's own key (absent when the server was given a shared key file).
    get jwtKey() {
      return readFileSync(join(data, 'keys', 'jwt-signing.key'), 'utf8').trim();
    },
    client(options = {}) {
      return createClient(url, config.publishableKey, {
        auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
        ...realtime,
        ...options,
      });
    },
    /** Raw request with the publishable key (and a token when given). */
    async raw(path, { method = 'GET', token, headers = {}, body } = {}) {
      return fetch(url + path, {
        method,
        headers: { apikey: config.publishableKey, Authorization: `Bearer ${token ?? config.publishableKey}`, ...headers },
        body,
      });
    },
    /** Turns an account's flag on (or off) through the server's operator command. */
    grant(flag, email, on = true) {
      execFileSync(bin, ['--data', data, ...database, on ? '--grant' : '--revoke', `${flag}:${email}`],
        { stdio: 'pipe' });
    },
    /** Runs SQL on the server's database (fixtures the API cannot make, such as old dates); a SELECT answers its rows. */
    sql(query) {
      if (db === 'postgres') {
        const select = /^\s*select/i.test(query);
        const text = select ? `SELECT coalesce(json_agg(t), '[]') FROM (${query}) t` : query;
        const out = execFileSync('psql', [database[1], '-X', '-q', '-A', '-t', '-c', text], { encoding: 'utf8' });
        return select ? JSON.parse(out) : [];
      }
      const out = execFileSync('sqlite3', ['-json', join(data, 'zelvana.db'), query], { encoding: 'utf8' });
      return out.trim() === '' ? [] : JSON.parse(out);
    },
    outbox() {
      try {
        return readdirSync(join(data, 'outbox')).sort().map((f) => readFileSync(join(data, 'outbox', f), 'utf8'));
      } catch {
        return [];
      }
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => child.once('exit', r));
    },
  };
}

// Realtime is not part of this backend and no test opens a channel; on a
// Node without a global WebSocket the client still needs a transport class.
class NoRealtime {
  constructor() {
    throw new Error('realtime is not offered by zelvana-server');
  }
}
export const realtime = globalThis.WebSocket ? {} : { realtime: { transport: NoRealtime } };

let counter = 0;
export function uniqueEmail(tag = 'u') {
  counter += 1;
  return `${tag}${Date.now()}${counter}@example.com`;
}

export const PASSWORD = 'Lua1983cao';

/** Signs up (autoconfirm server) and returns { client, user, session }. */
export async function signUp(server, email = uniqueEmail()) {
  const client = server.client();
  const { data, error } = await client.auth.signUp({ email, password: PASSWORD });
  if (error) throw error;
  if (!data.session) throw new Error('expected a session at sign-up');
  return { client, email, user: data.user, session: data.session };
}

/** A signed-in user with a clinic of their own. */
export async function clinicOwner(server, name = 'Clínica') {
  const u = await signUp(server);
  const { data, error } = await u.client.rpc('create_clinic', { p_clinic_name: name, p_full_name: 'Dra. Ana', p_crmv: null });
  if (error) throw error;
  return { ...u, clinicId: data };
}

/** An HS256 token signed with the server's own key (for expiry tests). */
export function signToken(jwtKey, claims) {
  const enc = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');
  const input = `${enc({ alg: 'HS256', typ: 'JWT' })}.${enc(claims)}`;
  return `${input}.${createHmac('sha256', jwtKey).update(input).digest('base64url')}`;
}
