// The addresses this area links to. The route table lives in the shell, which
// a feature may not import; src/app/body-addresses.test.ts holds these to it.
const part = (s: string) => encodeURIComponent(s);

export const addresses = {
  patient: (patientId: string) => `/pacientes/${part(patientId)}`,
  newAssessment: (patientId: string) => `/pacientes/${part(patientId)}/avaliacoes/nova`,
  assessment: (patientId: string, assessmentId: string) =>
    `/pacientes/${part(patientId)}/avaliacoes/${part(assessmentId)}`,
};
