// Placeholder until this panel is built; replaced in full by its owner.
/** The patient page's "Cardápios" card: the menus, "Novo cardápio", templates and products. */
export function PatientMenusCard(props: { patientId: string }) {
  void props;
  return null;
}
