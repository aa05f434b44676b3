// Placeholder until this panel is built; replaced in full by its owner.
import type { NutrientTableExtensions } from './extensions';

/** "Nutrientes da dieta": the full nutrient table at the foot of the editor. */
export function NutrientTableCard(props: { extensions: NutrientTableExtensions }) {
  void props;
  return null;
}
