// Placeholder until this panel is built; replaced in full by its owner.
import type { NutrientTableExtensions } from '../evaluation/extensions';

/** The dose, "Usar", ratios, panels and "Receituário" of the full nutrient table. */
export function useSupplementExtensions(): NutrientTableExtensions {
  return {};
}

/** Near the recipe: "Faltam {n} nutrientes: montar a fórmula ↓". */
export function FormulaShortcut() {
  return null;
}
