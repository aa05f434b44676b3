import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { APP_VERSION } from './settings';

// The release number is written once, in the repository's VERSION file; the
// package files cannot read it, so they are held to it here.
const root = resolve(import.meta.dirname, '../../..');
const version = readFileSync(resolve(root, 'VERSION'), 'utf8').trim();
const json = (path: string) => JSON.parse(readFileSync(resolve(root, path), 'utf8'));

describe('release number', () => {
  it('is a dotted number', () => {
    expect(version).toMatch(/^\d+\.\d+\.\d+$/);
  });

  it('is the one the interface reports', () => {
    expect(APP_VERSION).toBe(version);
  });

  it.each(['app/package.json', 'server/contract/package.json'])('is the version of %s', (path) => {
    expect(json(path).version).toBe(version);
  });

  it.each(['app/package-lock.json', 'server/contract/package-lock.json'])(
    'is the version of %s',
    (path) => {
      const lock = json(path);
      expect(lock.version).toBe(version);
      expect(lock.packages[''].version).toBe(version);
    },
  );
});
