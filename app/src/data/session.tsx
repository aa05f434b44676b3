// The sign-in state shared by the whole clinic application: who is signed
// in, their memberships and current clinic, and their flags.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import type { Session } from '@supabase/supabase-js';
import { t } from '../lib/translate';
import { errorMessage } from './api-error';
import { getClient, type Backend } from './client';
import { queryClient } from './query-client';

export type Role = 'admin' | 'veterinario' | 'auxiliar';

export const ROLE_LABELS: Record<Role, string> = {
  admin: 'Administrador',
  veterinario: 'Veterinário ou zootecnista',
  auxiliar: 'Auxiliar (só leitura)',
};

export interface Membership {
  clinicId: string;
  role: Role;
  clinicName: string;
}

export interface SignedIn {
  userId: string;
  email: string;
  accessToken: string;
}

export interface SessionState {
  loading: boolean;
  session: SignedIn | null;
  fullName: string | null;
  memberships: Membership[];
  clinic: Membership | null;
  recovering: boolean;
  platformAdmin: boolean;
  foodEditor: boolean;
  /** The post-sign-in load failed (memberships unknown, not empty); reload() retries. */
  loadError: string | null;
  selectClinic(clinicId: string): void;
  reload(): Promise<void>;
  signOut(confirm?: (text: string) => Promise<boolean>): Promise<void>;
  finishRecovery(): void;
}

export const CLINIC_KEY = 'zelvana-clinica';

type Store = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function safeStore(): Store {
  try {
    return globalThis.localStorage;
  } catch {
    const memory = new Map<string, string>();
    return {
      getItem: (k) => memory.get(k) ?? null,
      setItem: (k, v) => void memory.set(k, v),
      removeItem: (k) => void memory.delete(k),
    };
  }
}

// ---- hooks of the offline layer (it registers itself when present) ----

let countQueued: (userId: string) => Promise<number> = async () => 0;
let dropAnswerCache: (userId: string) => Promise<void> | void = () => undefined;

/** The offline layer says how many operations of a user still wait to be sent. */
export function setQueuedOperationsCounter(count: (userId: string) => Promise<number>): void {
  countQueued = count;
}

/** The offline layer deletes a user's cached server answers at sign-out. */
export function setAnswerCacheDropper(drop: (userId: string) => Promise<void> | void): void {
  dropAnswerCache = drop;
}

// ---- the post-sign-in load ----

export interface LoadedAccount {
  fullName: string | null;
  memberships: Membership[];
  clinicId: string | null;
  platformAdmin: boolean;
  foodEditor: boolean;
}

const collator = new Intl.Collator('pt-BR');

const ROLES = new Set<string>(['admin', 'veterinario', 'auxiliar']);

function clinicNameOf(embedded: unknown): string {
  const clinic = Array.isArray(embedded) ? embedded[0] : embedded;
  const name = (clinic as { name?: unknown } | null | undefined)?.name;
  return typeof name === 'string' && name !== '' ? name : t('Clínica');
}

/** Memberships from clinic_members rows (with the embedded clinic), sorted by name in pt-BR. */
export function buildMemberships(
  rows: { clinic_id: string; role: string; clinics?: unknown }[],
): Membership[] {
  return rows
    .map((r) => ({
      clinicId: r.clinic_id,
      role: (ROLES.has(r.role) ? r.role : 'auxiliar') as Role,
      clinicName: clinicNameOf(r.clinics),
    }))
    .sort((a, b) => collator.compare(a.clinicName, b.clinicName));
}

/** The stored clinic when still a membership, else the first in order, else none. */
export function chooseClinic(stored: string | null, memberships: Membership[]): string | null {
  if (stored && memberships.some((m) => m.clinicId === stored)) return stored;
  return memberships[0]?.clinicId ?? null;
}

/**
 * Everything the application needs after a sign-in. Flags whose procedure
 * fails stay false; a failed read of the memberships is thrown, since an
 * empty list would send the user to the first-clinic screen.
 */
export async function postSignInLoad(
  client: Backend,
  userId: string,
  store: Store = safeStore(),
): Promise<LoadedAccount> {
  await client.rpc('accept_invites').then(
    () => undefined,
    () => undefined,
  );
  const [profile, members, platformAdmin] = await Promise.all([
    client.from('profiles').select('full_name').eq('user_id', userId).limit(1).maybeSingle(),
    client.from('clinic_members').select('clinic_id, role, clinics(name)').eq('user_id', userId),
    client.rpc('platform_admin_status').then(async ({ data, error }) => {
      if (!error) return data === 'ok';
      const fallback = await client.rpc('is_platform_admin');
      return !fallback.error && fallback.data === true;
    }),
  ]);
  const editor = await client.rpc('am_food_editor');
  if (members.error) throw members.error;
  const memberships = buildMemberships(members.data ?? []);
  const clinicId = chooseClinic(store.getItem(CLINIC_KEY), memberships);
  if (clinicId) store.setItem(CLINIC_KEY, clinicId);
  else store.removeItem(CLINIC_KEY);
  return {
    fullName: (profile.data?.full_name as string | null | undefined) ?? null,
    memberships,
    clinicId,
    platformAdmin,
    foodEditor: !editor.error && editor.data === true,
  };
}

