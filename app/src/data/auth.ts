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
