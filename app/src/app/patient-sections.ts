import { lazy } from 'react';
import type { PatientSections } from '../ui/patient-sections';

// The cards of other areas on the patient page, each loaded with its area.
export const PATIENT_SECTIONS: PatientSections = {
  menus: lazy(async () => ({
    default: (await import('../diet/menu-list/patient-menus-card')).PatientMenusCard,
  })),
};
