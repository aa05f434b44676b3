// Signing in with e-mail and password.
import { errorMessage } from './api-error';
import { getClient, type Backend } from './client';

/** Signs in; answers the message to show when it fails. */
export async function signIn(
  email: string,
  password: string,
  client: Backend = getClient(),
): Promise<{ error: string | null }> {
  try {
    const { error } = await client.auth.signInWithPassword({ email: email.trim(), password });
    return { error: error ? errorMessage(error) : null };
  } catch (e) {
    return { error: errorMessage(e) };
  }
}

export type SignUpAnswer =
  | { kind: 'signed-in' }
  | { kind: 'confirm-email' }
  | { kind: 'existing' }
  | { kind: 'error'; error: string };

/**
 * Creates an account. A server that confirms at once signs the person in; one
 * that sends a confirmation link answers without a sign-in. An address that
 * already has an account comes back without identities (or, where the server
 * says so openly, as "User already registered").
 */
export async function signUp(
  email: string,
  password: string,
  confirmTo: string,
  client: Backend = getClient(),
): Promise<SignUpAnswer> {
  try {
    const { data, error } = await client.auth.signUp({
      email: email.trim(),
      password,
      options: { emailRedirectTo: confirmTo },
    });
    if (error) {
      if (/User already registered/i.test(error.message)) return { kind: 'existing' };
      return { kind: 'error', error: errorMessage(error) };
    }
    if (data.user && (data.user.identities ?? []).length === 0) return { kind: 'existing' };
    return data.session ? { kind: 'signed-in' } : { kind: 'confirm-email' };
  } catch (e) {
    return { kind: 'error', error: errorMessage(e) };
  }
}

/** Asks for a recovery e-mail whose link comes back to `returnTo`. */
export async function sendRecovery(
  email: string,
  returnTo: string,
  client: Backend = getClient(),
): Promise<{ error: string | null }> {
  try {
    const { error } = await client.auth.resetPasswordForEmail(email.trim(), {
      redirectTo: returnTo,
    });
    return { error: error ? errorMessage(error) : null };
  } catch (e) {
    return { error: errorMessage(e) };
  }
}

/** Sets a new password for the signed-in person. */
export async function updatePassword(
  password: string,
  client: Backend = getClient(),
): Promise<{ error: string | null }> {
  try {
    const { error } = await client.auth.updateUser({ password });
    return { error: error ? errorMessage(error) : null };
  } catch (e) {
    return { error: errorMessage(e) };
  }
}
