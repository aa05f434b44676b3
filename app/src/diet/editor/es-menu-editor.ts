// Spanish of the menu editor screen: header, lifecycle, save and loading.
export const es: Record<string, string> = {
  'Adicione alimentos com proteína, gordura ou carboidrato cadastrados.':
    'Agregue alimentos con proteína, grasa o carbohidrato registrados.',
  'Alterações não salvas': 'Cambios sin guardar',
  'As exigências nutricionais foram escolhidas de novo pelo cadastro do paciente: {n}. Salve para guardar.':
    'Los requerimientos nutricionales se eligieron de nuevo según el registro del paciente: {n}. Guarde para conservarlo.',
  'Atenção: ele também sai destes planos alimentares: {p}. Confira as partes do plano depois.':
    'Atención: también sale de estos planes alimentarios: {p}. Revise las partes del plan después.',
  'Cardápio não encontrado nesta clínica.': 'Menú no encontrado en esta clínica.',
  Cardápio: 'Menú',
  'Coloque as quantidades dos alimentos antes de criar o produto.':
    'Ponga las cantidades de los alimentos antes de crear el producto.',
  'Criar produto': 'Crear producto',
  'Criar produto comercial': 'Crear producto comercial',
  Cão: 'Perro',
  'Dê um nome ao cardápio': 'Dé un nombre al menú',
  'Dê um nome ao cardápio.': 'Dé un nombre al menú.',
  'Dê um nome ao modelo.': 'Dé un nombre a la plantilla.',
  'Dê um nome ao produto.': 'Dé un nombre al producto.',
  Duplicar: 'Duplicar',
  'Escolha as exigências nutricionais em Parâmetros.':
    'Elija los requerimientos nutricionales en Parámetros.',
  'Este cardápio não pertence a este paciente.': 'Este menú no pertenece a este paciente.',
  Excluir: 'Eliminar',
  'Excluir o cardápio "{n}"? Não dá para desfazer.':
    '¿Eliminar el menú "{n}"? No se puede deshacer.',
  'Falta a quantidade de "{n}" (o campo está vazio). Digite os gramas ou remova o alimento no ×.':
    'Falta la cantidad de "{n}" (el campo está vacío). Escriba los gramos o quite el alimento en la ×.',
  'Fechar aviso': 'Cerrar aviso',
  Gato: 'Gato',
  Imprimir: 'Imprimir',
  'Modelo "{n}" salvo. Ele aparece em "Novo cardápio" de qualquer paciente.':
    'Plantilla "{n}" guardada. Aparece en "Nuevo menú" de cualquier paciente.',
  'Nome do cardápio': 'Nombre del menú',
  'Nome do modelo (ex.: Renal fase 1 com frango)':
    'Nombre de la plantilla (ej.: Renal fase 1 con pollo)',
  'Nome do produto comercial (ex.: Frango com arroz congelado)':
    'Nombre del producto comercial (ej.: Pollo con arroz congelado)',
  'O peso do paciente ({w} kg) não é possível e deixa a meta e a água errados. Provavelmente foi digitado em gramas. Corrija o peso na ficha do paciente (em kg, ex.: 4,3).':
    'El peso del paciente ({w} kg) no es posible y deja la meta y el agua equivocadas. Probablemente se escribió en gramos. Corrija el peso en la ficha del paciente (en kg, ej.: 4,3).',
  'O produto guarda a composição desta receita. Mudar o cardápio depois não muda o produto.':
    'El producto guarda la composición de esta receta. Cambiar el menú después no cambia el producto.',
  'Preço inválido em "{n}": "{v}". Use só números, ex.: 12,50, ou deixe vazio.':
    'Precio inválido en "{n}": "{v}". Use solo números, ej.: 12,50, o déjelo vacío.',
  'Produto comercial "{n}" criado. Ele aparece na busca de alimentos (tipo "Produtos comerciais da clínica") e em "Novo cardápio".':
    'Producto comercial "{n}" creado. Aparece en la búsqueda de alimentos (tipo "Productos comerciales de la clínica") y en "Nuevo menú".',
  'Quantidade inválida em "{n}": "{v}". Use só números, ex.: 2 ou 2,5.':
    'Cantidad inválida en "{n}": "{v}". Use solo números, ej.: 2 o 2,5.',
  'Salvando…': 'Guardando…',
  'Salvar cardápio': 'Guardar menú',
  'Salvar como modelo': 'Guardar como plantilla',
  'Salvar modelo': 'Guardar plantilla',
  Salvo: 'Guardado',
  'Salvo às {h}': 'Guardado a las {h}',
  'Trocar de cardápio': 'Cambiar de menú',
  'Voltar para pacientes': 'Volver a pacientes',
  'Voltar para {p}': 'Volver a {p}',
};
