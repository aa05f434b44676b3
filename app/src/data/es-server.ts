// Spanish of the refusals the server writes in Portuguese (keys are the
// server's exact texts): errorMessage translates an unknown message when it
// is one of these, so a Spanish screen never shows a Portuguese refusal.
export const es: Record<string, string> = {
  'A assinatura pode ter até 1 MB.': 'La firma puede tener hasta 1 MB.',
  'A assinatura precisa ser uma imagem PNG.': 'La firma debe ser una imagen PNG.',
  'A clínica precisa de pelo menos um administrador.':
    'La clínica necesita al menos un administrador.',
  'A composição do alimento é inválida.': 'La composición del alimento no es válida.',
  'A lista de alimentos do cardápio é inválida.': 'La lista de alimentos del menú no es válida.',
  'A pergunta pode ter até 1500 caracteres.': 'La pregunta puede tener hasta 1500 caracteres.',
  'As especialidades precisam ser uma lista.': 'Las especialidades deben ser una lista.',
  'Cada alimento do cardápio precisa de um food_id válido.':
    'Cada alimento del menú necesita un food_id válido.',
  'Diga se a resposta ajudou: p_helpful precisa ser true ou false.':
    'Diga si la respuesta ayudó: p_helpful debe ser true o false.',
  'Entre na sua conta para usar o assistente.':
    'Inicie sesión en su cuenta para usar el asistente.',
  'Envie no máximo 8 mensagens da conversa.': 'Envíe como máximo 8 mensajes de la conversación.',
  'Escolha o estado (UF).': 'Elija el estado (UF).',
  'Escolha uma nota de 0 a 10.': 'Elija una nota de 0 a 10.',
  'Escreva uma pergunta.': 'Escriba una pregunta.',
  'Esse é o seu próprio e-mail.': 'Ese es su propio correo electrónico.',
  'Falta a quantidade de um alimento do cardápio.': 'Falta la cantidad de un alimento del menú.',
  'Informe um e-mail válido.': 'Indique un correo electrónico válido.',
  'O CEP precisa ter 8 números.': 'El CEP debe tener 8 números.',
  'O assistente não está disponível neste servidor.':
    'El asistente no está disponible en este servidor.',
  'O registro de primeiros passos passou do tamanho máximo.':
    'El registro de primeros pasos superó el tamaño máximo.',
  'O registro de primeiros passos precisa ser um objeto.':
    'El registro de primeros pasos debe ser un objeto.',
  'Pedido inválido: clinicId precisa ser o id de uma clínica.':
    'Pedido inválido: clinicId debe ser el id de una clínica.',
  'Pedido inválido: envie a conversa em messages.':
    'Pedido inválido: envíe la conversación en messages.',
  'Pedido inválido: o corpo precisa ser um objeto JSON.':
    'Pedido inválido: el cuerpo debe ser un objeto JSON.',
  'Preencha o documento.': 'Complete el documento.',
  'Preencha o endereço.': 'Complete la dirección.',
  'Preencha o estado ou a região.': 'Complete el estado o la región.',
  'Preencha o nome completo ou a razão social.': 'Complete el nombre completo o la razón social.',
  'Preencha o seu nome e o nome da clínica.': 'Complete su nombre y el nombre de la clínica.',
  'Preencha o telefone com DDD.': 'Complete el teléfono con el código de área.',
  'Preço inválido no cardápio.': 'Precio no válido en el menú.',
  'Quantidade inválida no cardápio.': 'Cantidad no válida en el menú.',
  'Resposta do assistente não encontrada.': 'Respuesta del asistente no encontrada.',
  'Resumo do contrato inválido.': 'Resumen del contrato no válido.',
  'Um dos alimentos do cardápio não está disponível nesta clínica.':
    'Uno de los alimentos del menú no está disponible en esta clínica.',
  'Versão do contrato desconhecida. Recarregue a página e leia o contrato de novo.':
    'Versión del contrato desconocida. Recargue la página y lea el contrato de nuevo.',
  'Você já respondeu a pesquisa deste mês.': 'Usted ya respondió la encuesta de este mes.',
  'Você não faz parte desta clínica.': 'Usted no forma parte de esta clínica.',
  'Cardápio não encontrado nesta clínica.': 'Menú no encontrado en esta clínica.',
  'Este identificador já é de outro cardápio.': 'Este identificador ya es de otro menú.',
  'Patologia não encontrada nesta clínica.': 'Patología no encontrada en esta clínica.',
  'Exigências nutricionais não encontradas.': 'Requerimientos nutricionales no encontrados.',
  'Este cardápio não pertence a este paciente.': 'Este menú no pertenece a este paciente.',
  'Informe a clínica do novo cardápio.': 'Indique la clínica del nuevo menú.',
  'O cardápio não tem alimentos para copiar.': 'El menú no tiene alimentos para copiar.',
  'Dê um nome ao modelo.': 'Dé un nombre a la plantilla.',
  'O cardápio não tem alimentos para o modelo.': 'El menú no tiene alimentos para la plantilla.',
  'Coloque as quantidades dos alimentos antes de criar o produto.':
    'Ingrese las cantidades de los alimentos antes de crear el producto.',
  'Dê um nome ao produto comercial.': 'Dé un nombre al producto comercial.',
  'Este identificador já é de outro alimento.': 'Este identificador ya es de otro alimento.',
  'Modelo não encontrado nesta clínica.': 'Plantilla no encontrada en esta clínica.',
  'Este cardápio não é um modelo.': 'Este menú no es una plantilla.',
  'Distribuição calórica personalizada inválida.': 'Distribución calórica personalizada no válida.',
  'Distribuição calórica personalizada: o mínimo passa do máximo.':
    'Distribución calórica personalizada: el mínimo supera el máximo.',
  'Lista de sugestões das patologias inválida.':
    'Lista de sugerencias de las patologías no válida.',
  'Porcentagens de suplementação inválidas.': 'Porcentajes de suplementación no válidos.',
  'Os parâmetros do cardápio são inválidos.': 'Los parámetros del menú no son válidos.',
  'Modo de cálculo da meta de energia inválido.':
    'Modo de cálculo de la meta de energía no válido.',
  'Dê um nome ao cardápio.': 'Dé un nombre al menú.',
  'Fatores de Atwater inválidos.': 'Factores de Atwater no válidos.',
  'Refeições por dia: use de 1 a 6.': 'Comidas por día: use de 1 a 6.',
  'A meta de energia deve ser maior que zero.': 'La meta de energía debe ser mayor que cero.',
  'Distribuição calórica alvo inválida.': 'Distribución calórica objetivo no válida.',
  'Exigências nutricionais inválidas.': 'Requerimientos nutricionales no válidos.',
  'Informe a porção diária em gramas.': 'Indique la porción diaria en gramos.',
  'Número de dias: use de 1 a 365.': 'Número de días: use de 1 a 365.',
  'Orientações ao tutor longas demais.': 'Orientaciones al tutor demasiado largas.',
  'Dados do paciente inválidos.': 'Datos del paciente no válidos.',
  'Nome do paciente inválido.': 'Nombre del paciente no válido.',
  'Fase de vida inválida.': 'Etapa de vida no válida.',
  'Data de nascimento inválida.': 'Fecha de nacimiento no válida.',
  'Condição especial inválida.': 'Condición especial no válida.',
  'Semana de gestação: de 1 a 10.': 'Semana de gestación: de 1 a 10.',
  'Semana de lactação: de 1 a 10.': 'Semana de lactancia: de 1 a 10.',
  'Nº de filhotes: número inteiro.': 'N.º de cachorros: número entero.',
  'Observações longas demais.': 'Observaciones demasiado largas.',
  'Lista de patologias inválida.': 'Lista de patologías no válida.',
  'Raça inválida.': 'Raza no válida.',
  'Raça não encontrada para esta espécie.': 'Raza no encontrada para esta especie.',
  'ECC: de 1 a 9.': 'CC: de 1 a 9.',
  'Data da pesagem inválida.': 'Fecha del pesaje no válida.',
  'Escolha um tutor ou cadastre um novo, não os dois.':
    'Elija un tutor o registre uno nuevo, no ambos.',
  'Dados do tutor inválidos.': 'Datos del tutor no válidos.',
  'Nome do tutor inválido.': 'Nombre del tutor no válido.',
  'O receituário precisa de pelo menos um item.': 'La receta necesita al menos un ítem.',
  'Item do receituário inválido.': 'Ítem de la receta no válido.',
  'Cada item do receituário precisa de um nome (até 200 caracteres).':
    'Cada ítem de la receta necesita un nombre (hasta 200 caracteres).',
  'O retrato da dieta do receituário é inválido.':
    'La instantánea de la dieta de la receta no es válida.',
  'O retrato da dieta é de outro cardápio.': 'La instantánea de la dieta es de otro menú.',
  'Informe a data do receituário.': 'Indique la fecha de la receta.',
  'O nome tem caracteres inválidos.': 'El nombre tiene caracteres no válidos.',
};
