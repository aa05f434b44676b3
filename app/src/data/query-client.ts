// The server-state cache. Reads are not retried on their own: a failure
// shows its message and the user (or the next visit) asks again.
import { QueryClient } from '@tanstack/react-query';

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: false, staleTime: 30_000, refetchOnWindowFocus: false },
      mutations: { retry: false },
    },
  });
}

/** The application's one cache. */
export const queryClient = createQueryClient();
