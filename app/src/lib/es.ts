// Spanish of the feature-free helpers' texts (keys are the Portuguese texts).
export const es: Record<string, string> = {
  Idioma: 'Idioma',
  Português: 'Portugués',
  Español: 'Español',
};
