// Placeholder until this panel is built; replaced in full by its owner.
/** The urine pH card. */
export function UrinePhCard() {
  return null;
}
