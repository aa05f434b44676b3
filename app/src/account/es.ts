// Spanish of the sign-in screen and the account page.
export const es: Record<string, string> = {
  Entrar: 'Ingresar',
  'E-mail': 'Correo electrónico',
  Senha: 'Contraseña',
  'Sua conta foi excluída.': 'Su cuenta fue eliminada.',
  'Nutrição clínica para cães e gatos.': 'Nutrición clínica para perros y gatos.',
  'Dietas caseiras calculadas e conferidas nutriente por nutriente':
    'Dietas caseras calculadas y verificadas nutriente por nutriente',
  'Os dados de cada paciente ficam só com ele': 'Los datos de cada paciente quedan solo con él',
  'Funciona no computador e no navegador': 'Funciona en la computadora y en el navegador',
  'Nenhuma clínica': 'Ninguna clínica',
  'Esta conta ainda não participa de nenhuma clínica.':
    'Esta cuenta todavía no participa de ninguna clínica.',
  'Não foi possível abrir a clínica': 'No fue posible abrir la clínica',
  'Tentar de novo': 'Intentar de nuevo',
  'Dados pessoais': 'Datos personales',
  'Nome completo': 'Nombre completo',
  'Informe o nome.': 'Indique el nombre.',
  'Dados salvos.': 'Datos guardados.',
  Salvar: 'Guardar',
};
