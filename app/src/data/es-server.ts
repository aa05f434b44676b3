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
};
