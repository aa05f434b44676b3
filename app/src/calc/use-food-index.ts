// Screens get the current clinic's food index and the shared table choice
// through these hooks; none loads foods itself.
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { getClient, type Backend } from '../data/client';
import { errorMessage } from '../data/api-error';
import { useCurrentClinic } from '../data/session';
import {
  chooseFoodTable,
  foodIndex,
  onFoodDataChange,
  setFoodTable,
  storedFoodTable,
  subscribeFoodTable,
  type FoodIndexHandle,
} from './food-index-service';

export interface FoodIndexState {
  index: FoodIndexHandle | null;
  loading: boolean;
  /** The backend's message when the load failed; retry() asks again. */
  error: string | null;
  retry(): void;
}

export function useFoodIndex(client?: Backend): FoodIndexState {
  const { clinicId } = useCurrentClinic();
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<{
    key: string;
    index: FoodIndexHandle | null;
    error: string | null;
  }>({ key: '', index: null, error: null });
  const key = `${clinicId}:${attempt}`;

  useEffect(() => onFoodDataChange(() => setAttempt((a) => a + 1)), []);

  useEffect(() => {
    let live = true;
    foodIndex(client ?? getClient(), clinicId).then(
      (index) => live && setState({ key, index, error: null }),
      (e) => live && setState({ key, index: null, error: errorMessage(e) }),
    );
    return () => {
      live = false;
    };
  }, [client, clinicId, key]);

  const retry = useCallback(() => setAttempt((a) => a + 1), []);
  const current = state.key === key;
  return {
    index: current ? state.index : null,
    loading: !current,
    error: current ? state.error : null,
    retry,
  };
}

/** The composition table chosen on this computer, shared live across screens. */
export function useFoodTable(tables: string[]): [string, (table: string) => void] {
  const remembered = useSyncExternalStore(subscribeFoodTable, storedFoodTable, storedFoodTable);
  return [chooseFoodTable(tables, remembered), setFoodTable];
}
