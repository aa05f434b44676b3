import { describe, expect, it } from 'vitest';
import { initials, isActive, NAV_GROUPS } from './navigation-model';

const entry = (label: string) =>
  NAV_GROUPS.flatMap((g) => g.entries).find((e) => e.label === label)!;

describe('navigation entries', () => {
  it.each([
    ['Pacientes', '/pacientes', true],
    ['Pacientes', '/pacientes/abc/cardapios/x', true],
    ['Pacientes', '/tutores/novo', true],
    ['Pacientes', '/pacientesx', false],
    ['Agenda', '/retornos', true],
    ['Agenda', '/agenda', true],
    ['Alimentos', '/alimentos/envios/3', true],
    ['Clínica', '/conta', false],
  ])('%s on %s is active: %s', (label, path, active) => {
    expect(isActive(entry(label), path)).toBe(active);
  });

  it('keeps the groups in order, the clinic entry under a plain divider', () => {
    expect(NAV_GROUPS.map((g) => g.title)).toEqual(['Atendimento', 'Consulta', null]);
    expect(NAV_GROUPS[0].entries.map((e) => e.label)).toEqual([
      'Pacientes',
      'App do tutor',
      'Agenda',
    ]);
  });
});

describe('initials', () => {
  it.each([
    ['Ana de Souza', 'x@y.com', 'AS'],
    [null, 'a.bruno.costa@clinica.com', 'BC'],
    ['', 'maria_DOS_santos-lima@x.com', 'MS'],
    ['  ', 'z@x.com', 'Z'],
    ['é', null, 'É'],
    [null, null, '?'],
    ['joão da silva e souza', null, 'JS'],
  ])('name %j, e-mail %j → %s', (name, email, expected) => {
    expect(initials(name, email)).toBe(expected);
  });
});
