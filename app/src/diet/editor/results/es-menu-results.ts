// Spanish of the menu editor's result cards (keys are the Portuguese texts).
export const es: Record<string, string> = {
  // energy and portion
  'Energia e porção': 'Energía y porción',
  Receita: 'Receta',
  'Porção fixa do dia': 'Porción fija del día',
  'kcal · igual à meta ✓': 'kcal · igual a la meta ✓',
  'kcal · {d} abaixo da meta ({p}%)': 'kcal · {d} por debajo de la meta ({p}%)',
  'kcal · {d} acima da meta ({p}%)': 'kcal · {d} por encima de la meta ({p}%)',
  'kcal · sem meta de energia': 'kcal · sin meta de energía',
  Meta: 'Meta',
  '{k} kcal/dia': '{k} kcal/día',
  'Informe a meta de energia em Parâmetros.': 'Indique la meta de energía en Parámetros.',
  Quantidades: 'Cantidades',
  'Por dia': 'Por día',
  'Por refeição': 'Por comida',
  '{g} g · {k} kcal': '{g} g · {k} kcal',
  'Adicione alimentos com proteína, gordura ou carboidrato cadastrados.':
    'Agregue alimentos con proteína, grasa o carbohidrato registrados.',
  'Sem meta de energia: o dia não é calculado. Informe a meta em Parâmetros.':
    'Sin meta de energía: el día no se calcula. Indique la meta en Parámetros.',
  'A receita é a quantidade do dia: o que você digitar é o que sai na impressão.':
    'La receta es la cantidad del día: lo que usted escriba es lo que sale en la impresión.',
  'Porção fixa de {g} g por dia ({k} kcal).': 'Porción fija de {g} g por día ({k} kcal).',
  ' A meta continua {m} kcal.': ' La meta sigue en {m} kcal.',
  'O dia é a receita × {x}, ajustada à meta de {m} kcal: {g} g por dia. Use "Easy" ou "Arredondar" para a receita ser o dia.':
    'El día es la receta × {x}, ajustada a la meta de {m} kcal: {g} g por día. Use "Easy" o "Redondear" para que la receta sea el día.',
  'Adicione alimentos com quantidade para ver os resultados.':
    'Agregue alimentos con cantidad para ver los resultados.',
  'Sem resultados.': 'Sin resultados.',
  // macronutrients
  Macronutrientes: 'Macronutrientes',
  'Vista dos macronutrientes': 'Vista de los macronutrientes',
  'Distribuição calórica': 'Distribución calórica',
  '% em gramas': '% en gramos',
  '% das calorias': '% de las calorías',
  'Matéria seca': 'Materia seca',
  Fibra: 'Fibra',
  'Alvo:': 'Objetivo:',
  personalizado: 'personalizado',
  patologia: 'patología',
  nenhum: 'ninguno',
  'Mudar o alvo (ou informar o seu)': 'Cambiar el objetivo (o indicar el suyo)',
  'Sugestão das patologias do paciente (a validar)':
    'Sugerencia de las patologías del paciente (a validar)',
  'Usar a sugestão como alvo': 'Usar la sugerencia como objetivo',
  'alvo {a} a {b}%': 'objetivo {a} a {b}%',
  'alvo ≥ {a}%': 'objetivo ≥ {a}%',
  'alvo ≤ {b}%': 'objetivo ≤ {b}%',
  Gordura: 'Grasa',
  proteína: 'proteína',
  gordura: 'grasa',
  carboidrato: 'carbohidrato',
  Adequado: 'Adecuado',
  Abaixo: 'Por debajo',
  Acima: 'Por encima',
  'Sem referência': 'Sin referencia',
  'Sem dado': 'Sin dato',
  Nutriente: 'Nutriente',
  'Receita (g)': 'Receta (g)',
  'Por dia (g)': 'Por día (g)',
  '% da receita': '% de la receta',
  'kcal na receita': 'kcal en la receta',
  'kcal por dia': 'kcal por día',
  Total: 'Total',
  'g na MS': 'g en la MS',
  '% da MS': '% de la MS',
  '% MN': '% MN',
  '% MS': '% MS',
  'g por 1.000 kcal': 'g por 1.000 kcal',
  'Matéria mineral: o valor cadastrado de cada alimento ou, sem ele, a diferença (100 − umidade − proteína − gordura − carboidrato).':
    'Materia mineral: el valor registrado de cada alimento o, sin él, la diferencia (100 − humedad − proteína − grasa − carbohidrato).',
  '≈ Sem umidade, proteína ou gordura cadastrada: {f}. Por isso as partes não somam o total da receita.':
    '≈ Sin humedad, proteína o grasa registrada: {f}. Por eso las partes no suman el total de la receta.',
  'Sem dado de umidade nos alimentos: não dá para calcular a matéria seca.':
    'Sin dato de humedad en los alimentos: no se puede calcular la materia seca.',
  'Matéria seca da receita: {g} g ({p}% do total).':
    'Materia seca de la receta: {g} g ({p}% del total).',
  '≈ Sem umidade cadastrada: {f}. Esses alimentos contam inteiros como matéria seca.':
    '≈ Sin humedad registrada: {f}. Esos alimentos cuentan enteros como materia seca.',
  '≈ {g} g da fibra total vêm de alimentos sem a separação em solúvel e insolúvel (a tabela de origem só traz a fibra total). Para definir a quantidade de fibra, use a fibra total; a solúvel e a insolúvel são o mínimo de cada tipo.':
    '≈ {g} g de la fibra total vienen de alimentos sin la separación en soluble e insoluble (la tabla de origen solo trae la fibra total). Para definir la cantidad de fibra, use la fibra total; la soluble y la insoluble son el mínimo de cada tipo.',
  // portion, density and water
  'Porção, densidade e água': 'Porción, densidad y agua',
  'Porção diária': 'Porción diaria',
  '{g} g por dia': '{g} g por día',
  fixa: 'fija',
  '{g} g por refeição': '{g} g por comida',
  Densidade: 'Densidad',
  'kcal em 100 g': 'kcal en 100 g',
  'Necessidade hídrica': 'Necesidad hídrica',
  '{v} ml/dia': '{v} ml/día',
  'Pelo peso: {w} kg × {m} ml/kg.': 'Por el peso: {w} kg × {m} ml/kg.',
  'Pelas calorias: {k} kcal × {m} ml/kcal.': 'Por las calorías: {k} kcal × {m} ml/kcal.',
  'a porção do dia traz {v} ml': 'la porción del día aporta {v} ml',
  'a receita inteira traz {v} ml': 'la receta entera aporta {v} ml',
  'Oferecer {v} ml de água por dia': 'Ofrecer {v} ml de agua por día',
  'O paciente não tem peso registrado: a água pelo peso não é calculada. Registre o peso na ficha do paciente.':
    'El paciente no tiene peso registrado: el agua por el peso no se calcula. Registre el peso en la ficha del paciente.',
  'Sem a energia do dia, a água pelas calorias não é calculada.':
    'Sin la energía del día, el agua por las calorías no se calcula.',
  'Receita: {g} g e {k} kcal (Atwater {a}).': 'Receta: {g} g y {k} kcal (Atwater {a}).',
  padrão: 'estándar',
  modificado: 'modificado',
  'Conta ({s}):': 'Cuenta ({s}):',
  'Atwater padrão': 'Atwater estándar',
  'Atwater modificado': 'Atwater modificado',
  'Matéria seca: {g} g': 'Materia seca: {g} g',
  '(sem dado de umidade)': '(sin dato de humedad)',
  // ratios
  Relações: 'Relaciones',
  'do cardápio inteiro': 'del menú entero',
  'cardápio → com a suplementação': 'menú → con la suplementación',
  'sem dado': 'sin dato',
  '{n} = 0': '{n} = 0',
  'Nenhum alimento do cardápio tem {n}. Inclua uma fonte de {n} para calcular a relação.':
    'Ningún alimento del menú tiene {n}. Incluya una fuente de {n} para calcular la relación.',
  'Fora da faixa de {a}:1 a {b}:1.': 'Fuera del rango de {a}:1 a {b}:1.',
  'Faixa usada: {a}:1 a {b}:1 (a validar).': 'Rango usado: {a}:1 a {b}:1 (a validar).',
  'Sugestão: até {b}:1 (a validar).': 'Sugerencia: hasta {b}:1 (a validar).',
  'Ômega 6:3': 'Omega 6:3',
  // urine pH
  'pH urinário previsto': 'pH urinario previsto',
  'a validar': 'a validar',
  'EB {v} mmol/kg MS': 'EB {v} mmol/kg MS',
  'Cloro: {i} mg do padrão (1.000 mg/1.000 kcal) + {c} mg cadastrados (sal e outros).':
    'Cloro: {i} mg del estándar (1.000 mg/1.000 kcal) + {c} mg registrados (sal y otros).',
  'Estimativa: algum alimento do cardápio não tem {n} cadastrado.':
    'Estimación: algún alimento del menú no tiene {n} registrado.',
  'EB acima de 600 mmol/kg MS: passa do pico da fórmula, e o pH previsto fica menos confiável.':
    'EB por encima de 600 mmol/kg MS: pasa el pico de la fórmula, y el pH previsto es menos confiable.',
  'Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.':
    'Sin dato de humedad en los alimentos: no se puede calcular en la materia seca.',
  'Sem dado de {n} nos alimentos do cardápio.': 'Sin dato de {n} en los alimentos del menú.',
  'EB (mmol/kg MS) = 49,9·Ca + 82,3·Mg + 43,5·Na + 25,6·K − 64,6·P − 13,4·Met − 16,6·Cis − 28,3·Cl, com os minerais e aminoácidos em g/kg de matéria seca; pH = 6,269 + 0,0036·EB − 0,000003·EB².':
    'EB (mmol/kg MS) = 49,9·Ca + 82,3·Mg + 43,5·Na + 25,6·K − 64,6·P − 13,4·Met − 16,6·Cis − 28,3·Cl, con los minerales y aminoácidos en g/kg de materia seca; pH = 6,269 + 0,0036·EB − 0,000003·EB².',
  // full composition
  'Composição completa': 'Composición completa',
  'todos os nutrientes': 'todos los nutrientes',
  Base: 'Base',
  Ambas: 'Ambas',
  'Matéria natural': 'Materia natural',
  'Grupo de nutrientes': 'Grupo de nutrientes',
  'Todos os grupos': 'Todos los grupos',
  'Mostrar os sem dado': 'Mostrar los sin dato',
  'Matéria natural: o cardápio como é oferecido ({g} g).':
    'Materia natural: el menú tal como se ofrece ({g} g).',
  'Matéria seca: sem a água ({g} g, {p}% do total).':
    'Materia seca: sin el agua ({g} g, {p}% del total).',
  'Matéria seca: sem dado de umidade nos alimentos.':
    'Materia seca: sin dato de humedad en los alimentos.',
  'Sem composição carregada, fora das contas: {f}.':
    'Sin composición cargada, fuera de las cuentas: {f}.',
  '— sem dado: nenhum alimento do cardápio tem o nutriente cadastrado.':
    '— sin dato: ningún alimento del menú tiene el nutriente registrado.',
  'Algum alimento do cardápio não tem este nutriente cadastrado.':
    'Algún alimento del menú no tiene este nutriente registrado.',
  '≈ algum alimento do cardápio não tem o nutriente cadastrado: o valor é o mínimo.':
    '≈ algún alimento del menú no tiene el nutriente registrado: el valor es el mínimo.',
  '≈ Matéria mineral sem umidade, proteína ou gordura para estimar: {f}.':
    '≈ Materia mineral sin humedad, proteína o grasa para estimar: {f}.',
  'Nenhum nutriente com dado neste grupo.': 'Ningún nutriente con dato en este grupo.',
  'Por 100 g MN': 'Por 100 g MN',
  'Por 100 g MS': 'Por 100 g MS',
  'Por 1.000 kcal': 'Por 1.000 kcal',
  // catalogue groups
  Geral: 'General',
  Lipídios: 'Lípidos',
  Carboidratos: 'Carbohidratos',
  Fibras: 'Fibras',
  Minerais: 'Minerales',
  Vitaminas: 'Vitaminas',
  Ômegas: 'Omegas',
  'Aminoácidos essenciais': 'Aminoácidos esenciales',
  'Aminoácidos não essenciais': 'Aminoácidos no esenciales',
  Outros: 'Otros',
  // The catalogue's nutrient names are in diet/es-nutrients.ts.
};
