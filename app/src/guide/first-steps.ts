// The first-steps checklist of a clinic: what is loaded, which steps are
// done and where each one leads.
import { mark } from '../lib/translate';
import type { TourCode } from './tours';

/** What the checklist reads for the current clinic and user. */
export interface FirstStepsData {
  newestPatientId: string | null;
  hasWeight: boolean;
  newestMenu: { id: string; patientId: string | null } | null;
  hasPrescription: boolean;
  hasLogo: boolean;
  /** Members (up to 2) plus invitations (up to 1). */
  teamCount: number;
  hasSpecialties: boolean;
}

/** Addresses the checklist leads to; the frame gives them (it owns the route table). */
export interface GuideRoutes {
  newPatient: string;
  patient: (id: string) => string;
  menu: (patientId: string, menuId: string) => string;
  clinic: string;
  account: string;
}

export interface StepAction {
  to: string;
  tour?: TourCode;
}

export interface FirstStep {
  label: string;
  done: boolean;
  action: StepAction;
}

export function firstSteps(
  data: FirstStepsData,
  printed: boolean,
  routes: GuideRoutes,
): FirstStep[] {
  const patient = data.newestPatientId ? routes.patient(data.newestPatientId) : routes.newPatient;
  const menu =
    data.newestMenu && data.newestMenu.patientId
      ? {
          to: routes.menu(data.newestMenu.patientId, data.newestMenu.id),
          tour: 'cardapio' as const,
        }
      : { to: patient };
  return [
    {
      label: mark('Cadastre o primeiro paciente'),
      done: data.newestPatientId !== null,
      action: { to: routes.newPatient },
    },
    {
      label: mark('Registre o peso do paciente'),
      done: data.hasWeight,
      action: { to: patient, tour: 'paciente' },
    },
    {
      label: mark('Monte o primeiro cardápio'),
      done: data.newestMenu !== null,
      action: { to: patient, tour: 'paciente' },
    },
    {
      label: mark('Imprima ou salve o plano em PDF para o tutor'),
      done: printed,
      action: menu,
    },
    {
      label: mark('Coloque a logo e a assinatura da clínica'),
      done: data.hasLogo,
      action: { to: routes.clinic },
    },
    {
      label: mark('Faça uma prescrição de nutracêuticos (opcional)'),
      done: data.hasPrescription,
      action: { to: patient },
    },
    {
      label: mark('Convide outros veterinários ou zootecnistas da clínica (opcional)'),
      done: data.teamCount > 1,
      action: { to: routes.clinic },
    },
    {
      label: mark('Marque as suas especialidades em "Minha conta" (opcional)'),
      done: data.hasSpecialties,
      action: { to: routes.account },
    },
  ];
}

export const FIRST_STEPS_DONE_PREFIX = 'zv.firstStepsDone.';

export const firstStepsDoneKey = (clinicId: string) => FIRST_STEPS_DONE_PREFIX + clinicId;
