// Spanish of the menu editor's recipe panel and its quantity tools.
export const es: Record<string, string> = {
  'Alimentos do cardápio': 'Alimentos del menú',
  'Atenção: restrição alimentar de {p}': 'Atención: restricción alimentaria de {p}',
  '{a} (não pode: {r})': '{a} (no puede: {r})',
  'Não pode comer:': 'No puede comer:',
  'Restrição do paciente: {r}': 'Restricción del paciente: {r}',
  Restrito: 'Restringido',
  '{a} está nas restrições alimentares de {p} ({r}). Adicionar mesmo assim?':
    '{a} está en las restricciones alimentarias de {p} ({r}). ¿Agregar de todos modos?',
  'Adicionar alimento': 'Agregar alimento',
  'Digite o nome do alimento (ex.: frango peito)':
    'Escriba el nombre del alimento (ej.: pollo pechuga)',
  Busca: 'Búsqueda',
  'Todas as palavras': 'Todas las palabras',
  'Começa com': 'Empieza con',
  'Contém o trecho': 'Contiene el texto',
  Tipo: 'Tipo',
  'Todos os alimentos': 'Todos los alimentos',
  'Produtos comerciais da clínica': 'Productos comerciales de la clínica',
  'Tabela de composição': 'Tabla de composición',
  'Todas as tabelas': 'Todas las tablas',
  'Alimentos encontrados': 'Alimentos encontrados',
  'Nenhum alimento encontrado.': 'Ningún alimento encontrado.',
  'Nenhum alimento tem todas essas palavras. Os mais parecidos:':
    'Ningún alimento tiene todas esas palabras. Los más parecidos:',
  'Mostrando {n} de {total}. Digite mais uma palavra para achar mais rápido (ex.: “suíno lombo”).':
    'Mostrando {n} de {total}. Escriba una palabra más para encontrarlo más rápido (ej.: “cerdo lomo”).',
  'em 100 g: P {p} · G {g} · C {c}': 'en 100 g: P {p} · G {g} · C {c}',
  'Quantidades em': 'Cantidades en',
  Gramas: 'Gramos',
  'Usar a receita como quantidade do dia': 'Usar la receta como cantidad del día',
  'A receita é a quantidade do dia: o que você digitar é o que sai na impressão.':
    'La receta es la cantidad del día: lo que usted escriba es lo que sale en la impresión.',
  'O dia volta a ser ajustado à meta de energia (coluna "Por dia").':
    'El día vuelve a ajustarse a la meta de energía (columna "Por día").',
  'Lista compacta': 'Lista compacta',
  'Preços (R$ por 100 g)': 'Precios (R$ por 100 g)',
  'Total: {s}%': 'Total: {s}%',
  'faltam {n}%': 'faltan {n}%',
  'passou {n}%': 'se pasó {n}%',
  'Calcular as gramas': 'Calcular los gramos',
  Alimento: 'Alimento',
  'Receita (g)': 'Receta (g)',
  'Receita (%)': 'Receta (%)',
  'R$/100 g': 'R$/100 g',
  'Por dia': 'Por día',
  'Por dia na meta': 'Por día en la meta',
  'Por dia (porção fixa)': 'Por día (porción fija)',
  'Por dia (= receita)': 'Por día (= receta)',
  'kcal (receita)': 'kcal (receta)',
  Ordem: 'Orden',
  Total: 'Total',
  Ração: 'Ración',
  'Fora do cadastro': 'Fuera del registro',
  'Alimento não encontrado': 'Alimento no encontrado',
  'Informe a quantidade': 'Indique la cantidad',
  '{p}% da receita': '{p}% de la receta',
  'P {p} · G {f} · C {c}': 'P {p} · G {f} · C {c}',
  'Gramas de {n}': 'Gramos de {n}',
  'Porcentagem de {n}': 'Porcentaje de {n}',
  'Preço por 100 g de {n}': 'Precio por 100 g de {n}',
  'Subir {n}': 'Subir {n}',
  'Descer {n}': 'Bajar {n}',
  'Remover {n}': 'Quitar {n}',
  'Arraste para mudar a ordem': 'Arrastre para cambiar el orden',
  'Nenhum alimento ainda. Busque acima e tecle Enter para adicionar.':
    'Todavía no hay alimentos. Busque arriba y pulse Enter para agregar.',
  'Nenhum alimento neste cardápio.': 'Ningún alimento en este menú.',
  'Custo:': 'Costo:',
  '{v} por dia': '{v} por día',
  '{v} por dia (receita)': '{v} por día (receta)',
  '{v} em {n} dias': '{v} en {n} días',
  Easy: 'Easy',
  'Ajusta as quantidades na mesma proporção até bater a meta de energia.':
    'Ajusta las cantidades en la misma proporción hasta alcanzar la meta de energía.',
  Arredondar: 'Redondear',
  'Arredondar todos': 'Redondear todos',
  'arredonda todos · escolher': 'redondea todos · elegir',
  'arredonda {n} de {total} · escolher': 'redondea {n} de {total} · elegir',
  'Marque o que o Arredondar deve arredondar. Os desmarcados ficam na quantidade que você deixou. Fica lembrado neste cardápio.':
    'Marque lo que Redondear debe redondear. Los desmarcados quedan en la cantidad que usted dejó. Se recuerda en este menú.',
  'Porção diária': 'Porción diaria',
  'g por dia': 'g por día',
  'A receita inteira tem {g} g e {k} kcal. A meta de energia continua a dos Parâmetros. Deixe vazio para a porção voltar a seguir a meta.':
    'La receta entera tiene {g} g y {k} kcal. La meta de energía sigue siendo la de Parámetros. Deje vacío para que la porción vuelva a seguir la meta.',
  'Informe a porção diária em gramas.': 'Indique la porción diaria en gramos.',
  'Usar a receita ({g} g) como porção do dia': 'Usar la receta ({g} g) como porción del día',
  'Receita de 1 kg': 'Receta de 1 kg',
  'Outro peso total': 'Otro peso total',
  'Peso total do cardápio': 'Peso total del menú',
  'As quantidades mudam todas na mesma proporção.':
    'Todas las cantidades cambian en la misma proporción.',
  'Informe o peso total desejado (g).': 'Indique el peso total deseado (g).',
  'O cardápio ainda não tem quantidades para ajustar.':
    'El menú todavía no tiene cantidades para ajustar.',
  'Acrescentados {g} g de {n}.': 'Agregados {g} g de {n}.',
  'Retirados {g} g de {n}.': 'Retirados {g} g de {n}.',
  'Só havia {a} g de {n} no cardápio: foram retirados {a} g e faltaram {s} g.':
    'Solo había {a} g de {n} en el menú: se retiraron {a} g y faltaron {s} g.',
  'Esse alimento não está no cardápio.': 'Ese alimento no está en el menú.',
  'Isso acrescenta {g} g de {n}, mais que o dobro da receita inteira ({r} g). Esse alimento tem pouco do nutriente: é melhor escolher outro mais rico ou um suplemento. Acrescentar mesmo assim?':
    'Esto agrega {g} g de {n}, más del doble de la receta entera ({r} g). Ese alimento tiene poco del nutriente: es mejor elegir otro más rico o un suplemento. ¿Agregar de todos modos?',
  // The quantity tools' refusals, worded by the engine.
  'Informe a meta de energia em Parâmetros para ajustar.':
    'Indique la meta de energía en Parámetros para ajustar.',
  'Informe a meta de energia em Parâmetros para calcular as gramas.':
    'Indique la meta de energía en Parámetros para calcular los gramos.',
  'Informe a porcentagem de pelo menos um alimento.':
    'Indique el porcentaje de al menos un alimento.',
  'Os alimentos com porcentagem não têm calorias cadastradas, então não dá para bater a meta.':
    'Los alimentos con porcentaje no tienen calorías registradas, así que no se puede alcanzar la meta.',
  'Só os suplementos têm energia no cardápio: inclua alimentos para ajustar as calorias.':
    'Solo los suplementos tienen energía en el menú: incluya alimentos para ajustar las calorías.',
  'Os suplementos sozinhos já passam da meta de energia: diminua o suplemento antes do Easy.':
    'Los suplementos solos ya superan la meta de energía: reduzca el suplemento antes de Easy.',
  'O cardápio ainda não tem energia para ajustar.':
    'El menú todavía no tiene energía para ajustar.',
  'A porção diária voltou a ser ajustada à meta de energia.':
    'La porción diaria volvió a ajustarse a la meta de energía.',
};
