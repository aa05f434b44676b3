// The user's onboarding record (tours seen, first steps hidden, quick guide
// hidden, a print page opened, announcements closed): the JSON column
// `onboarding` of their profiles row. Read once per user and kept for the
// page; every change merges into the kept record, tells every screen showing
// it and writes the whole record back. It is background state: a failed read
// hides what depends on it, a failed write is ignored (the kept record keeps
// the change for this page).
import { useEffect, useSyncExternalStore } from 'react';
import type { Json } from './database.types';
import { getClient, type Backend } from './client';
import { useSession } from './session';

export interface OnboardingRecord {
  tours?: Record<string, true>;
  dismissed?: boolean;
  guideHidden?: boolean;
  printed?: boolean;
  notices?: Record<string, true>;
}

export type OnboardingState =
  { status: 'loading' } | { status: 'failed' } | { status: 'ready'; record: OnboardingRecord };

const LOADING: OnboardingState = { status: 'loading' };
const FAILED: OnboardingState = { status: 'failed' };

function trueMap(value: unknown): Record<string, true> | undefined {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return undefined;
  const out: Record<string, true> = {};
  for (const [k, v] of Object.entries(value)) if (v === true) out[k] = true;
  return out;
}

/** The record from the stored column; anything malformed counts as not set. */
export function parseOnboarding(value: unknown): OnboardingRecord {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
  const v = value as Record<string, unknown>;
  const out: OnboardingRecord = {};
  const tours = trueMap(v.tours);
  const notices = trueMap(v.notices);
  if (tours) out.tours = tours;
  if (notices) out.notices = notices;
  for (const flag of ['dismissed', 'guideHidden', 'printed'] as const) {
    if (typeof v[flag] === 'boolean') out[flag] = v[flag];
  }
  return out;
}

/**
 * The record with the change merged in. Tours (and closed announcements) merge
 * key by key, so marking one tour never forgets another.
 */
export function mergeOnboarding(
  record: OnboardingRecord,
  change: OnboardingRecord,
): OnboardingRecord {
  const out: OnboardingRecord = { ...record, ...change };
  if (record.tours || change.tours) out.tours = { ...record.tours, ...change.tours };
  if (record.notices || change.notices) out.notices = { ...record.notices, ...change.notices };
  return out;
}

interface Entry {
  state: OnboardingState;
  read?: Promise<void>;
  /** Writes go out one after the other, so the last change is the one stored. */
  writes: Promise<void>;
}

const entries = new Map<string, Entry>();
const listeners = new Set<() => void>();

function notify(): void {
  for (const listener of [...listeners]) listener();
}

function entryOf(userId: string): Entry {
  let entry = entries.get(userId);
  if (!entry) {
    entry = { state: LOADING, writes: Promise.resolve() };
    entries.set(userId, entry);
  }
  return entry;
}

/** The record as kept now (loading until the first read answers). */
export function onboardingState(userId: string): OnboardingState {
  return entries.get(userId)?.state ?? LOADING;
}

/**
 * Reads the user's record unless it is already kept. A failed read leaves the
 * state "failed" until the next call, which reads again.
 */
export function loadOnboarding(client: Backend, userId: string): Promise<void> {
  const entry = entryOf(userId);
  if (entry.state.status === 'ready') return Promise.resolve();
  if (entry.read) return entry.read;
  if (entry.state.status === 'failed') {
    entry.state = LOADING;
    notify();
  }
  const read = Promise.resolve(
    client.from('profiles').select('onboarding').eq('user_id', userId).limit(1).maybeSingle(),
  )
    .then(({ data, error }) => {
      if (error) throw error;
      // A change made while the read was out is kept over the stored record.
      const kept = entry.state.status === 'ready' ? entry.state.record : {};
      entry.state = {
        status: 'ready',
        record: mergeOnboarding(parseOnboarding(data?.onboarding), kept),
      };
    })
    .catch(() => {
      if (entry.state.status !== 'ready') entry.state = FAILED;
    })
    .finally(() => {
      entry.read = undefined;
      notify();
    });
  entry.read = read;
  return read;
}

/**
 * Merges a change into the user's record and writes the whole record back.
 * Waits for the first read: writing before it would overwrite what is stored.
 * When the read failed nothing is written (the stored record is unknown).
 */
export async function updateOnboarding(
  client: Backend,
  userId: string,
  change: OnboardingRecord,
): Promise<void> {
  const entry = entryOf(userId);
  if (entry.state.status !== 'ready') await loadOnboarding(client, userId);
  if (entry.state.status !== 'ready') return;
  const record = mergeOnboarding(entry.state.record, change);
  entry.state = { status: 'ready', record };
  notify();
  entry.writes = entry.writes.then(async () => {
    try {
      await client
        .from('profiles')
        .update({ onboarding: record as unknown as Json })
        .eq('user_id', userId);
    } catch {
      // Background state: the kept record already has the change.
    }
  });
  return entry.writes;
}

/** Forgets every kept record (tests). */
export function clearOnboardingCache(): void {
  entries.clear();
  notify();
}

/** Calls the listener after every change of any kept record; answers the unsubscribe. */
export function onOnboardingChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export interface Onboarding {
  state: OnboardingState;
  /** The record when loaded, else null (the elements that need it stay hidden). */
  record: OnboardingRecord | null;
  update(change: OnboardingRecord): Promise<void>;
}

/** The signed-in user's onboarding record, kept up to date with every change. */
export function useOnboarding(client?: Backend): Onboarding {
  const userId = useSession().session?.userId ?? null;
  const state = useSyncExternalStore(onOnboardingChange, () =>
    userId ? onboardingState(userId) : FAILED,
  );
  useEffect(() => {
    if (userId) void loadOnboarding(client ?? getClient(), userId);
  }, [client, userId]);
  return {
    state,
    record: state.status === 'ready' ? state.record : null,
    update: (change) =>
      userId ? updateOnboarding(client ?? getClient(), userId, change) : Promise.resolve(),
  };
}
