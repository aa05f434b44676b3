import { installTranslations } from '../lib/translate';
import { es as account } from '../account/es';
import { es as accountEntry } from '../account/es-entry';
import { es as accountPages } from '../account/es-pages';
import { es as assistant } from '../assistant/es';
import { es as data } from '../data/es';
import { es as dataServer } from '../data/es-server';
import { es as lib } from '../lib/es';
import { es as followups } from '../records/followups/es';
import { es as body } from '../records/body/es-body';
import { es as patients } from '../records/patients/es-patients';
import { es as survey } from '../survey/es';
import { es as ui } from '../ui/es';
import { es as guide } from '../guide/es';
import { es as guidelines } from '../prescriptions/guidelines/es-guidelines';
import { es as app } from './es';
import { es as weights } from '../records/weights/es-weights';
import { es as print } from '../ui/print/es-print';
import { es as nutrients } from '../diet/es-nutrients';
import { es as menuList } from '../diet/menu-list/es-menu-list';
import { es as menuEditor } from '../diet/editor/es-menu-editor';
import { es as menuRecipe } from '../diet/editor/recipe/es-menu-recipe';
import { es as menuParameters } from '../diet/editor/parameters/es-menu-parameters';
import { es as menuResults } from '../diet/editor/results/es-menu-results';
import { es as menuEvaluation } from '../diet/editor/evaluation/es-menu-evaluation';
import { es as menuSupplement } from '../diet/editor/supplement/es-menu-supplement';

/**
 * Every area's Spanish, in order; a later part wins for the same key, so an
 * area may give a text its own wording.
 */
export const TRANSLATION_PARTS: Record<string, string>[] = [
  lib,
  data,
  dataServer,
  ui,
  app,
  account,
  accountEntry,
  survey,
  followups,
  accountPages,
  guide,
  assistant,
  body,
  patients,
  guidelines,
  print,
  weights,
  nutrients,
  menuList,
  menuEditor,
  menuRecipe,
  menuParameters,
  menuResults,
  menuEvaluation,
  menuSupplement,
];

export function installAllTranslations(): void {
  installTranslations(TRANSLATION_PARTS);
}
