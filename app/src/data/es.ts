// Spanish of the data layer's texts: backend error messages, roles, clinic
// scoping and sign-out (keys are the Portuguese texts).
export const es: Record<string, string> = {
  'E-mail ou senha incorretos. Primeiro acesso ao Zelvana 2.0? Clique em "Criar conta" com o mesmo e-mail: a senha do sistema antigo não vale aqui.':
    'Correo electrónico o contraseña incorrectos. ¿Primer acceso a Zelvana 2.0? Haga clic en "Crear cuenta" con el mismo correo electrónico: la contraseña del sistema anterior no vale aquí.',
  'Confirme o seu e-mail pelo link que enviamos antes de entrar.':
    'Confirme su correo electrónico con el enlace que le enviamos antes de ingresar.',
  'Já existe uma conta com este e-mail. Use "Entrar".':
    'Ya existe una cuenta con este correo electrónico. Use "Ingresar".',
  'A senha precisa ter pelo menos uma letra minúscula, uma letra MAIÚSCULA e um número, e não pode ser uma senha comum. Exemplo: Lua1983cao':
    'La contraseña debe tener al menos una letra minúscula, una letra MAYÚSCULA y un número, y no puede ser una contraseña común. Ejemplo: Luna1983perro',
  'A senha precisa ter pelo menos 8 caracteres.': 'La contraseña debe tener al menos 8 caracteres.',
  'Essa senha é muito comum (aparece em listas de senhas vazadas) e foi recusada por segurança. Escolha outra, misturando letras e números, por exemplo o nome do pet com o ano e um símbolo.':
    'Esa contraseña es muy común (aparece en listas de contraseñas filtradas) y fue rechazada por seguridad. Elija otra, mezclando letras y números, por ejemplo el nombre de la mascota con el año y un símbolo.',
  'Muitas tentativas seguidas. Espere um minuto e tente de novo.':
    'Demasiados intentos seguidos. Espere un minuto e intente de nuevo.',
  'Sua sessão expirou e não deu para renovar sozinha. Não feche esta tela: clique em "Salvar" de novo em alguns segundos. Se continuar, confira se a data e a hora do computador estão certas.':
    'Su sesión expiró y no se pudo renovar sola. No cierre esta pantalla: haga clic en "Guardar" de nuevo en unos segundos. Si continúa, verifique que la fecha y la hora de la computadora sean correctas.',
  'Sua conexão com a conta caiu. Feche e abra o Zelvana (ou clique em "Sair" e entre de novo). Seus dados estão salvos.':
    'Se perdió la conexión con su cuenta. Cierre y abra Zelvana (o haga clic en "Salir" e ingrese de nuevo). Sus datos están guardados.',
  'Sem conexão com o servidor. Verifique a internet.':
    'Sin conexión con el servidor. Verifique internet.',
  'Você não tem permissão para esta ação nesta clínica.':
    'No tiene permiso para esta acción en esta clínica.',
  'O peso precisa ser maior que zero.': 'El peso debe ser mayor que cero.',
  'O escore corporal vai de 1 a 9.': 'La condición corporal va de 1 a 9.',
  '{name} não encontrado nesta clínica.': '{name} no encontrado en esta clínica.',
  '{name} não encontrada nesta clínica.': '{name} no encontrada en esta clínica.',
  'Este {name} não pertence a este paciente.': 'Este {name} no pertenece a este paciente.',
  'Esta {name} não pertence a este paciente.': 'Esta {name} no pertenece a este paciente.',
  Paciente: 'Paciente',
  Cardápio: 'Menú',
  Anamnese: 'Anamnesis',
  Prescrição: 'Receta',
  Plano: 'Plan',
  Documento: 'Documento',
  'Pedido de exames': 'Solicitud de exámenes',
  Avaliação: 'Evaluación',
  Tutor: 'Tutor',
  Nutracêutico: 'Nutracéutico',
  Pesagem: 'Pesaje',
  cardápio: 'menú',
  plano: 'plan',
  anamnese: 'anamnesis',
  prescrição: 'receta',
  avaliação: 'evaluación',
  pesagem: 'pesaje',
  documento: 'documento',
  Clínica: 'Clínica',
  Administrador: 'Administrador',
  'Veterinário ou zootecnista': 'Veterinario o zootecnista',
  'Auxiliar (só leitura)': 'Auxiliar (solo lectura)',
  'Há {n} alterações feitas sem internet que ainda não foram enviadas. Se sair agora, elas só serão enviadas quando você entrar de novo neste computador. Sair mesmo assim?':
    'Hay {n} cambios hechos sin internet que todavía no fueron enviados. Si sale ahora, solo se enviarán cuando vuelva a ingresar en esta computadora. ¿Salir de todos modos?',
};
