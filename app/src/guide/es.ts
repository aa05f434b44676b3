// Spanish of the guided tours, the help entries and the patient-list panels.
export const es: Record<string, string> = {
  // Tours
  '{a} de {b}': '{a} de {b}',
  Pular: 'Omitir',
  Voltar: 'Atrás',
  Próximo: 'Siguiente',
  Entendi: 'Entendido',
  'Bem-vindo(a) ao Zelvana 2.0!': '¡Bienvenido(a) a Zelvana 2.0!',
  'Aqui ficam os pacientes da sua clínica. Em poucos passos você monta a primeira dieta. Vamos lá?':
    'Aquí están los pacientes de su clínica. En pocos pasos arma la primera dieta. ¿Empezamos?',
  'Cadastre o paciente': 'Registre al paciente',
  'Comece por aqui: nome, espécie, raça, data de nascimento e a situação (castrado, gestante, obeso…). O tutor pode ser cadastrado na mesma tela.':
    'Empiece por aquí: nombre, especie, raza, fecha de nacimiento y la situación (castrado, gestante, obeso…). El tutor se puede registrar en la misma pantalla.',
  'Encontre rápido': 'Encuentre rápido',
  'Busque pelo nome do pet ou do tutor. Os pacientes do sistema antigo já estão aqui.':
    'Busque por el nombre de la mascota o del tutor. Los pacientes del sistema anterior ya están aquí.',
  'Menu principal': 'Menú principal',
  'Alimentos e nutracêuticos (consulte e cadastre os da clínica), diretrizes por patologia e os dados da clínica: logo, assinatura e equipe.':
    'Alimentos y nutracéuticos (consulte y registre los de la clínica), directrices por patología y los datos de la clínica: logo, firma y equipo.',
  '1. Registre o peso': '1. Registre el peso',
  'Todo cálculo usa o peso mais recente. Registre também o escore corporal para acompanhar a evolução.':
    'Todo cálculo usa el peso más reciente. Registre también la condición corporal para seguir la evolución.',
  '2. Necessidade energética': '2. Necesidad energética',
  'O programa calcula a NER e a NEM pela situação do paciente. Confira aqui antes de montar a dieta.':
    'El programa calcula la NER y la NEM según la situación del paciente. Revíselas aquí antes de armar la dieta.',
  '3. Monte o cardápio': '3. Arme el menú',
  'Clique em "Novo cardápio" (ou comece de um cardápio modelo) para escolher os alimentos e as quantidades.':
    'Haga clic en "Nuevo menú" (o empiece desde un menú modelo) para elegir los alimentos y las cantidades.',
  '4. Nutracêuticos': '4. Nutracéuticos',
  'Prescreva nutracêuticos com dose por kg ou uma fórmula manipulada única para a farmácia.':
    'Prescriba nutracéuticos con dosis por kg o una fórmula magistral única para la farmacia.',
  'Avaliação e anamnese': 'Evaluación y anamnesis',
  'Registre a avaliação corporal (ECC, músculo e medidas) e a anamnese para comparar as consultas.':
    'Registre la evaluación corporal (CC, músculo y medidas) y la anamnesis para comparar las consultas.',
  '1. Escolha os alimentos': '1. Elija los alimentos',
  'Digite pelo menos 2 letras para buscar na base. A quantidade pode ser em gramas ou em %: em "Quantidade em", escolha % e digite a parte de cada alimento (ex.: carne 32, tubérculo 15); o programa calcula as gramas.':
    'Escriba al menos 2 letras para buscar en la base. La cantidad puede ser en gramos o en %: en "Cantidad en", elija % y escriba la parte de cada alimento (ej.: carne 32, tubérculo 15); el programa calcula los gramos.',
  '2. Meta de energia e exigências': '2. Meta de energía y requerimientos',
  'Defina como calcular a meta de energia, a distribuição calórica e a tabela de exigências (FEDIAF/NRC). O protocolo por doença fica aqui também.':
    'Defina cómo calcular la meta de energía, la distribución calórica y la tabla de requerimientos (FEDIAF/NRC). El protocolo por enfermedad también está aquí.',
  '3. Easy': '3. Easy',
  'O Easy ajusta os alimentos, na mesma proporção, para as calorias baterem com a meta. Os suplementos ficam com a mesma quantidade.':
    'Easy ajusta los alimentos, en la misma proporción, para que las calorías coincidan con la meta. Los suplementos mantienen la misma cantidad.',
  '4. O que está em deficiência': '4. Qué está en deficiencia',
  'O resumo mostra quantos nutrientes estão adequados, abaixo do mínimo (deficiência), acima do máximo ou sem dado.':
    'El resumen muestra cuántos nutrientes están adecuados, por debajo del mínimo (deficiencia), por encima del máximo o sin dato.',
  '5. Separado por grupo': '5. Separado por grupo',
  'As abas separam Geral, Minerais, Vitaminas e Aminoácidos; o número entre parênteses é quantos estão fora da faixa. Marque "Só o que não está adequado" para ver só as deficiências e os excessos.':
    'Las pestañas separan General, Minerales, Vitaminas y Aminoácidos; el número entre paréntesis es cuántos están fuera del rango. Marque "Solo lo que no está adecuado" para ver solo las deficiencias y los excesos.',
  '6. Tabela completa': '6. Tabla completa',
  'No final da página: clique num nutriente para ver quanto falta e os alimentos mais ricos nele, e calcule a suplementação manipulada.':
    'Al final de la página: haga clic en un nutriente para ver cuánto falta y los alimentos más ricos en él, y calcule la suplementación magistral.',
  '7. Imprima para o tutor': '7. Imprima para el tutor',
  'O plano sai com a logo e a assinatura da clínica. Salve em PDF para mandar pelo WhatsApp.':
    'El plan sale con el logo y la firma de la clínica. Guárdelo en PDF para enviarlo por WhatsApp.',
  'Adicione os nutracêuticos': 'Agregue los nutracéuticos',
  'Busque no catálogo: a dose é calculada pelo peso do paciente. Use "Item livre" para manipulados e probióticos.':
    'Busque en el catálogo: la dosis se calcula por el peso del paciente. Use "Ítem libre" para magistrales y probióticos.',
  'Fórmulas manipuladas': 'Fórmulas magistrales',
  'Clique em "Nova fórmula" e, em cada ativo, escolha em "Entra em" a fórmula dele. Na receita, cada fórmula sai como MANIPULADO, separada dos produtos prontos.':
    'Haga clic en "Nueva fórmula" y, en cada activo, elija en "Entra en" su fórmula. En la receta, cada fórmula sale como MAGISTRAL, separada de los productos listos.',
  'Sugestões por patologia': 'Sugerencias por patología',
  'Escolha uma ou mais patologias para ver os nutracêuticos indicados, com a dose para o peso.':
    'Elija una o más patologías para ver los nutracéuticos indicados, con la dosis para el peso.',
  // Card and button texts the tours look for on screen
  Peso: 'Peso',
  'Necessidade energética': 'Necesidad energética',
  Cardápios: 'Menús',
  Prescrições: 'Prescripciones',
  'Avaliações nutricionais': 'Evaluaciones nutricionales',
  'Alimentos do cardápio': 'Alimentos del menú',
  Parâmetros: 'Parámetros',
  Easy: 'Easy',
  Imprimir: 'Imprimir',
  'Nutracêuticos × patologias': 'Nutracéuticos × patologías',
  // Help entries
  Ajuda: 'Ayuda',
  'Como usar esta tela': 'Cómo usar esta pantalla',
  'Guia rápido (PDF)': 'Guía rápida (PDF)',
  'Vídeos de como usar': 'Videos de cómo usar',
  // Patient-list panels
  Aviso: 'Aviso',
  'Fechar aviso': 'Cerrar aviso',
  'Primeiros passos': 'Primeros pasos',
  Esconder: 'Ocultar',
  'Progresso dos primeiros passos': 'Progreso de los primeros pasos',
  '{a} de {b} feitos. Clique num passo para ir direto à tela, com um tour rápido.':
    '{a} de {b} hechos. Haga clic en un paso para ir directo a la pantalla, con un recorrido rápido.',
  '(feito)': '(hecho)',
  'Ver o tour do programa': 'Ver el recorrido del programa',
  'Cadastre o primeiro paciente': 'Registre el primer paciente',
  'Registre o peso do paciente': 'Registre el peso del paciente',
  'Monte o primeiro cardápio': 'Arme el primer menú',
  'Imprima ou salve o plano em PDF para o tutor': 'Imprima o guarde el plan en PDF para el tutor',
  'Coloque a logo e a assinatura da clínica': 'Agregue el logo y la firma de la clínica',
  'Faça uma prescrição de nutracêuticos (opcional)':
    'Haga una prescripción de nutracéuticos (opcional)',
  'Convide outros veterinários ou zootecnistas da clínica (opcional)':
    'Invite a otros veterinarios o zootecnistas de la clínica (opcional)',
  'Marque as suas especialidades em "Minha conta" (opcional)':
    'Marque sus especialidades en "Mi cuenta" (opcional)',
  'Guia rápido: onde está cada função': 'Guía rápida: dónde está cada función',
  'Um PDF curto que mostra onde ficam, no Zelvana 2.0, as funções do sistema antigo: cardápio, meta de energia, Easy, impressão, nutracêuticos e patologias. E os vídeos de como usar, no YouTube.':
    'Un PDF corto que muestra dónde están, en Zelvana 2.0, las funciones del sistema anterior: menú, meta de energía, Easy, impresión, nutracéuticos y patologías. Y los videos de cómo usar, en YouTube.',
  'Baixar o guia (PDF)': 'Descargar la guía (PDF)',
  'Ver os vídeos (YouTube)': 'Ver los videos (YouTube)',
  'Não quero ver mais': 'No quiero verlo más',
};
