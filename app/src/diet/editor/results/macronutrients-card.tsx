// Placeholder until this panel is built; replaced in full by its owner.
/** "Macronutrientes". */
export function MacronutrientsCard() {
  return null;
}
