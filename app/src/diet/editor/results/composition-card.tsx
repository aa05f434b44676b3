// Placeholder until this panel is built; replaced in full by its owner.
/** "Composição completa". */
export function CompositionCard() {
  return null;
}
