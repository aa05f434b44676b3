// Placeholder until this panel is built; replaced in full by its owner.
/** The ratios card. */
export function RatiosCard() {
  return null;
}
