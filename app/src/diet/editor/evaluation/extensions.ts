// What the supplementation panels add to the full nutrient table: the table
// draws its rows and percentages, and asks these for the dose and "Usar"
// cells, the ratios line and the panels it opens.
import type { ReactNode } from 'react';
import type { NutrientTableRow } from '../../../calc';

export interface NutrientTableExtensions {
  /** "Suplementar / restringir" cell of a row with a positive supplement amount (the dose field). */
  supplementCell?: (row: NutrientTableRow) => ReactNode;
  /** "Usar" cell of a row. */
  useCell?: (row: NutrientTableRow) => ReactNode;
  /** The ratios line, before → after supplementation. */
  ratiosLine?: ReactNode;
  /** A click on a nutrient's name: the one-nutrient panel for that row. */
  onNutrientClick?: (row: NutrientTableRow) => void;
  /** "Ajustar com um alimento" for the selected rows (codes in table order). */
  onAdjustSelected?: (codes: string[]) => void;
  /** Shown after the table for the group filter in force ("todos", "aminoacidos", …). */
  afterTable?: (filter: string) => ReactNode;
  /** Panels and actions shown above the table (open panels, "Receituário"). */
  panels?: ReactNode;
}
