// Spanish of the assistant panel.
export const es: Record<string, string> = {
  'Assistente do Zelvana': 'Asistente de Zelvana',
  'Tira dúvidas de como usar o programa. Conduta clínica é decisão do veterinário ou zootecnista.':
    'Responde dudas sobre cómo usar el programa. La conducta clínica es decisión del veterinario o zootecnista.',
  'As respostas vêm da ajuda do Zelvana: o assistente procura a sua pergunta nela.':
    'Las respuestas vienen de la ayuda de Zelvana: el asistente busca su pregunta en ella.',
  'Olá! Pergunte como fazer qualquer coisa no Zelvana. Por exemplo:':
    '¡Hola! Pregunte cómo hacer cualquier cosa en Zelvana. Por ejemplo:',
  'Como monto um cardápio novo?': '¿Cómo armo un menú nuevo?',
  'O que quer dizer o amarelo "atende o mínimo"?':
    '¿Qué quiere decir el amarillo "atiende el mínimo"?',
  'Como coloco outra pessoa da clínica?': '¿Cómo agrego a otra persona de la clínica?',
  'Como faço uma prescrição de nutracêuticos?': '¿Cómo hago una prescripción de nutracéuticos?',
  'Escrevendo…': 'Escribiendo…',
  'O assistente não conseguiu responder agora. Tente de novo em instantes.':
    'El asistente no pudo responder ahora. Intente de nuevo en unos instantes.',
  'Ajudou?': '¿Le ayudó?',
  'Sim, ajudou': 'Sí, me ayudó',
  'Não ajudou': 'No me ayudó',
  'Obrigado!': '¡Gracias!',
  'Obrigado.': 'Gracias.',
  'Obrigado. Se precisar,': 'Gracias. Si lo necesita,',
  'Falar com a equipe no WhatsApp': 'Hablar con el equipo por WhatsApp',
  'Respostas automáticas, podem errar. Precisa de uma pessoa?':
    'Respuestas automáticas, pueden equivocarse. ¿Necesita una persona?',
  'Respostas automáticas, podem errar.': 'Respuestas automáticas, pueden equivocarse.',
  'Fechar o assistente': 'Cerrar el asistente',
  'Sua pergunta': 'Su pregunta',
  'Escreva a sua pergunta': 'Escriba su pregunta',
  Enviar: 'Enviar',
  'Perguntar ao assistente': 'Preguntar al asistente',
  teste: 'prueba',
};
