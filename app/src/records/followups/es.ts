// Spanish of the follow-up count in the sidebar.
export const es: Record<string, string> = {
  '{n} contatos para hoje': '{n} contactos para hoy',
};
