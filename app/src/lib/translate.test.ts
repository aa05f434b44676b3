import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  chooseLanguage,
  initLanguage,
  installTranslations,
  language,
  mark,
  placeholderMismatches,
  setLanguage,
  t,
  toPortuguese,
} from './translate';

afterEach(() => {
  initLanguage('pt', 'pt-BR');
  installTranslations([]);
  localStorage.clear();
});

describe('language at start', () => {
  it.each([
    ['pt', 'es-MX', 'pt'],
    ['es', 'pt-BR', 'es'],
    ['en', 'es-MX', 'es'],
    ['en', 'en-US', 'pt'],
    [null, 'es', 'es'],
    [null, 'ES-ar', 'es'],
    [null, 'est', 'pt'],
    [null, 'pt-BR', 'pt'],
    [null, undefined, 'pt'],
  ] as const)('stored %s, browser %s → %s', (stored, browser, expected) => {
    expect(chooseLanguage(stored, browser)).toBe(expected);
  });

  it('reads zv-lang and sets the page language attribute', () => {
    localStorage.setItem('zv-lang', 'es');
    expect(initLanguage(undefined, 'pt-BR')).toBe('es');
    expect(language()).toBe('es');
    expect(document.documentElement.lang).toBe('es');
    localStorage.setItem('zv-lang', 'en');
    expect(initLanguage(undefined, 'pt-BR')).toBe('pt');
    expect(document.documentElement.lang).toBe('pt-BR');
  });

  it('setLanguage stores the choice and reloads', () => {
    const reload = vi.fn();
    setLanguage('es', reload);
    expect(localStorage.getItem('zv-lang')).toBe('es');
    expect(reload).toHaveBeenCalledOnce();
  });
});

describe('translate', () => {
  const parts: Record<string, string>[] = [
    { Salvar: 'Guardar', '{n} pacientes': '{n} pacientes', 'Cardápio {n}': 'Menú {n}' },
    { Salvar: 'Guardar cambios', Excluir: 'Eliminar' },
  ];

  it('Portuguese shows the key, filling every occurrence of each given placeholder', () => {
    installTranslations(parts);
    expect(t('{n} pacientes', { n: 3 })).toBe('3 pacientes');
    expect(t('{a} e {a} de {b}', { a: 'x' })).toBe('x e x de {b}');
    expect(t('Salvar')).toBe('Salvar');
    expect(toPortuguese('Guardar cambios')).toBe('Guardar cambios');
  });

  it('Spanish uses the table, later parts winning; a missing key stays Portuguese', () => {
    initLanguage('es', 'pt-BR');
    installTranslations(parts);
    expect(t('Salvar')).toBe('Guardar cambios');
    expect(t('Cardápio {n}', { n: 2 })).toBe('Menú 2');
    expect(t('Texto sem tradução')).toBe('Texto sem tradução');
    expect(toPortuguese('Eliminar')).toBe('Excluir');
    expect(toPortuguese('Guardar cambios')).toBe('Salvar');
    expect(toPortuguese('desconocido')).toBe('desconocido');
    expect(mark('Salvar')).toBe('Salvar');
  });

  it('placeholderMismatches names the entries that lose or invent a placeholder', () => {
    expect(
      placeholderMismatches([
        { 'Cardápio {n}': 'Menú {n}', '{a} de {b}': '{b} de {a}', Oi: 'Hola' },
        { '{n} pacientes': '{m} pacientes', 'Peso {kg}': 'Peso', Sim: 'Sí {x}' },
      ]),
    ).toEqual([
      { key: '{n} pacientes', spanish: '{m} pacientes' },
      { key: 'Peso {kg}', spanish: 'Peso' },
      { key: 'Sim', spanish: 'Sí {x}' },
    ]);
  });
});
