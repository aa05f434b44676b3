// The one backend client of the application. Every request goes, from
// outside in, through the token-renewal wrapper, the offline layer (when one
// is installed) and the network.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import type { Database } from './database.types';
import { deploymentSettings, type DeploymentSettings } from './deployment';
import { setBackgroundRenewal } from './api-error';
import { withRenewal } from './renewal';

export type Backend = SupabaseClient<Database>;

/** Where the sign-in (access and refresh tokens, user) is kept between runs. */
export const SESSION_KEY = 'zelvana-sessao';

/** A step of the request pipeline placed in front of the network. */
export type FetchLayer = (next: typeof fetch) => typeof fetch;

let offlineLayer: FetchLayer | undefined;
let client: Backend | undefined;

/** The hook point of the offline layer; must be installed before the client is created. */
export function installOfflineLayer(layer: FetchLayer): void {
  if (client) throw new Error('A camada offline precisa ser instalada antes do cliente.');
  offlineLayer = layer;
}

export interface BackendOptions {
  /** Key-value store for the sign-in (the page's localStorage by default). */
  storage?: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
  network?: typeof fetch;
  offline?: FetchLayer;
  autoRefreshToken?: boolean;
}

/** Builds a backend client with the full request pipeline (also used by tests). */
export function createBackend(settings: DeploymentSettings, options: BackendOptions = {}): Backend {
  const network: typeof fetch = options.network ?? ((input, init) => fetch(input, init));
  const inner = options.offline ? options.offline(network) : network;
  // The wrapper renews through the client it is part of; it runs only after creation.
  const renew = async (): Promise<string | null> => {
    const { data, error } = await created.auth.refreshSession();
    return error ? null : (data.session?.access_token ?? null);
  };
  const created: Backend = createClient<Database>(settings.backendUrl, settings.publishableKey, {
    auth: {
      storageKey: SESSION_KEY,
      storage: options.storage ?? globalThis.localStorage,
      persistSession: true,
      autoRefreshToken: options.autoRefreshToken ?? true,
      detectSessionInUrl: true,
    },
    global: { fetch: withRenewal(inner, renew) },
  });
  return created;
}

/** The shared client, created on first use from the deployment settings read at start. */
export function getClient(): Backend {
  if (client) return client;
  const settings = deploymentSettings();
  if (!settings) throw new Error('Sem conexão com o servidor. Verifique a internet.');
  client = createBackend(settings, { offline: offlineLayer });
  const shared = client;
  setBackgroundRenewal(() => shared.auth.refreshSession());
  return client;
}

/** Sends a client error report; answers and failures are ignored by the caller. */
export function sendErrorReport(report: object): PromiseLike<unknown> {
  return getClient().rpc('report_client_error', { p: report as never });
}
