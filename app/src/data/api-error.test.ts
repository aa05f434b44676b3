import { afterEach, describe, expect, it, vi } from 'vitest';
import { errorMessage, setBackgroundRenewal } from './api-error';
import { initLanguage, installTranslations } from '../lib/translate';
import { es } from './es';
import { es as serverEs } from './es-server';

const LOST =
  'Sua conexão com a conta caiu. Feche e abra o Zelvana (ou clique em "Sair" e entre de novo). Seus dados estão salvos.';
const EXPIRED =
  'Sua sessão expirou e não deu para renovar sozinha. Não feche esta tela: clique em "Salvar" de novo em alguns segundos. Se continuar, confira se a data e a hora do computador estão certas.';
const OFFLINE = 'Sem conexão com o servidor. Verifique a internet.';

afterEach(() => {
  initLanguage('pt', 'pt-BR');
  setBackgroundRenewal(async () => undefined);
});

describe('error to message', () => {
  it.each([
    ['Invalid login credentials', /^E-mail ou senha incorretos\. Primeiro acesso/],
    ['Email not confirmed', /^Confirme o seu e-mail/],
    ['User already registered', /^Já existe uma conta com este e-mail/],
    [
      'Password should contain at least one character of each: abc, ABC, 123',
      /^A senha precisa ter pelo menos uma letra minúscula/,
    ],
    [
      'Password should be at least 8 characters.',
      /^A senha precisa ter pelo menos 8 caracteres\.$/,
    ],
    ['Password is known to be weak and easy to guess', /^Essa senha é muito comum/],
    ['Password rejected: weak password', /^Essa senha é muito comum/],
    ['Password has been PWNED', /^Essa senha é muito comum/],
    ['Email rate limit exceeded', /^Muitas tentativas seguidas/],
    ['JWT expired', /^Sua sessão expirou/],
    ['PGRST303', /^Sua sessão expirou/],
    ['permission denied for function save_menu_items', /^Sua conexão com a conta caiu/],
    ['permission denied for sequence x_seq', /^Sua conexão com a conta caiu/],
    ['TypeError: Failed to fetch', /^Sem conexão com o servidor/],
    ['NetworkError when attempting to fetch resource.', /^Sem conexão com o servidor/],
    ['TypeError: Load failed', /^Sem conexão com o servidor/],
    [
      'new row violates row-level security policy for table "patients"',
      /^Você não tem permissão para esta ação nesta clínica\.$/,
    ],
    [
      'new row for relation "patient_weights" violates check constraint "weight_kg_check"',
      /^O peso precisa ser maior que zero\.$/,
    ],
    ['violates check constraint "body_score_check"', /^O escore corporal vai de 1 a 9\.$/],
  ])('%s', (message, expected) => {
    expect(errorMessage({ message, code: 'X' })).toMatch(expected);
    expect(errorMessage(message)).toMatch(expected);
  });

  it('the first matching row wins: an expired token that also lost grants reads as expired', () => {
    expect(errorMessage('JWT expired; permission denied for table x')).toBe(EXPIRED);
    expect(errorMessage('Failed to fetch (row-level security)')).toBe(OFFLINE);
  });

  it('an unmatched text, an Error, or a value without a message is shown as it is', () => {
    expect(errorMessage('Paciente não encontrado nesta clínica.')).toBe(
      'Paciente não encontrado nesta clínica.',
    );
    expect(errorMessage(new Error('duplicate key value'))).toBe('duplicate key value');
    expect(errorMessage({ code: '23505' })).toBe('{"code":"23505"}');
    expect(errorMessage(null)).toBe('');
    expect(errorMessage(undefined)).toBe('');
  });

  it('"permission denied for table|relation" starts a background renewal; its failure is ignored', async () => {
    const renew = vi.fn(() => Promise.reject(new Error('refresh failed')));
    setBackgroundRenewal(renew);
    expect(errorMessage({ message: 'permission denied for table patients' })).toBe(LOST);
    expect(errorMessage('Permission denied for relation foods')).toBe(LOST);
    expect(renew).toHaveBeenCalledTimes(2);
    // Functions and sequences get the same message but no renewal.
    expect(errorMessage('permission denied for function f')).toBe(LOST);
    expect(renew).toHaveBeenCalledTimes(2);
    await Promise.resolve();
  });

  it('a renewal hook that throws at once does not break the message', () => {
    setBackgroundRenewal(() => {
      throw new Error('no client');
    });
    expect(errorMessage('permission denied for table x')).toBe(LOST);
  });

  it('shows the Spanish text in Spanish and an unmatched text still unchanged', () => {
    initLanguage('es', 'es');
    installTranslations([es]);
    expect(errorMessage('TypeError: Failed to fetch')).toBe(
      'Sin conexión con el servidor. Verifique internet.',
    );
    expect(errorMessage('algo raro')).toBe('algo raro');
  });

  it('a refusal the server writes in Portuguese is shown in Spanish', () => {
    initLanguage('es', 'es');
    installTranslations([es, serverEs]);
    expect(errorMessage({ message: 'Você não faz parte desta clínica.', code: '42501' })).toBe(
      'Usted no forma parte de esta clínica.',
    );
  });
});
