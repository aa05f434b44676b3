import { describe, expect, it } from 'vitest';
import { chooseRoot } from './root-choice';

const TOKEN = '0123456789abcdef0123456789abcdef01234567';

describe('chooseRoot', () => {
  it.each([
    [
      'hash code with dashes is normalised',
      '/',
      '#/v/ab12-cd34-ef56',
      { kind: 'verification', code: 'AB12CD34EF56' },
    ],
    [
      'path code, trailing slash',
      '/v/AB12CD34EF56/',
      '',
      { kind: 'verification', code: 'AB12CD34EF56' },
    ],
    ['15 characters is too long', '/v/ab12-cd34ef5600', '', { kind: 'clinic' }],
    [
      '14 characters with dashes',
      '/v/ab-12cd34ef56a',
      '',
      { kind: 'verification', code: 'AB12CD34EF56A' },
    ],
    ['too short a code falls through', '/v/abc', '', { kind: 'clinic' }],
    ['11 characters falls through', '/v/ab12cd34ef5', '', { kind: 'clinic' }],
    ['non-hex code falls through', '/v/ab12cd34ef5g', '', { kind: 'clinic' }],
    ['code with a tail falls through', '/v/ab12cd34ef56/x', '', { kind: 'clinic' }],
    ['tutor token in the hash', '/', `#/p/${TOKEN}`, { kind: 'tutor', token: TOKEN }],
    ['tutor token in the path with slash', `/p/${TOKEN}/`, '', { kind: 'tutor', token: TOKEN }],
    ['upper-case token is refused', '/', `#/p/${TOKEN.toUpperCase()}`, { kind: 'clinic' }],
    ['39 digits is refused', '/', `#/p/${TOKEN.slice(1)}`, { kind: 'clinic' }],
    ['41 digits is refused', `/p/${TOKEN}0`, '', { kind: 'clinic' }],
    ['clinic routes stay in the clinic app', '/', '#/pacientes/123', { kind: 'clinic' }],
    ['the entry page itself', '/index.html', '', { kind: 'clinic' }],
    [
      'a code wins over a token',
      `/p/${TOKEN}`,
      '#/v/ab12cd34ef56',
      { kind: 'verification', code: 'AB12CD34EF56' },
    ],
  ] as const)('%s', (_name, path, hash, expected) => {
    expect(chooseRoot(path, hash)).toEqual(expected);
  });
});
