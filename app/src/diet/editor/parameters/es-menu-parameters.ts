// Spanish of the menu editor's "Parâmetros" (keys are the Portuguese texts).
export const es: Record<string, string> = {
  Parâmetros: 'Parámetros',
  'Como calcular a meta de energia': 'Cómo calcular la meta de energía',
  'Pela situação do paciente (fórmula específica)':
    'Por la situación del paciente (fórmula específica)',
  'Fator energia × peso (como no sistema antigo)':
    'Factor energía × peso (como en el sistema anterior)',
  'NER × fator': 'NER × factor',
  'Digitar a meta': 'Escribir la meta',
  'Fator energia (kcal)': 'Factor energía (kcal)',
  'Fator (× NER)': 'Factor (× NER)',
  'Meta = fator × peso^{e}.': 'Meta = factor × peso^{e}.',
  'Meta = 70 × peso^0,75 × fator.': 'Meta = 70 × peso^0,75 × factor.',
  'Fator de atividade do cadastro: {f}.': 'Factor de actividad del registro: {f}.',
  'Gato castrado: {a} a {b} (Prof. Tavro).': 'Gato castrado: {a} a {b} (Prof. Tavro).',
  'Gato sem castrar: {a} a {b} (Prof. Tavro).': 'Gato sin castrar: {a} a {b} (Prof. Tavro).',
  'Padrão do antigo: {f}.': 'Estándar del sistema anterior: {f}.',
  'Sugerir fator (tabelas do Prof. Tavro)': 'Sugerir factor (tablas del Prof. Tavro)',
  'Escolha a idade ou a atividade…': 'Elija la edad o la actividad…',
  'Pouca atividade (< 1 h/dia, passeio na coleira): 95':
    'Poca actividad (< 1 h/día, paseo con correa): 95',
  'Atividade moderada, baixo impacto (1–3 h/dia): 110':
    'Actividad moderada, bajo impacto (1–3 h/día): 110',
  'Atividade moderada, alto impacto (1–3 h/dia): 125':
    'Actividad moderada, alto impacto (1–3 h/día): 125',
  'Muita atividade (3–6 h/dia, cães de trabalho): 150 a 175':
    'Mucha actividad (3–6 h/día, perros de trabajo): 150 a 175',
  'Adulto propenso à obesidade: até 90': 'Adulto propenso a la obesidad: hasta 90',
  'Adulto de 1 a 2 anos: 130 (125 a 140)': 'Adulto de 1 a 2 años: 130 (125 a 140)',
  'Adulto de 3 a 7 anos: 110 (95 a 130)': 'Adulto de 3 a 7 años: 110 (95 a 130)',
  'Sênior, mais de 7 anos: 95 (80 a 120)': 'Sénior, más de 7 años: 95 (80 a 120)',
  'Dogue Alemão: 200 (200 a 250)': 'Gran Danés: 200 (200 a 250)',
  'Terra Nova: 105 (80 a 132)': 'Terranova: 105 (80 a 132)',
  'Não castrado: 75 a 100': 'No castrado: 75 a 100',
  'Castrado ou vive em ambiente interno: 52 a 75': 'Castrado o vive en interiores: 52 a 75',
  'Gato ativo: 100': 'Gato activo: 100',
  'Meta de energia (kcal/dia)': 'Meta de energía (kcal/día)',
  'Digite a meta.': 'Escriba la meta.',
  'Calculada pela situação atual do paciente (idade, peso, gestação, lactação).':
    'Calculada por la situación actual del paciente (edad, peso, gestación, lactancia).',
  'Calculada; mude o fator ou o peso para ajustar.':
    'Calculada; cambie el factor o el peso para ajustarla.',
  'O paciente não tem peso registrado, então a meta não é calculada. Registre o peso na ficha do paciente (quadro "Peso" → "Registrar") ou escolha "Digitar a meta".':
    'El paciente no tiene peso registrado, así que la meta no se calcula. Registre el peso en la ficha del paciente (cuadro "Peso" → "Registrar") o elija "Escribir la meta".',
  'Conta da NEM:': 'Cálculo de la NEM:',
  '{s} → {k} kcal/dia (peso {w} kg).': '{s} → {k} kcal/día (peso {w} kg).',
  '{f} × {w} kg^{e} = {k} kcal/dia.': '{f} × {w} kg^{e} = {k} kcal/día.',
  'NER = 70 × {w} kg^0,75 = {n} kcal; × {f} = {k} kcal/dia.':
    'NER = 70 × {w} kg^0,75 = {n} kcal; × {f} = {k} kcal/día.',
  'Peso usado': 'Peso usado',
  Atual: 'Actual',
  'Atual ({w} kg)': 'Actual ({w} kg)',
  'Ideal ({w} kg)': 'Ideal ({w} kg)',
  'Ideal (não informado)': 'Ideal (no informado)',
  'Outro (peso-meta)': 'Otro (peso meta)',
  'Peso-meta (kg)': 'Peso meta (kg)',
  'Só deste cardápio: não muda o peso nem o peso ideal do cadastro.':
    'Solo de este menú: no cambia el peso ni el peso ideal del registro.',
  'Informe o peso-meta (kg).': 'Informe el peso meta (kg).',
  'Calcular pela situação do paciente': 'Calcular por la situación del paciente',
  'Registre o peso do paciente para calcular.': 'Registre el peso del paciente para calcular.',
  'Cálculo recusado: resultado de outro paciente.':
    'Cálculo rechazado: resultado de otro paciente.',
  'Meta de {k} kcal: {s}.': 'Meta de {k} kcal: {s}.',
  'Meta de {k} kcal pela fórmula: {s}. Fica guardada como NER × {f}.':
    'Meta de {k} kcal por la fórmula: {s}. Queda guardada como NER × {f}.',
  'Usar {k} kcal': 'Usar {k} kcal',
  'Distribuição calórica alvo': 'Distribución calórica objetivo',
  Nenhuma: 'Ninguna',
  'Personalizada (eu informo)': 'Personalizada (yo la informo)',
  'Patologia fora da lista': 'Patología fuera de la lista',
  'Da sua especialidade': 'De su especialidad',
  Todas: 'Todas',
  Proteína: 'Proteína',
  Gordura: 'Grasa',
  Carboidrato: 'Carbohidrato',
  '{m} mínimo (%)': '{m} mínimo (%)',
  '{m} máximo (%)': '{m} máximo (%)',
  'até {v}': 'hasta {v}',
  'a partir de {v}': 'desde {v}',
  'Nenhuma escolhida: escolha abaixo para comparar o cardápio.':
    'Ninguna elegida: elija abajo para comparar el menú.',
  'Sugestão pelas doenças do paciente ({n}): {s}':
    'Sugerencia por las enfermedades del paciente ({n}): {s}',
  'Usar a sugestão como alvo': 'Usar la sugerencia como objetivo',
  'Use um valor de 0 a 100.': 'Use un valor de 0 a 100.',
  'O máximo está abaixo do mínimo.': 'El máximo está por debajo del mínimo.',
  'Número de dias': 'Número de días',
  'Para quantos dias é a dieta (sai na impressão).':
    'Para cuántos días es la dieta (sale en la impresión).',
  'Refeições por dia': 'Comidas por día',
  'Fatores de Atwater': 'Factores de Atwater',
  'Padrão (4 / 9 / 4)': 'Estándar (4 / 9 / 4)',
  'Modificado (NRC: 3,5 / 8,5 / 3,5)': 'Modificado (NRC: 3,5 / 8,5 / 3,5)',
  'Padrão para todos: 4 / 9 / 4. O modificado só se você escolher.':
    'Estándar para todos: 4 / 9 / 4. El modificado solo si usted lo elige.',
  'Cálculo da água': 'Cálculo del agua',
  'Pelo peso (ml por kg)': 'Por el peso (ml por kg)',
  'Pelas calorias da dieta (ml por kcal)': 'Por las calorías de la dieta (ml por kcal)',
  'Fator hídrico (ml por kg por dia)': 'Factor hídrico (ml por kg por día)',
  'Sistema antigo: peso × 60 a 70 ml. Padrão {v} ml/kg.':
    'Sistema anterior: peso × 60 a 70 ml. Estándar {v} ml/kg.',
  'ml de água por kcal da dieta': 'ml de agua por kcal de la dieta',
  'Mais indicado para diluição urinária.': 'Más indicado para la dilución urinaria.',
  'Exigências nutricionais': 'Exigencias nutricionales',
  'Nenhuma tabela para esta espécie': 'Ninguna tabla para esta especie',
  'Vêm do cadastro do paciente (espécie e fase de vida). Para mudar, edite o paciente.':
    'Vienen del registro del paciente (especie y etapa de vida). Para cambiarlas, edite el paciente.',
  'Orientações ao tutor': 'Orientaciones al tutor',
  'Modo de preparo, como dividir as refeições, cuidados…':
    'Modo de preparación, cómo dividir las comidas, cuidados…',
  'Inserir orientação salva': 'Insertar orientación guardada',
  '+ Inserir orientação salva…': '+ Insertar orientación guardada…',
  'Dica: em Clínica → "Orientações salvas", deixe prontos os textos que você sempre usa.':
    'Consejo: en Clínica → "Orientaciones guardadas", deje listos los textos que siempre usa.',
};
