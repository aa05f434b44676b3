// Placeholder until this panel is built; replaced in full by its owner.
/** "Avaliação nutricional"; a click on a row (or the link) goes to the full table. */
export function EvaluationCard(props: { onOpenTable: (code?: string) => void }) {
  void props;
  return null;
}
