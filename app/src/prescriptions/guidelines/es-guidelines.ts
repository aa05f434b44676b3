// Spanish of the guidelines page.
export const es: Record<string, string> = {
  'Diretrizes nutricionais': 'Directrices nutricionales',
  'Por patologia, como no sistema antigo.': 'Por patología, como en el sistema antiguo.',
  Espécie: 'Especie',
  Cães: 'Perros',
  Gatos: 'Gatos',
  'Buscar: renal, taurina, estruvita…': 'Buscar: renal, taurina, estruvita…',
  'Buscar nas diretrizes': 'Buscar en las directrices',
  'A distribuição calórica de cada patologia é escolhida dentro do cardápio, em Parâmetros.':
    'La distribución calórica de cada patología se elige dentro del menú, en Parámetros.',
  'As diretrizes estão sendo carregadas no sistema. Volte em instantes.':
    'Las directrices se están cargando en el sistema. Vuelva en unos instantes.',
  'Nada encontrado.': 'No se encontró nada.',
  'Fontes: {s}': 'Fuentes: {s}',
  'Metas por 1.000 kcal usadas na avaliação do cardápio (a validar)':
    'Metas por 1.000 kcal usadas en la evaluación del menú (a validar)',
  'Distribuição calórica: proteína {p}% · gordura {g}% · carboidrato {c}%':
    'Distribución calórica: proteína {p}% · grasa {g}% · carbohidratos {c}%',
};
