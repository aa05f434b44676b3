// Placeholder until this panel is built; replaced in full by its owner.
/** "Porção, densidade e água". */
export function PortionWaterCard() {
  return null;
}
