// Spanish of the body assessment, the assessments list and the body card
// (keys are the Portuguese texts).
export const es: Record<string, string> = {
  'Muito magro': 'Muy delgado',
  Ideal: 'Ideal',
  'Acima do peso ideal': 'Por encima del peso ideal',
  Sobrepeso: 'Sobrepeso',
  Obeso: 'Obeso',
  'Costelas, vértebras lombares, ossos da pelve e outras saliências ósseas aparecem de longe.':
    'Costillas, vértebras lumbares, huesos de la pelvis y otras prominencias óseas se ven de lejos.',
  'Nenhuma gordura corporal perceptível.': 'Ninguna grasa corporal perceptible.',
  'Perda evidente de massa muscular.': 'Pérdida evidente de masa muscular.',
  'Costelas, vértebras lombares e ossos da pelve bem visíveis.':
    'Costillas, vértebras lumbares y huesos de la pelvis bien visibles.',
  'Sem gordura ao toque.': 'Sin grasa al tacto.',
  'Algumas saliências ósseas aparecem de longe.': 'Algunas prominencias óseas se ven de lejos.',
  'Pouca perda de massa muscular.': 'Poca pérdida de masa muscular.',
  'Costelas fáceis de sentir e que podem aparecer, sem gordura ao toque.':
    'Costillas fáciles de palpar y que pueden verse, sin grasa al tacto.',
  'Topo das vértebras lombares visível; ossos da pelve começando a aparecer.':
    'Parte superior de las vértebras lumbares visible; huesos de la pelvis empezando a verse.',
  'Cintura e abdômen recolhido bem marcados.': 'Cintura y abdomen retraído bien marcados.',
  'Costelas fáceis de sentir, com fina camada de gordura.':
    'Costillas fáciles de palpar, con una fina capa de grasa.',
  'Cintura bem visível olhando de cima.': 'Cintura bien visible desde arriba.',
  'Abdômen recolhido evidente.': 'Abdomen retraído evidente.',
  'Costelas sentidas sem excesso de gordura por cima.':
    'Costillas palpables sin exceso de grasa encima.',
  'De cima, a cintura aparece logo atrás das costelas.':
    'Desde arriba, la cintura se ve justo detrás de las costillas.',
  'De lado, o abdômen é recolhido.': 'De lado, el abdomen está retraído.',
  'Costelas sentidas com leve excesso de gordura.': 'Costillas palpables con leve exceso de grasa.',
  'De cima, a cintura é percebida, mas pouco marcada.':
    'Desde arriba, la cintura se percibe, pero poco marcada.',
  'Abdômen recolhido discreto.': 'Abdomen retraído discreto.',
  'Costelas difíceis de sentir sob gordura grossa.':
    'Costillas difíciles de palpar bajo una capa gruesa de grasa.',
  'Acúmulo de gordura na região lombar e na base da cauda.':
    'Acumulación de grasa en la región lumbar y en la base de la cola.',
  'Cintura ausente ou quase imperceptível.': 'Cintura ausente o casi imperceptible.',
  'Abdômen recolhido pode faltar.': 'El abdomen retraído puede faltar.',
  'Costelas não são sentidas sob muita gordura, ou só com pressão firme.':
    'Las costillas no se palpan bajo mucha grasa, o solo con presión firme.',
  'Muita gordura na região lombar e na base da cauda.':
    'Mucha grasa en la región lumbar y en la base de la cola.',
  'Sem cintura e sem abdômen recolhido.': 'Sin cintura y sin abdomen retraído.',
  'Pode haver abdômen distendido.': 'Puede haber abdomen distendido.',
  'Grandes acúmulos de gordura no tórax, na coluna e na base da cauda.':
    'Grandes acumulaciones de grasa en el tórax, la columna y la base de la cola.',
  'Gordura no pescoço e nos membros.': 'Grasa en el cuello y en los miembros.',
  'Abdômen claramente distendido.': 'Abdomen claramente distendido.',
  'Costelas, coluna e ossos pélvicos facilmente visíveis em gatos de pelo curto.':
    'Costillas, columna y huesos pélvicos fácilmente visibles en gatos de pelo corto.',
  'Cintura muito estreita.': 'Cintura muy estrecha.',
  'Pequena quantidade de músculos.': 'Poca cantidad de músculo.',
  'Sem gordura palpável na caixa torácica.': 'Sin grasa palpable en la caja torácica.',
  'Reentrância abdominal severa.': 'Retracción abdominal severa.',
  'Costelas facilmente visíveis em gatos de pelo curto.':
    'Costillas fácilmente visibles en gatos de pelo corto.',
  'Perda de massa muscular.': 'Pérdida de masa muscular.',
  'Reentrância abdominal muito evidente.': 'Retracción abdominal muy evidente.',
  'Costelas visíveis em gatos de pelo curto.': 'Costillas visibles en gatos de pelo corto.',
  'Cintura evidente.': 'Cintura evidente.',
  'Pequena quantidade de gordura abdominal.': 'Poca cantidad de grasa abdominal.',
  'Reentrância abdominal evidente.': 'Retracción abdominal evidente.',
  'Costelas não estão visíveis, mas são facilmente palpadas.':
    'Las costillas no se ven, pero se palpan con facilidad.',
  'Mínima quantidade de gordura abdominal.': 'Mínima cantidad de grasa abdominal.',
  'Bem proporcionado.': 'Bien proporcionado.',
  'Reentrância abdominal leve.': 'Retracción abdominal leve.',
  'Costelas não estão visíveis, mas são palpáveis.': 'Las costillas no se ven, pero son palpables.',
  'Vista de cima, a cintura não é bem definida.':
    'Vista desde arriba, la cintura no está bien definida.',
  'Reentrância abdominal muito leve.': 'Retracción abdominal muy leve.',
  'Costelas sob camada de gordura são de difícil palpação.':
    'Costillas bajo una capa de grasa, difíciles de palpar.',
  'Cintura pouco evidente.': 'Cintura poco evidente.',
  'Sem reentrância abdominal.': 'Sin retracción abdominal.',
  'Abdômen arredondado com moderado depósito de gordura.':
    'Abdomen redondeado con depósito moderado de grasa.',
  'Costelas sob camada de gordura não são palpáveis.':
    'Costillas bajo una capa de grasa, no palpables.',
  'Cintura não visível.': 'Cintura no visible.',
  'Leve distensão abdominal.': 'Leve distensión abdominal.',
  'Costelas não palpáveis sob espessa camada de gordura.':
    'Costillas no palpables bajo una gruesa capa de grasa.',
  'Cintura ausente.': 'Cintura ausente.',
  'Distensão abdominal óbvia.': 'Distensión abdominal evidente.',
  'Abdômen com grandes depósitos de gordura.': 'Abdomen con grandes depósitos de grasa.',
  Normal: 'Normal',
  'Como apertar a maçã do rosto': 'Como apretar el pómulo',
  'Perda leve': 'Pérdida leve',
  'Como apertar a bochecha': 'Como apretar la mejilla',
  'Perda moderada': 'Pérdida moderada',
  'Como apertar o queixo': 'Como apretar el mentón',
  'Perda grave': 'Pérdida grave',
  'Como apertar a testa': 'Como apretar la frente',
  'Perda severa': 'Pérdida severa',
  'Ossos temporais': 'Huesos temporales',
  Escápulas: 'Escápulas',
  'Ossos lombares': 'Huesos lumbares',
  'Ossos pélvicos': 'Huesos pélvicos',
  'Circunferência pélvica': 'Circunferencia pélvica',
  'Circunferência torácica (9ª costela)': 'Circunferencia torácica (9.ª costilla)',
  'Abaixo do ideal': 'Por debajo del ideal',
  'Acima do ideal': 'Por encima del ideal',
  'Tabelas oficiais da WSAVA (PDF):': 'Tablas oficiales de la WSAVA (PDF):',
  'Escore corporal (cão)': 'Condición corporal (perro)',
  'Massa muscular (cão)': 'Masa muscular (perro)',
  'Escore corporal (gato)': 'Condición corporal (gato)',
  'Massa muscular (gato, em espanhol)': 'Masa muscular (gato, en español)',
  'Outras tabelas (PDF):': 'Otras tablas (PDF):',
  'Escore corporal (gato, em inglês)': 'Condición corporal (gato, en inglés)',
  'Onde o paciente está': 'Dónde está el paciente',
  'Faixas de referência para cães e gatos (ECC 4–5/9 ≈ 15 a 25% de gordura).':
    'Rangos de referencia para perros y gatos (CC 4–5/9 ≈ 15 a 25% de grasa).',
  '1 semana': '1 semana',
  '{n} semanas': '{n} semanas',
  '(cerca de {m} meses)': '(cerca de {m} meses)',
  '{a} a {b}, perdendo {p1}% a {p2}% do peso por semana':
    '{a} a {b}, perdiendo del {p1}% al {p2}% del peso por semana',
  'No ritmo atual ({p}% por semana): {w}.': 'Al ritmo actual ({p}% por semana): {w}.',
  'Excluir esta avaliação?': '¿Eliminar esta evaluación?',
  Excluir: 'Eliminar',
  Data: 'Fecha',
  Peso: 'Peso',
  ECC: 'CC',
  'Massa muscular': 'Masa muscular',
  Gordura: 'Grasa',
  Ações: 'Acciones',
  'Avaliações nutricionais': 'Evaluaciones nutricionales',
  'Nova avaliação': 'Nueva evaluación',
  'Nenhuma avaliação. Registre ECC, massa muscular e medidas para estimar a gordura corporal.':
    'Ninguna evaluación. Registre CC, masa muscular y medidas para estimar la grasa corporal.',
  'Peso inválido.': 'Peso no válido.',
  'um gato': 'un gato',
  'um cão': 'un perro',
  '{w} kg não é possível para {e}. Parece estar em gramas: digite {k} (em kg).':
    '{w} kg no es posible para {e}. Parece estar en gramos: escriba {k} (en kg).',
  '{w} kg não é possível para {e} (máximo {m} kg). Digite o peso em kg, com vírgula: ex. 4,3.':
    '{w} kg no es posible para {e} (máximo {m} kg). Escriba el peso en kg, con coma: ej. 4,3.',
  'O ECC vai de 1 a 9.': 'La CC va de 1 a 9.',
  'A data não pode estar no futuro.': 'La fecha no puede estar en el futuro.',
  'Valor inválido em {campo}.': 'Valor no válido en {campo}.',
  'Composição corporal': 'Composición corporal',
  'Registre o peso para ver a evolução.': 'Registre el peso para ver la evolución.',
  'Variação desde a pesagem anterior:': 'Variación desde el pesaje anterior:',
  'Tempo estimado até o peso ideal:': 'Tiempo estimado hasta el peso ideal:',
  'A validar': 'Por validar',
  'Avaliação corporal': 'Evaluación corporal',
  'Nova avaliação corporal': 'Nueva evaluación corporal',
  'A avaliação foi salva, mas o histórico de peso não: {m}':
    'La evaluación se guardó, pero el historial de peso no: {m}',
  Gato: 'Gato',
  Cão: 'Perro',
  'Condição corporal': 'Condición corporal',
  'Peso (kg)': 'Peso (kg)',
  'Condição especial': 'Condición especial',
  Nenhuma: 'Ninguna',
  'Registrar também no histórico de peso': 'Registrar también en el historial de peso',
  'Medidas e gordura corporal (opcional)': 'Medidas y grasa corporal (opcional)',
  'Circunferência torácica (cm)': 'Circunferencia torácica (cm)',
  'Na altura da 9ª costela.': 'A la altura de la 9.ª costilla.',
  'Na altura da 9ª costela. Fica registrada; no cão, a % de gordura usa a pélvica.':
    'A la altura de la 9.ª costilla. Queda registrada; en el perro, el % de grasa usa la pélvica.',
  'Circunferência pélvica (cm)': 'Circunferencia pélvica (cm)',
  'Fica registrada; no gato, a % de gordura usa a torácica.':
    'Queda registrada; en el gato, el % de grasa usa la torácica.',
  'Calcâneo ao ligamento patelar (cm)': 'Calcáneo al ligamento rotuliano (cm)',
  'Membro pélvico esquerdo, em estação.': 'Miembro pélvico izquierdo, en estación.',
  'Para calcular a gordura corporal de cães, a fórmula precisa do sexo, que não está no cadastro deste paciente.':
    'Para calcular la grasa corporal de perros, la fórmula necesita el sexo, que no está en la ficha de este paciente.',
  'Sexo do paciente': 'Sexo del paciente',
  'Fica gravado no cadastro.': 'Queda guardado en la ficha.',
  Fêmea: 'Hembra',
  Macho: 'Macho',
  Observações: 'Observaciones',
  'Pelagem, apetite, atividade física…': 'Pelaje, apetito, actividad física…',
  'Salvando…': 'Guardando…',
  Salvar: 'Guardar',
  Voltar: 'Atrás',
  'ECC (1 a 9)': 'CC (1 a 9)',
  'Opcional. Clique no escore que mais se parece com o paciente. O % é a variação de peso sugerida para chegar ao ideal.':
    'Opcional. Haga clic en la condición que más se parezca al paciente. El % es la variación de peso sugerida para llegar al ideal.',
  'ECC {s}': 'CC {s}',
  'crédito: {c}': 'crédito: {c}',
  'Pelo ECC {s}/9, o peso ideal estimado é {kg} kg.':
    'Por la CC {s}/9, el peso ideal estimado es {kg} kg.',
  'Pelo ECC {s}/9, o peso ideal estimado é {kg} kg ({pct}% sobre o peso atual, tabela do Prof. Tavro).':
    'Por la CC {s}/9, el peso ideal estimado es {kg} kg ({pct}% sobre el peso actual, tabla del Prof. Tavro).',
  'Clique em cada ponto do animal (ossos temporais, escápulas, ossos lombares e ossos pélvicos) e escolha a nota da palpação. Compare com a sensação no próprio rosto.':
    'Haga clic en cada punto del animal (huesos temporales, escápulas, huesos lumbares y huesos pélvicos) y elija la nota de la palpación. Compare con la sensación en su propio rostro.',
  'Corte da musculatura sobre a coluna: {nivel}':
    'Corte de la musculatura sobre la columna: {nivel}',
  'Limpar este ponto': 'Borrar este punto',
  'Não avaliado': 'No evaluado',
  'Resultado geral:': 'Resultado general:',
  '(a pior nota entre os pontos avaliados)': '(la peor nota entre los puntos evaluados)',
  'Nota geral registrada antes (sem pontos): {m}.':
    'Nota general registrada antes (sin puntos): {m}.',
  'Calcâneo → ligamento patelar (membro pélvico esquerdo, em estação)':
    'Calcáneo → ligamento rotuliano (miembro pélvico izquierdo, en estación)',
  'Preencha a circunferência torácica e a medida do calcâneo ao ligamento patelar: a porcentagem de gordura aparece aqui na hora.':
    'Complete la circunferencia torácica y la medida del calcáneo al ligamento rotuliano: el porcentaje de grasa aparece aquí al instante.',
  'Preencha a circunferência pélvica e a medida do calcâneo ao ligamento patelar: a porcentagem de gordura aparece aqui na hora.':
    'Complete la circunferencia pélvica y la medida del calcáneo al ligamento rotuliano: el porcentaje de grasa aparece aquí al instante.',
  'Gordura corporal': 'Grasa corporal',
  'Massa magra': 'Masa magra',
  'Peso ideal (20% de gordura)': 'Peso ideal (20% de grasa)',
  Gestante: 'Gestante',
  Lactante: 'Lactante',
  'Obeso(a)': 'Obeso(a)',
  'Castrado(a)': 'Castrado(a)',
  Exótico: 'Exótico',
  Abaixo: 'Por debajo',
  Acima: 'Por encima',
  'circunferência torácica': 'circunferencia torácica',
  'circunferência pélvica': 'circunferencia pélvica',
  'medida calcâneo–patela': 'medida calcáneo–rótula',
  'Informe a medida do calcâneo ao ligamento patelar (cm).':
    'Indique la medida del calcáneo al ligamento rotuliano (cm).',
  'Informe a circunferência pélvica (cm).': 'Indique la circunferencia pélvica (cm).',
  'Para cães, a fórmula depende do sexo. Informe o sexo do paciente.':
    'Para perros, la fórmula depende del sexo. Indique el sexo del paciente.',
  'Informe a circunferência torácica (cm).': 'Indique la circunferencia torácica (cm).',
  'Peso atual deve ser maior que zero.': 'El peso actual debe ser mayor que cero.',
  'Percentual de gordura inválido.': 'Porcentaje de grasa no válido.',
  'Gordura alvo inválida.': 'Grasa objetivo no válida.',
  'Variação de peso sem paciente.': 'Variación de peso sin paciente.',
  'Peso inválido para calcular a variação.': 'Peso no válido para calcular la variación.',
  'Tempo até o peso ideal: paciente sem identificação.':
    'Tiempo hasta el peso ideal: paciente sin identificación.',
  'Tempo até o peso ideal: peso atual inválido.':
    'Tiempo hasta el peso ideal: peso actual no válido.',
  'O resultado ({r}%) está fora do possível. Confira as medidas.':
    'El resultado ({r}%) está fuera de lo posible. Revise las medidas.',
  Avaliação: 'Evaluación',
  avaliação: 'evaluación',
  'Avaliação não encontrada nesta clínica.': 'Evaluación no encontrada en esta clínica.',
};
