// Every backend failure becomes the Portuguese text shown in the screen's
// error line, here and nowhere else.
import { t } from '../lib/translate';

/** Patterns and messages, first match wins. */
export const ERROR_RULES: readonly [RegExp, string][] = [
  [
    /Invalid login credentials/i,
    'E-mail ou senha incorretos. Primeiro acesso ao Zelvana 2.0? Clique em "Criar conta" com o mesmo e-mail: a senha do sistema antigo não vale aqui.',
  ],
  [/Email not confirmed/i, 'Confirme o seu e-mail pelo link que enviamos antes de entrar.'],
  [/User already registered/i, 'Já existe uma conta com este e-mail. Use "Entrar".'],
  [
    /should contain at least one character of each/i,
    'A senha precisa ter pelo menos uma letra minúscula, uma letra MAIÚSCULA e um número, e não pode ser uma senha comum. Exemplo: Lua1983cao',
  ],
  [/Password should be at least/i, 'A senha precisa ter pelo menos 8 caracteres.'],
  [
    /known to be weak|easy to guess|pwned|weak password/i,
    'Essa senha é muito comum (aparece em listas de senhas vazadas) e foi recusada por segurança. Escolha outra, misturando letras e números, por exemplo o nome do pet com o ano e um símbolo.',
  ],
  [/rate limit/i, 'Muitas tentativas seguidas. Espere um minuto e tente de novo.'],
  [
    /JWT expired|PGRST303/i,
    'Sua sessão expirou e não deu para renovar sozinha. Não feche esta tela: clique em "Salvar" de novo em alguns segundos. Se continuar, confira se a data e a hora do computador estão certas.',
  ],
  [
    /permission denied for (table|relation|function|sequence)/i,
    'Sua conexão com a conta caiu. Feche e abra o Zelvana (ou clique em "Sair" e entre de novo). Seus dados estão salvos.',
  ],
  // WebKit (Safari, the desktop host on a Mac) says "Load failed".
  [
    /Failed to fetch|NetworkError|Load failed/i,
    'Sem conexão com o servidor. Verifique a internet.',
  ],
  [/row-level security/i, 'Você não tem permissão para esta ação nesta clínica.'],
  [/weight_kg_check/i, 'O peso precisa ser maior que zero.'],
  [/body_score_check/i, 'O escore corporal vai de 1 a 9.'],
];

let backgroundRenewal: () => Promise<unknown> = async () => undefined;

/** The client registers how to renew the sign-in when the database says "permission denied". */
export function setBackgroundRenewal(renew: () => Promise<unknown>): void {
  backgroundRenewal = renew;
}

/** The message of an error object, or the text itself. */
export function rawMessage(e: unknown): string {
  if (typeof e === 'string') return e;
  if (
    typeof e === 'object' &&
    e !== null &&
    typeof (e as { message?: unknown }).message === 'string'
  )
    return (e as { message: string }).message;
  if (e === null || e === undefined) return '';
  try {
    return JSON.stringify(e) ?? String(e);
  } catch {
    return String(e);
  }
}

/**
 * The text to show for a backend failure. Other messages are shown as they
 * are, in the page's language when the server's text has a translation.
 */
export function errorMessage(e: unknown): string {
  const message = rawMessage(e);
  if (/permission denied for (table|relation)/i.test(message)) {
    // A lost sign-in shows up as missing grants; renewing may bring it back.
    try {
      backgroundRenewal().catch(() => undefined);
    } catch {
      // Ignored: the message below tells the user what to do.
    }
  }
  for (const [pattern, text] of ERROR_RULES) {
    if (pattern.test(message)) return t(text);
  }
  return t(message);
}
