// Spanish of the screens before the application opens: sign-in modes, new
// password, first clinic and the terms of use.
export const es: Record<string, string> = {
  'Criar conta': 'Crear cuenta',
  'Recuperar senha': 'Recuperar contraseña',
  'A senha precisa ter pelo menos 8 caracteres.': 'La contraseña debe tener al menos 8 caracteres.',
  'Se houver uma conta com este e-mail, enviamos um link para criar uma nova senha (olhe também o spam). Se é o seu primeiro acesso ao sistema novo, use Criar conta.':
    'Si hay una cuenta con este correo electrónico, enviamos un enlace para crear una nueva contraseña (mire también en el spam). Si es su primer acceso al sistema nuevo, use Crear cuenta.',
  'Este e-mail já tem conta no Zelvana. Entre com a sua senha. Se não lembrar, clique em "Esqueci a senha".':
    'Este correo electrónico ya tiene cuenta en Zelvana. Ingrese con su contraseña. Si no la recuerda, haga clic en "Olvidé la contraseña".',
  'Conta criada. Enviamos um link de confirmação para o seu e-mail. Depois de confirmar, volte aqui e entre.':
    'Cuenta creada. Enviamos un enlace de confirmación a su correo electrónico. Después de confirmar, vuelva aquí e ingrese.',
  'Recebeu um convite de uma clínica? Crie a conta com o e-mail convidado: você entra direto na clínica.':
    '¿Recibió una invitación de una clínica? Cree la cuenta con el correo electrónico invitado: entrará directo a la clínica.',
  'Primeira vez no Zelvana 2.0? A senha do sistema antigo não vale aqui: use':
    '¿Primera vez en Zelvana 2.0? La contraseña del sistema antiguo no sirve aquí: use',
  'com o mesmo e-mail.': 'con el mismo correo electrónico.',
  'Já usava o Zelvana antigo? Use': '¿Ya usaba el Zelvana antiguo? Use',
  'o mesmo e-mail do sistema antigo': 'el mismo correo electrónico del sistema antiguo',
  ': assim a sua clínica e os seus pacientes aparecem aqui automaticamente.':
    ': así su clínica y sus pacientes aparecen aquí automáticamente.',
  'Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número (ex.: Lua1983cao). Senhas comuns como 24682468 são recusadas.':
    'Al menos 8 caracteres, con letra minúscula, letra MAYÚSCULA y número (ej.: Lua1983cao). Las contraseñas comunes como 24682468 se rechazan.',
  'Enviar link': 'Enviar enlace',
  'Esqueci a senha': 'Olvidé la contraseña',
  'Já tenho conta': 'Ya tengo cuenta',
  'Política de privacidade': 'Política de privacidad',
  'Crie uma nova senha.': 'Cree una nueva contraseña.',
  'Nova senha': 'Nueva contraseña',
  'Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número.':
    'Al menos 8 caracteres, con letra minúscula, letra MAYÚSCULA y número.',
  'Salvar nova senha': 'Guardar nueva contraseña',
  'Preencha o seu nome e o nome da clínica.': 'Complete su nombre y el nombre de la clínica.',
  'Falta só um passo.': 'Falta solo un paso.',
  'Os pacientes, tutores e dietas ficam guardados na clínica. Depois você pode convidar outros veterinários para a mesma clínica.':
    'Los pacientes, tutores y dietas quedan guardados en la clínica. Después puede invitar a otros veterinarios a la misma clínica.',
  'Sua clínica': 'Su clínica',
  'Entrou como {email}': 'Ingresó como {email}',
  'Seu nome': 'Su nombre',
  'Registro profissional (CRMV, CRF...)': 'Matrícula profesional (colegio, registro...)',
  'Opcional. Aparece nas prescrições.': 'Opcional. Aparece en las recetas.',
  'Nome da clínica ou consultório': 'Nombre de la clínica o consultorio',
  Começar: 'Comenzar',
  'Contrato de uso do Zelvana': 'Contrato de uso de Zelvana',
  'Antes de continuar, leia o contrato e preencha os seus dados. Você só faz isso uma vez (ou quando o contrato mudar).':
    'Antes de continuar, lea el contrato y complete sus datos. Lo hace solo una vez (o cuando el contrato cambie).',
  'Seus dados': 'Sus datos',
  País: 'País',
  'Outro país': 'Otro país',
  'Nome completo ou razão social': 'Nombre completo o razón social',
  'CPF ou CNPJ': 'CPF o CNPJ',
  'Documento (RUC, RUT, NIT, RFC…)': 'Documento (RUC, RUT, NIT, RFC…)',
  'Se tiver: CRMV, CRF ou outro conselho.': 'Si tiene: colegio profesional u otro registro.',
  'Telefone / WhatsApp': 'Teléfono / WhatsApp',
  CEP: 'CEP',
  'Código postal': 'Código postal',
  'Opcional.': 'Opcional.',
  'Endereço (rua, número e complemento)': 'Dirección (calle, número y complemento)',
  Cidade: 'Ciudad',
  'Estado (UF)': 'Estado (UF)',
  'Estado / região': 'Estado / región',
  'Li e aceito o contrato de uso do Zelvana, inclusive o uso dos meus dados para comunicações e ofertas do grupo (cláusula 7.7).':
    'Leí y acepto el contrato de uso de Zelvana, incluido el uso de mis datos para comunicaciones y ofertas del grupo (cláusula 7.7).',
  'Entrou como {email}. O aceite fica registrado com a data e o aparelho.':
    'Ingresó como {email}. La aceptación queda registrada con la fecha y el dispositivo.',
  'Aceitar e continuar': 'Aceptar y continuar',
  'Escolha o país.': 'Elija el país.',
  'Preencha o nome completo ou a razão social.': 'Complete el nombre completo o la razón social.',
  'CPF ou CNPJ inválido. Confira os números.': 'CPF o CNPJ inválido. Verifique los números.',
  'Preencha o documento.': 'Complete el documento.',
  'Preencha o telefone com DDD.': 'Complete el teléfono con el código de área.',
  'O CEP precisa ter 8 números.': 'El CEP debe tener 8 números.',
  'Preencha o endereço.': 'Complete la dirección.',
  'Preencha a cidade.': 'Complete la ciudad.',
  'Escolha o estado (UF).': 'Elija el estado (UF).',
  'Preencha o estado ou a região.': 'Complete el estado o la región.',
  'Para continuar, marque que leu e aceita o contrato.':
    'Para continuar, marque que leyó y acepta el contrato.',
};
