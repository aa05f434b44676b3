// Placeholder until this panel is built; replaced in full by its owner.
/** "Easy" of the energy card. */
export function EasyButton() {
  return null;
}

/** "Arredondar" with its per-food choice. */
export function RoundButton() {
  return null;
}

/** The "Porção diária" figure, which asks for a fixed portion. */
export function DailyPortionButton() {
  return null;
}
