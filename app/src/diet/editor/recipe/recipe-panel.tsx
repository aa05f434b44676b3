// Placeholder until this panel is built; replaced in full by its owner.
/** "Alimentos do cardápio": restrictions, picker, quantity mode, lines, prices. */
export function RecipePanel() {
  return null;
}
