// Requests of the assistant panel: the server function "assistente" answers a
// question from the help base; assistant_feedback records whether it helped.
import type { Backend } from '../data/client';
import { errorMessage } from '../data/api-error';

export interface ChatMessage {
  role: 'user' | 'assistant';
  content: string;
}

export interface AssistantAnswer {
  answer: string;
  id?: string;
}

/** The server keeps at most this many messages of the conversation. */
export const MAX_MESSAGES = 8;
export const MAX_QUESTION = 1500;

/** The server's own `error` text of a failed call, when it sent one. */
async function serverError(error: unknown): Promise<string | undefined> {
  const context = (error as { context?: unknown } | null)?.context;
  if (context instanceof Response) {
    try {
      const body: unknown = await context.clone().json();
      const text = (body as { error?: unknown } | null)?.error;
      if (typeof text === 'string' && text.trim() !== '') return text;
    } catch {
      // Not JSON: the panel shows its own text.
    }
  }
  return undefined;
}

export class AssistantError extends Error {
  /** The server's explanation; absent when the panel should use its own text. */
  readonly serverText?: string;
  constructor(serverText?: string) {
    super(serverText ?? 'assistente');
    this.serverText = serverText;
  }
}

/** Asks the newest question of `messages` (the last MAX_MESSAGES are sent). */
export async function askAssistant(
  client: Backend,
  messages: ChatMessage[],
  options: { clinicId?: string; appVersion: string; language: 'pt' | 'es' },
): Promise<AssistantAnswer> {
  const { data, error } = await client.functions.invoke('assistente', {
    body: {
      messages: messages.slice(-MAX_MESSAGES),
      clinicId: options.clinicId,
      appVersion: options.appVersion,
      language: options.language,
    },
  });
  if (error) throw new AssistantError(await serverError(error));
  const d = data as { answer?: unknown; id?: unknown } | null;
  if (typeof d?.answer !== 'string' || d.answer === '') throw new AssistantError();
  return { answer: d.answer, id: typeof d.id === 'string' ? d.id : undefined };
}

/** Records whether an answer helped; answers the error text, or null. */
export async function sendFeedback(
  client: Backend,
  id: string,
  helpful: boolean,
): Promise<string | null> {
  const { error } = await client.rpc('assistant_feedback', { p_id: id, p_helpful: helpful });
  return error ? errorMessage(error) : null;
}
