// Spanish of the monthly satisfaction question.
export const es: Record<string, string> = {
  'Pesquisa de satisfação': 'Encuesta de satisfacción',
  'Como foi usar o Zelvana este mês?': '¿Cómo fue usar Zelvana este mes?',
  'Leva 1 minuto e ajuda a decidir as próximas melhorias.':
    'Toma 1 minuto y ayuda a decidir las próximas mejoras.',
  Responder: 'Responder',
  'Agora não': 'Ahora no',
  'De 0 a 10, quanto você recomendaria o Zelvana a um colega?':
    'De 0 a 10, ¿cuánto recomendaría Zelvana a un colega?',
  'Nada provável': 'Nada probable',
  'Com certeza': 'Con certeza',
  'O que está indo bem?': '¿Qué está yendo bien?',
  'O que podemos melhorar?': '¿Qué podemos mejorar?',
  Enviar: 'Enviar',
  'Escolha uma nota de 0 a 10.': 'Elija una nota de 0 a 10.',
  'Obrigada pela resposta!': '¡Gracias por la respuesta!',
  'Ela vai direto para a equipe do Zelvana.': 'Va directo al equipo de Zelvana.',
  Fechar: 'Cerrar',
};
