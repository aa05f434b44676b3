import { describe, expect, it } from 'vitest';
import {
  deleteConfirmed,
  initialOf,
  inviteProblem,
  leavesNoAdmin,
  logoPath,
  normalizeEmail,
} from './account-rules';

describe('deleting one’s account', () => {
  it.each([
    ['EXCLUIR', true],
    ['excluir ', true],
    ['  Excluir\t', true],
    ['EXCLUI', false],
    ['EXCLUIR!', false],
    ['EX CLUIR', false],
    ['', false],
  ])('"%s" enables the button: %s', (typed, enabled) => {
    expect(deleteConfirmed(typed)).toBe(enabled);
  });
});

describe('invitations', () => {
  it('stores the address trimmed and in lower case', () => {
    expect(normalizeEmail('  Maria.Souza@Clinica.COM.br ')).toBe('maria.souza@clinica.com.br');
  });

  it.each([
    ['a@b.co', null],
    ['nome.sobrenome@clinica.com.br', null],
    ['sem-arroba.com', 'invalid'],
    ['a@semponto', 'invalid'],
    ['a b@c.com', 'invalid'],
    ['@c.com', 'invalid'],
    ['a@.com', 'invalid'],
    ['', 'invalid'],
  ])('"%s" → %s', (email, problem) => {
    expect(inviteProblem(email, 'eu@clinica.com')).toBe(problem);
  });

  it('refuses one’s own address whatever its case', () => {
    expect(inviteProblem(normalizeEmail('EU@Clinica.com'), 'eu@clinica.com')).toBe('own');
    expect(inviteProblem('eu@clinica.com', 'Eu@Clinica.COM')).toBe('own');
  });
});

describe('the last administrator', () => {
  const team = [
    { userId: 'ana', role: 'admin' },
    { userId: 'bia', role: 'admin' },
    { userId: 'caio', role: 'auxiliar' },
  ];
  it.each([
    ['demoting one of two administrators', team, 'bia', 'veterinario', false],
    ['demoting the only administrator', team.slice(1), 'bia', 'auxiliar', true],
    ['promoting someone', team.slice(1), 'caio', 'admin', false],
    [
      'changing a non-administrator beside the only one',
      team.slice(1),
      'caio',
      'veterinario',
      false,
    ],
  ])('%s → refused: %s', (_name, members, userId, role, refused) => {
    expect(leavesNoAdmin(members, userId, role)).toBe(refused);
  });
});

describe('logo files', () => {
  it.each([
    ['image/png', 'c1/logo/logo-1700000000000.png'],
    ['image/jpeg', 'c1/logo/logo-1700000000000.jpg'],
    ['image/webp', 'c1/logo/logo-1700000000000.webp'],
    ['image/gif', null],
    ['image/svg+xml', null],
    ['', null],
  ])('%s → %s', (type, path) => {
    expect(logoPath('c1', type, 1700000000000)).toBe(path);
  });
});

it('shows the initial of a name, or "?" without one', () => {
  expect(initialOf(' ana')).toBe('A');
  expect(initialOf('Élida')).toBe('É');
  expect(initialOf(null)).toBe('?');
  expect(initialOf('  ')).toBe('?');
});
