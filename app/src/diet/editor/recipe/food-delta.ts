// Placeholder until this panel is built; replaced in full by its owner.
/** Changes the grams of one food by a delta (adding the food when absent); false when refused or cancelled. */
export function useFoodDelta(): (foodId: string, deltaGrams: number) => Promise<boolean> {
  return () => Promise.resolve(false);
}
