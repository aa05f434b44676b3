// Placeholder until this panel is built; replaced in full by its owner.
import type { ReactNode } from 'react';

/** "Energia e porção"; `tools` holds the quantity tools (Easy, Arredondar, Porção diária). */
export function EnergyPortionCard(props: { tools: ReactNode }) {
  void props;
  return null;
}
