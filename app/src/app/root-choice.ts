/** Which of the three applications the page opens. */
export type RootChoice =
  { kind: 'verification'; code: string } | { kind: 'tutor'; token: string } | { kind: 'clinic' };

const VERIFICATION_PATH = /^\/v\/([0-9A-Fa-f-]{12,14})\/?$/;
const VERIFICATION_HASH = /^#\/v\/([0-9A-Fa-f-]{12,14})\/?$/;
const TUTOR_PATH = /^\/p\/([0-9a-f]{40})\/?$/;
const TUTOR_HASH = /^#\/p\/([0-9a-f]{40})\/?$/;

/**
 * Chooses the root screen from the address. Verification codes are printed
 * with dashes and read back in any case, so they are normalised; tutor tokens
 * are exact.
 */
export function chooseRoot(pathname: string, hash: string): RootChoice {
  const code = VERIFICATION_PATH.exec(pathname)?.[1] ?? VERIFICATION_HASH.exec(hash)?.[1];
  if (code !== undefined) {
    return { kind: 'verification', code: code.replace(/-/g, '').toUpperCase() };
  }
  const token = TUTOR_PATH.exec(pathname)?.[1] ?? TUTOR_HASH.exec(hash)?.[1];
  if (token !== undefined) return { kind: 'tutor', token };
  return { kind: 'clinic' };
}
