// Small rules of the account and clinic pages, kept apart from the screens so
// they are tested on their own.

/** The word that confirms deleting one's account. */
export const DELETE_WORD = 'EXCLUIR';

/** The delete button is enabled when the field, trimmed and upper-cased, is the word. */
export function deleteConfirmed(typed: string): boolean {
  return typed.trim().toUpperCase() === DELETE_WORD;
}

/** An invited address as stored: trimmed and lower-cased. */
export function normalizeEmail(typed: string): string {
  return typed.trim().toLowerCase();
}

const EMAIL_FORM = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export type InviteProblem = 'invalid' | 'own' | null;

/** Why an (already normalized) address cannot be invited, or null. */
export function inviteProblem(email: string, ownEmail: string): InviteProblem {
  if (!EMAIL_FORM.test(email)) return 'invalid';
  if (email === normalizeEmail(ownEmail)) return 'own';
  return null;
}

/** Where a new logo goes in the "fotos" bucket, by its content type; null for other types. */
export function logoPath(clinicId: string, type: string, nowMs: number): string | null {
  const ext = LOGO_EXTENSIONS[type];
  return ext ? `${clinicId}/logo/logo-${nowMs}.${ext}` : null;
}

const LOGO_EXTENSIONS: Record<string, string> = {
  'image/png': 'png',
  'image/webp': 'webp',
  'image/jpeg': 'jpg',
};

/** Largest logo accepted. */
export const LOGO_MAX_BYTES = 4 * 1024 * 1024;

/** Image types accepted for the logo and the signature. */
export const IMAGE_TYPES = Object.keys(LOGO_EXTENSIONS);

/** The initial shown beside a member's name. */
export function initialOf(name: string | null): string {
  const first = (name ?? '').trim().charAt(0);
  return first ? first.toUpperCase() : '?';
}

/**
 * Whether giving `role` to the member would leave a team with members and no
 * administrator. The server refuses that too; the screen says so before asking.
 */
export function leavesNoAdmin(
  members: readonly { userId: string; role: string }[],
  userId: string,
  role: string,
): boolean {
  if (role === 'admin') return false;
  return !members.some((m) => m.role === 'admin' && m.userId !== userId);
}