// ---- the provider ----

const SessionContext = createContext<SessionState | null>(null);

function signedIn(session: Session | null): SignedIn | null {
  if (!session) return null;
  return {
    userId: session.user.id,
    email: session.user.email ?? '',
    accessToken: session.access_token,
  };
}

interface Loaded {
  userId: string | null;
  account: LoadedAccount | null;
  error: string | null;
}

export function SessionProvider({ children, client }: { children: ReactNode; client?: Backend }) {
  const backend = useMemo(() => client ?? getClient(), [client]);
  const store = useMemo(() => safeStore(), []);
  const [session, setSession] = useState<SignedIn | null>(null);
  const [storedRead, setStoredRead] = useState(false);
  const [recovering, setRecovering] = useState(false);
  const [loaded, setLoaded] = useState<Loaded>({ userId: null, account: null, error: null });
  const [clinicId, setClinicId] = useState<string | null>(null);
  const lastUser = useRef<string | null>(null);
  const loadRun = useRef(0);

  useEffect(() => {
    let live = true;
    backend.auth.getSession().then(({ data }) => {
      if (!live) return;
      setSession(signedIn(data.session));
      setStoredRead(true);
    });
    const { data } = backend.auth.onAuthStateChange((event, next) => {
      setSession(signedIn(next));
      if (next) lastUser.current = next.user.id;
      if (event === 'SIGNED_OUT') {
        // The next person at this computer must not see this one's answers.
        queryClient.clear();
      }
      if (event === 'SIGNED_OUT' && lastUser.current) {
        const gone = lastUser.current;
        lastUser.current = null;
        Promise.resolve()
          .then(() => dropAnswerCache(gone))
          .catch(() => undefined);
      }
      if (event === 'PASSWORD_RECOVERY') setRecovering(true);
    });
    return () => {
      live = false;
      data.subscription.unsubscribe();
    };
  }, [backend]);

  const userId = session?.userId ?? null;

  const load = useCallback(
    async (id: string | null) => {
      const run = ++loadRun.current;
      if (!id) {
        setLoaded({ userId: null, account: null, error: null });
        setClinicId(null);
        return;
      }
      try {
        const account = await postSignInLoad(backend, id, store);
        if (run !== loadRun.current) return;
        setClinicId(account.clinicId);
        setLoaded({ userId: id, account, error: null });
      } catch (e) {
        if (run !== loadRun.current) return;
        setLoaded({ userId: id, account: null, error: errorMessage(e) });
      }
    },
    [backend, store],
  );

  useEffect(() => {
    if (!storedRead) return;
    // Deferred so the load never runs inside the auth client's event callback.
    const timer = setTimeout(() => void load(userId), 0);
    return () => clearTimeout(timer);
  }, [storedRead, userId, load]);

  const account = loaded.userId === userId ? loaded.account : null;
  const memberships = useMemo(() => account?.memberships ?? [], [account]);
  const loading = !storedRead || (userId !== null && loaded.userId !== userId);

  const selectClinic = useCallback(
    (id: string) => {
      store.setItem(CLINIC_KEY, id);
      setClinicId(id);
    },
    [store],
  );

  const reload = useCallback(() => load(userId), [load, userId]);

  const signOut = useCallback(
    async (confirm?: (text: string) => Promise<boolean>) => {
      if (userId) {
        const queued = await countQueued(userId).catch(() => 0);
        if (queued > 0 && confirm) {
          const go = await confirm(
            t(
              'Há {n} alterações feitas sem internet que ainda não foram enviadas. Se sair agora, elas só serão enviadas quando você entrar de novo neste computador. Sair mesmo assim?',
              { n: queued },
            ),
          );
          if (!go) return;
        }
      }
      const { error } = await backend.auth.signOut({ scope: 'global' });
      if (error) await backend.auth.signOut({ scope: 'local' });
      if (userId) await Promise.resolve(dropAnswerCache(userId)).catch(() => undefined);
      store.removeItem(CLINIC_KEY);
      setClinicId(null);
    },
    [backend, store, userId],
  );

  const finishRecovery = useCallback(() => setRecovering(false), []);

  const value = useMemo<SessionState>(
    () => ({
      loading,
      session,
      fullName: account?.fullName ?? null,
      memberships,
      clinic: memberships.find((m) => m.clinicId === clinicId) ?? null,
      recovering,
      platformAdmin: account?.platformAdmin ?? false,
      foodEditor: account?.foodEditor ?? false,
      loadError: loaded.userId === userId ? loaded.error : null,
      selectClinic,
      reload,
      signOut,
      finishRecovery,
    }),
    [
      loading,
      session,
      account,
      memberships,
      clinicId,
      recovering,
      loaded,
      userId,
      selectClinic,
      reload,
      signOut,
      finishRecovery,
    ],
  );

  return <SessionContext.Provider value={value}>{children}</SessionContext.Provider>;
}

export function useSession(): SessionState {
  const state = useContext(SessionContext);
  if (!state) throw new Error('useSession fora de SessionProvider');
  return state;
}

/** The current clinic; asking without one is a programming error. */
export function useCurrentClinic(): Membership {
  const { clinic } = useSession();
  if (!clinic) throw new Error('Nenhuma clínica selecionada');
  return clinic;
}
