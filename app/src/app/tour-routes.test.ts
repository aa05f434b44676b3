import { describe, expect, it } from 'vitest';
import { tourOfPath } from './tour-routes';

describe('the tour of each page', () => {
  it.each([
    ['/pacientes', 'pacientes'],
    ['/pacientes/abc-123', 'paciente'],
    ['/pacientes/novo', null],
    ['/pacientes/importar', null],
    ['/pacientes/abc/editar', null],
    ['/pacientes/abc/cardapios/m1', 'cardapio'],
    ['/pacientes/abc/cardapios/m1/imprimir', null],
    ['/pacientes/abc/prescricoes/r1', 'prescricao'],
    ['/pacientes/abc/prescricoes/imprimir-varias', null],
    ['/pacientes/abc/prescricoes/r1/imprimir', null],
    ['/tutores', null],
    ['/agenda', null],
  ])('%s → %s', (path, code) => {
    expect(tourOfPath(path)).toBe(code);
  });
});
