import { paths } from '../../lib/paths';

// The patient and tutor addresses these screens use, from the route table.
export const links = {
  patients: paths.patients.list.href(),
  newPatient: (tutorId?: string) =>
    tutorId
      ? `${paths.patients.new.href()}?tutor=${encodeURIComponent(tutorId)}`
      : paths.patients.new.href(),
  importPatients: paths.patients.import.href(),
  patient: (id: string) => paths.patients.record.href(id),
  editPatient: (id: string) => paths.patients.edit.href(id),
  evolutionReport: (id: string) => paths.patients.evolutionReport.href(id),
  tutors: paths.tutors.list.href(),
  newTutor: paths.tutors.new.href(),
  tutor: (id: string) => paths.tutors.record.href(id),
};
