// Addresses of the patient and tutor screens (the same patterns as the
// router's table, which a feature may not import).
const seg = encodeURIComponent;

export const links = {
  patients: '/pacientes',
  newPatient: (tutorId?: string) =>
    tutorId ? `/pacientes/novo?tutor=${seg(tutorId)}` : '/pacientes/novo',
  importPatients: '/pacientes/importar',
  patient: (id: string) => `/pacientes/${seg(id)}`,
  editPatient: (id: string) => `/pacientes/${seg(id)}/editar`,
  tutors: '/tutores',
  newTutor: '/tutores/novo',
  tutor: (id: string) => `/tutores/${seg(id)}`,
};
