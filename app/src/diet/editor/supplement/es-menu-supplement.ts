// Spanish of the menu editor's supplementation (keys are the Portuguese
// texts), with the texts the supplement engine answers and the nutrient names
// its panels show.
export const es: Record<string, string> = {
  // dose and "Usar" cells
  'suplementação necessária': 'suplementación necesaria',
  'Dose de {n} por dia ({u})': 'Dosis de {n} por día ({u})',
  'Qual dose?': '¿Qué dosis?',
  'usar a calculada': 'usar la calculada',
  'passa do máximo ({m} {u})': 'supera el máximo ({m} {u})',
  'passa do máximo': 'supera el máximo',
  'Vai na fórmula de aminoácidos em proporção ideal':
    'Va en la fórmula de aminoácidos en proporción ideal',
  'Usar {n} na fórmula': 'Usar {n} en la fórmula',
  'máx.': 'máx.',
  // one nutrient
  '{u} por dia': '{u} por día',
  '{u} por 1.000 kcal': '{u} por 1.000 kcal',
  'Abaixo do mínimo': 'Debajo del mínimo',
  'Ajustar um nutriente': 'Ajustar un nutriente',
  Fechar: 'Cerrar',
  Nutriente: 'Nutriente',
  '% acima (+) ou abaixo (−) do mínimo': '% por encima (+) o por debajo (−) del mínimo',
  '0% = o mínimo: {v} {b}': '0% = el mínimo: {v} {b}',
  'Valor desejado ({u} por dia)': 'Valor deseado ({u} por día)',
  'Valor desejado ({u} por 1.000 kcal)': 'Valor deseado ({u} por 1.000 kcal)',
  'Sem dado no cardápio': 'Sin dato en el menú',
  'Hoje o cardápio tem {v} {b}.': 'Hoy el menú tiene {v} {b}.',
  'Alimento para ajustar': 'Alimento para ajustar',
  'sem dado': 'sin dato',
  'Para ajustar {n}, aumente ou diminua no cardápio os alimentos mais ricos nele.':
    'Para ajustar {n}, aumente o disminuya en el menú los alimentos más ricos en él.',
  'Adicione ao cardápio o alimento que vai usar no ajuste.':
    'Agregue al menú el alimento que va a usar en el ajuste.',
  'Não dá': 'No se puede',
  'Já atingido': 'Ya alcanzado',
  'Nenhum alimento do cardápio resolve. Adicione uma fonte de {n} (um suplemento, por exemplo) e volte aqui.':
    'Ningún alimento del menú lo resuelve. Agregue una fuente de {n} (un suplemento, por ejemplo) y vuelva aquí.',
  Acrescente: 'Agregue',
  'de {f}: o {n} fica em {v}.': 'de {f}: el {n} queda en {v}.',
  Tire: 'Quite',
  'de {f} (fica com {g} g): o {n} fica em {v}.': 'de {f} (queda con {g} g): el {n} queda en {v}.',
  'Relações depois do ajuste:': 'Relaciones después del ajuste:',
  'Aplicar no cardápio': 'Aplicar en el menú',
  'A energia do cardápio muda; use o Easy depois, se precisar.':
    'La energía del menú cambia; use el Easy después, si lo necesita.',
  'Ômega 6:3': 'Omega 6:3',
  // several nutrients
  'Ajustar com um alimento': 'Ajustar con un alimento',
  'Escolha as exigências nutricionais em Parâmetros para usar o ajuste.':
    'Elija los requerimientos nutricionales en Parámetros para usar el ajuste.',
  'Nenhum nutriente deste grupo tem mínimo na tabela de exigências.':
    'Ningún nutriente de este grupo tiene mínimo en la tabla de requerimientos.',
  'Adicione ao cardápio o suplemento ou alimento que vai usar no ajuste.':
    'Agregue al menú el suplemento o alimento que va a usar en el ajuste.',
  '{a} de {b} na meta': '{a} de {b} en la meta',
  'Quantidade sugerida pelo': 'Cantidad sugerida por',
  'Escolha o nutriente que define a quantidade. Ex.: sal → Sódio.':
    'Elija el nutriente que define la cantidad. Ej.: sal → Sodio.',
  'Quantidade no cardápio (g)': 'Cantidad en el menú (g)',
  'Hoje: {h} g. Sugestão: {s} g. Mude e veja na hora.':
    'Hoy: {h} g. Sugerencia: {s} g. Cambie y vea al instante.',
  'com {g} g de {f} ({d} g).': 'con {g} g de {f} ({d} g).',
  Mínimo: 'Mínimo',
  Máximo: 'Máximo',
  Hoje: 'Hoy',
  Meta: 'Meta',
  'Com o ajuste': 'Con el ajuste',
  'Falta / sobra': 'Falta / sobra',
  Situação: 'Situación',
  'Na meta': 'En la meta',
  'Abaixo da meta': 'Debajo de la meta',
  'Sem dado': 'Sin dato',
  'Acima do máximo': 'Encima del máximo',
  'Valores por dia. Os que não chegam precisam de outra fonte (ou do modo "Um nutriente"). A energia do cardápio muda; use o Easy depois, se precisar.':
    'Valores por día. Los que no llegan necesitan otra fuente (o el modo "Un nutriente"). La energía del menú cambia; use el Easy después, si lo necesita.',
  // ideal protein
  gatos: 'gatos',
  cães: 'perros',
  'Proteína com {p}% da energia: abaixo de {m}% para {e}. Com pouca proteína, os aminoácidos essenciais tendem a faltar.':
    'Proteína con {p}% de la energía: debajo de {m}% para {e}. Con poca proteína, los aminoácidos esenciales tienden a faltar.',
  'Sem aminograma no cadastro (os aminoácidos desses alimentos não entram na conta):':
    'Sin aminograma en el registro (los aminoácidos de estos alimentos no entran en la cuenta):',
  'Proteína com {p}% da energia, perto do mínimo de {m}%: vale conferir os aminoácidos em proporção ideal.':
    'Proteína con {p}% de la energía, cerca del mínimo de {m}%: conviene revisar los aminoácidos en proporción ideal.',
  'Proteína ideal: aminoácidos em proporção (lisina = 100%)':
    'Proteína ideal: aminoácidos en proporción (lisina = 100%)',
  'Na proporção, {n} não chega ao mínimo': 'En la proporción, {n} no llega al mínimo',
  'Na proporção, todos chegam ao mínimo': 'En la proporción, todos llegan al mínimo',
  'Alimentos sem aminograma:': 'Alimentos sin aminograma:',
  'Mesmo com a suplementação na proporção ideal, não chegam ao mínimo: {l}. A dieta precisa de mais proteína (ou de suplementar esses aminoácidos além da proporção).':
    'Aun con la suplementación en proporción ideal, no llegan al mínimo: {l}. La dieta necesita más proteína (o suplementar esos aminoácidos más allá de la proporción).',
  '{f} de {m}': '{f} de {m}',
  'Com a suplementação na proporção ideal, todos os aminoácidos com exigência na tabela chegam pelo menos ao mínimo.':
    'Con la suplementación en proporción ideal, todos los aminoácidos con requerimiento en la tabla llegan al menos al mínimo.',
  'Levar estes aminoácidos para o receituário': 'Llevar estos aminoácidos al recetario',
  '(com as doses da coluna "Suplementar"; os aminoácidos da tabela acima saem da receita para não duplicar)':
    '(con las dosis de la columna "Suplementar"; los aminoácidos de la tabla de arriba salen de la receta para no duplicar)',
  Aminoácido: 'Aminoácido',
  '% da lisina': '% de la lisina',
  Cardápio: 'Menú',
  'Total na proporção': 'Total en la proporción',
  Suplementar: 'Suplementar',
  'Chega ao mínimo?': '¿Llega al mínimo?',
  ' · define a lisina': ' · define la lisina',
  Sim: 'Sí',
  'Não, falta {v}': 'No, falta {v}',
  'Por dia. Não muda a tabela (mínimos e metas). A proporção parte do que o cardápio já tem (o aminoácido mais alto em relação à lisina define o total). Proporções do Prof. Tavro (a validar).':
    'Por día. No cambia la tabla (mínimos y metas). La proporción parte de lo que el menú ya tiene (el aminoácido más alto en relación con la lisina define el total). Proporciones del Prof. Tavro (a validar).',
  // copy, prescription
  'Copiar % de outro cardápio': 'Copiar % de otro menú',
  'Nenhum outro cardápio deste paciente ou modelo tem % salvas.':
    'Ningún otro menú de este paciente ni modelo tiene % guardados.',
  'Modelo: {n}': 'Modelo: {n}',
  'Confira a dose de: {l}': 'Revise la dosis de: {l}',
  'Prescrever assim': 'Prescribir así',
  'Criando receituário…': 'Creando recetario…',
  'Receituários do paciente': 'Recetarios del paciente',
  'Feito a partir deste cardápio': 'Hecho a partir de este menú',
  'Feito a partir de outro cardápio ou à mão': 'Hecho a partir de otro menú o a mano',
  Receituário: 'Recetario',
  'Receituário {d}': 'Recetario {d}',
  'Voltar ao cardápio': 'Volver al menú',
  Data: 'Fecha',
  Posologia: 'Posología',
  'Itens da fórmula': 'Ítems de la fórmula',
  Item: 'Ítem',
  Quantidade: 'Cantidad',
  Unidade: 'Unidad',
  'O editor de prescrições ainda não está disponível: esta é uma visualização.':
    'El editor de prescripciones aún no está disponible: esta es una vista previa.',
  'Retrato da dieta': 'Retrato de la dieta',
  'Na dieta (por dia)': 'En la dieta (por día)',
  'Máximo (por dia)': 'Máximo (por día)',
  'Administrar 1 dose ao dia': 'Administrar 1 dosis al día',

  // what the supplement engine answers
  'Este alimento não tem dado desse nutriente.': 'Este alimento no tiene dato de ese nutriente.',
  'O cardápio já chega a esse valor.': 'El menú ya llega a ese valor.',
  'Este alimento não tem o nutriente em quantidade suficiente para a energia que traz: escolha outro.':
    'Este alimento no tiene el nutriente en cantidad suficiente para la energía que aporta: elija otro.',
  'Mesmo tirando todo este alimento, o cardápio continua acima: o nutriente vem de outros alimentos.':
    'Aun quitando todo este alimento, el menú sigue por encima: el nutriente viene de otros alimentos.',
  'Informe o valor desejado por 1.000 kcal.': 'Indique el valor deseado por 1.000 kcal.',
  'O cardápio não tem energia.': 'El menú no tiene energía.',
  'Informe os gramas.': 'Indique los gramos.',
  'Proporção ideal de aminoácidos: só para cães e gatos.':
    'Proporción ideal de aminoácidos: solo para perros y gatos.',
  'Dose inválida: use só algarismos e vírgula para os decimais (até 12 caracteres).':
    'Dosis no válida: use solo dígitos y coma para los decimales (hasta 12 caracteres).',
  'Lido como {v}.': 'Leído como {v}.',
  'Lido como {v}. Para {a}, digite sem o ponto.': 'Leído como {v}. Para {a}, escriba sin el punto.',
  'Falta 1 nutriente: montar a fórmula ↓': 'Falta 1 nutriente: armar la fórmula ↓',
  'Faltam {n} nutrientes: montar a fórmula ↓': 'Faltan {n} nutrientes: armar la fórmula ↓',
  'Montar a fórmula ↓': 'Armar la fórmula ↓',
  'Novo receituário com o que está na coluna "Suplementar" (o cardápio é salvo antes)':
    'Nuevo recetario con lo que está en la columna "Suplementar" (el menú se guarda antes)',
  'Nada a suplementar com essas %': 'Nada que suplementar con esos %',
  'Que leva mais nutrientes à meta': 'El que lleva más nutrientes a la meta',
  '{n} (recomendado para suplemento mineral)': '{n} (recomendado para suplemento mineral)',
  '{n} (elementar, manipulado)': '{n} (elemental, magistral)',
  '{n} (manipulado, proporção ideal)': '{n} (magistral, proporción ideal)',
  'Sem dado de {l} no cardápio: não dá para calcular a proporção.':
    'Sin dato de {l} en el menú: no se puede calcular la proporción.',
  'Suplemento mineral: calcule a quantidade pelo cálcio, que é o elemento principal dele. Ajustar pelo {n} muda também todos os outros minerais e pode desajustar a dieta.':
    'Suplemento mineral: calcule la cantidad por el calcio, que es su elemento principal. Ajustar por el {n} cambia también todos los otros minerales y puede desajustar la dieta.',
  'Com a suplementação, passa do máximo (limite legal/nutricional da FEDIAF): {l}. Confirme antes de prescrever.':
    'Con la suplementación, supera el máximo (límite legal/nutricional de la FEDIAF): {l}. Confirme antes de prescribir.',

  // what the server answers when creating the prescription
  'Cada item do receituário precisa de um nome (até 200 caracteres).':
    'Cada ítem del recetario necesita un nombre (hasta 200 caracteres).',
  'Informe a data do receituário.': 'Indique la fecha del recetario.',
  'Item do receituário inválido.': 'Ítem del recetario no válido.',
  'O receituário precisa de pelo menos um item.': 'El recetario necesita al menos un ítem.',
  'O retrato da dieta do receituário é inválido.':
    'El retrato de la dieta del recetario no es válido.',
  'O retrato da dieta é de outro cardápio.': 'El retrato de la dieta es de otro menú.',
  'Prescrição não encontrada nesta clínica.': 'Prescripción no encontrada en esta clínica.',
  'Esta prescrição não pertence a este paciente.':
    'Esta prescripción no pertenece a este paciente.',

  // Lower-case amino-acid names, as the amino-acid message lists them (the
  // catalogue's own names are in diet/es-nutrients.ts).
  arginina: 'arginina',
  histidina: 'histidina',
  isoleucina: 'isoleucina',
  leucina: 'leucina',
  lisina: 'lisina',
  'metionina + cistina': 'metionina + cistina',
  'fenilalanina + tirosina': 'fenilalanina + tirosina',
  treonina: 'treonina',
  triptofano: 'triptófano',
  valina: 'valina',
};
