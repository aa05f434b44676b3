// Placeholder until this panel is built; replaced in full by its owner.
/** "Parâmetros": energy target, distribution, days, meals, Atwater, water, notes. */
export function ParametersPanel() {
  return null;
}
