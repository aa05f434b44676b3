import { describe, expect, it } from 'vitest';
import {
  firstSteps,
  firstStepsDoneKey,
  type FirstStepsData,
  type GuideRoutes,
} from './first-steps';

const routes: GuideRoutes = {
  newPatient: '/pacientes/novo',
  patient: (id) => `/pacientes/${id}`,
  menu: (p, m) => `/pacientes/${p}/cardapios/${m}`,
  clinic: '/clinica',
  account: '/conta',
};

const empty: FirstStepsData = {
  newestPatientId: null,
  hasWeight: false,
  newestMenu: null,
  hasPrescription: false,
  hasLogo: false,
  teamCount: 1,
  hasSpecialties: false,
};

describe('first steps', () => {
  it('lists the eight steps in order; a new clinic has none done and every step leads somewhere', () => {
    const steps = firstSteps(empty, false, routes);
    expect(steps.map((s) => s.label)).toEqual([
      'Cadastre o primeiro paciente',
      'Registre o peso do paciente',
      'Monte o primeiro cardápio',
      'Imprima ou salve o plano em PDF para o tutor',
      'Coloque a logo e a assinatura da clínica',
      'Faça uma prescrição de nutracêuticos (opcional)',
      'Convide outros veterinários ou zootecnistas da clínica (opcional)',
      'Marque as suas especialidades em "Minha conta" (opcional)',
    ]);
    expect(steps.filter((s) => s.done)).toEqual([]);
    // Without a patient, the patient steps lead to the new-patient form.
    expect(steps.map((s) => s.action)).toEqual([
      { to: '/pacientes/novo' },
      { to: '/pacientes/novo', tour: 'paciente' },
      { to: '/pacientes/novo', tour: 'paciente' },
      { to: '/pacientes/novo' },
      { to: '/clinica' },
      { to: '/pacientes/novo' },
      { to: '/clinica' },
      { to: '/conta' },
    ]);
  });

  it('marks each step done from its own data', () => {
    const cases: [Partial<FirstStepsData>, boolean, number][] = [
      [{ newestPatientId: 'p1' }, false, 0],
      [{ hasWeight: true }, false, 1],
      [{ newestMenu: { id: 'm1', patientId: 'p1' } }, false, 2],
      [{}, true, 3],
      [{ hasLogo: true }, false, 4],
      [{ hasPrescription: true }, false, 5],
      [{ teamCount: 2 }, false, 6],
      [{ hasSpecialties: true }, false, 7],
    ];
    for (const [data, printed, index] of cases) {
      const done = firstSteps({ ...empty, ...data }, printed, routes)
        .map((s, i) => (s.done ? i : -1))
        .filter((i) => i >= 0);
      expect(done).toEqual([index]);
    }
    // Only the user alone in the clinic: the team step is not done.
    expect(firstSteps({ ...empty, teamCount: 1 }, false, routes)[6].done).toBe(false);
  });

  it('leads to the newest patient, and the print step to the newest menu with its tour', () => {
    const steps = firstSteps(
      { ...empty, newestPatientId: 'p2', newestMenu: { id: 'm9', patientId: 'p1' } },
      false,
      routes,
    );
    expect(steps[1].action).toEqual({ to: '/pacientes/p2', tour: 'paciente' });
    expect(steps[3].action).toEqual({ to: '/pacientes/p1/cardapios/m9', tour: 'cardapio' });
    expect(steps[5].action).toEqual({ to: '/pacientes/p2' });
    // Without a menu, printing starts at the newest patient.
    expect(firstSteps({ ...empty, newestPatientId: 'p2' }, false, routes)[3].action).toEqual({
      to: '/pacientes/p2',
    });
  });

  it('keeps "all done" per clinic', () => {
    expect(firstStepsDoneKey('c-1')).toBe('zv.firstStepsDone.c-1');
  });
});
