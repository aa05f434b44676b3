// Feature switches of the signed-in user, read once per user from my_features
// and kept for the life of the page. A failed read turns nothing on and is
// tried again on the next request.
import { useEffect, useState } from 'react';
import type { Backend } from './client';
import { getClient } from './client';
import { useSession } from './session';

export interface FeatureSwitches {
  reviewer: boolean;
  on: string[];
  testing: string[];
}

export interface Features {
  has(name: string): boolean;
  inTest(name: string): boolean;
  reviewer: boolean;
}

const NONE: FeatureSwitches = { reviewer: false, on: [], testing: [] };
const cache = new Map<string, Promise<FeatureSwitches>>();

const names = (v: unknown): string[] =>
  Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : [];

/** The switches of a user; concurrent callers share one read. */
export function loadFeatures(client: Backend, userId: string): Promise<FeatureSwitches> {
  let pending = cache.get(userId);
  if (!pending) {
    pending = Promise.resolve(client.rpc('my_features')).then(({ data, error }) => {
      if (error || typeof data !== 'object' || data === null || Array.isArray(data)) {
        throw error ?? new Error('my_features');
      }
      const d = data as Record<string, unknown>;
      return { reviewer: d.reviewer === true, on: names(d.on), testing: names(d.testing) };
    });
    cache.set(userId, pending);
    pending.catch(() => {
      if (cache.get(userId) === pending) cache.delete(userId);
    });
  }
  return pending.catch(() => NONE);
}

/** Forgets every user's switches (tests). */
export function clearFeatureCache(): void {
  cache.clear();
}

export function featuresOf(switches: FeatureSwitches): Features {
  return {
    has: (name) => switches.on.includes(name),
    inTest: (name) => switches.testing.includes(name),
    reviewer: switches.reviewer,
  };
}

/** The signed-in user's switches; none while they load or when the read failed. */
export function useFeatures(client?: Backend): Features {
  const userId = useSession().session?.userId;
  const [state, setState] = useState<{ userId?: string; switches: FeatureSwitches }>({
    switches: NONE,
  });
  useEffect(() => {
    if (!userId) return;
    let live = true;
    loadFeatures(client ?? getClient(), userId).then((switches) => {
      if (live) setState({ userId, switches });
    });
    return () => {
      live = false;
    };
  }, [client, userId]);
  return featuresOf(state.userId === userId ? state.switches : NONE);
}
