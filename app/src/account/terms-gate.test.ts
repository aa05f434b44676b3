import { describe, expect, it } from 'vitest';
import { createBackend } from '../data/client';
import { memoryStore } from '../data/testing/real-server';
import { readTerms } from './terms-gate';

describe('readTerms', () => {
  it(
    'lets the application open when the acceptance cannot be read',
    { timeout: 60000 },
    async () => {
      // Nothing listens on port 1: the read fails as it does without a connection.
      const unreachable = createBackend(
        {
          backendUrl: 'http://127.0.0.1:1',
          publishableKey: 'sb_publishable_0000000000000000000000000000000',
          publicWebAddress: 'http://127.0.0.1:1',
        },
        { storage: memoryStore(), autoRefreshToken: false },
      );
      await expect(readTerms('7b0e4c1e-6f2a-4c55-9d39-3f1f7c1a2b3c', unreachable)).resolves.toEqual(
        expect.objectContaining({ accepted: true }),
      );
    },
  );
});
