// Spanish of the shared widgets.
export const es: Record<string, string> = {
  'Carregando…': 'Cargando…',
  Ajuda: 'Ayuda',
  Confirmar: 'Confirmar',
  Cancelar: 'Cancelar',
  OK: 'Aceptar',
  'Há alterações não salvas nesta tela. Deseja salvar antes de sair?':
    'Hay cambios sin guardar en esta pantalla. ¿Desea guardar antes de salir?',
  'Continuar editando': 'Seguir editando',
  'Sair sem salvar': 'Salir sin guardar',
  'Salvar e sair': 'Guardar y salir',
  'Algo deu errado nesta tela.': 'Algo salió mal en esta pantalla.',
  'O erro já foi enviado para a equipe do Zelvana. Seus dados estão salvos.':
    'El error ya fue enviado al equipo de Zelvana. Sus datos están guardados.',
  Recarregar: 'Recargar',
  'Digite a data (10/05/2018), só mês e ano (05/2018), só o ano (2018) ou a idade (8 anos e 4 meses). Sem a data exata, o sistema usa uma data aproximada.':
    'Escriba la fecha (10/05/2018), solo mes y año (05/2018), solo el año (2018) o la edad (8 años y 4 meses). Sin la fecha exacta, el sistema usa una fecha aproximada.',
  'Preenchida pela idade. Filhote usa as fórmulas de crescimento; adulto, as de manutenção. Pode trocar se precisar.':
    'Se completa por la edad. Cachorro usa las fórmulas de crecimiento; adulto, las de mantenimiento. Puede cambiarla si hace falta.',
  'Muda a fórmula da necessidade energética: castrado, obeso (calcula pelo peso ideal), gestante e lactante (só fêmeas adultas) e exótico (gatos).':
    'Cambia la fórmula del requerimiento energético: castrado, obeso (calcula por el peso ideal), gestante y lactante (solo hembras adultas) y exótico (gatos).',
  'Peso de hoje. Entra no histórico de peso do paciente.':
    'Peso de hoy. Entra en el historial de peso del paciente.',
  'Escore de condição corporal, de 1 (caquético) a 9 (obeso grave). 4 e 5 são o ideal. Ajuda a sugerir o peso ideal.':
    'Condición corporal, de 1 (caquéctico) a 9 (obeso grave). 4 y 5 son lo ideal. Ayuda a sugerir el peso ideal.',
  'Escore de condição corporal, de 1 (caquético) a 9 (obeso grave). 4 e 5 são o ideal.':
    'Condición corporal, de 1 (caquéctico) a 9 (obeso grave). 4 y 5 son lo ideal.',
  'Multiplica o peso metabólico na NEM do adulto (ex.: 95 para cão de atividade normal). Vem das tabelas FEDIAF; deixe em branco para usar o padrão.':
    'Multiplica el peso metabólico en el requerimiento de mantenimiento del adulto (ej.: 95 para perro de actividad normal). Viene de las tablas FEDIAF; déjelo en blanco para usar el valor por defecto.',
  'Porte da raça (pequeno a gigante). Usado nas tabelas de crescimento dos filhotes de cães.':
    'Tamaño de la raza (pequeño a gigante). Se usa en las tablas de crecimiento de los cachorros de perro.',
  'Quantas kcal o cardápio deve fornecer por dia. Já vem com a NEM do paciente; pode ajustar à mão.':
    'Cuántas kcal debe aportar el menú por día. Viene con el requerimiento del paciente; puede ajustarlo a mano.',
  'Só para comparar: mostra a NEM com outro fator sem mudar o cadastro do paciente.':
    'Solo para comparar: muestra el requerimiento con otro factor sin cambiar la ficha del paciente.',
  'Peso que entra no cálculo da energia: o atual ou o ideal (para obesos, o ideal).':
    'Peso que entra en el cálculo de la energía: el actual o el ideal (para obesos, el ideal).',
  'Para quantos dias é a dieta. Sai na impressão (lista de compras com o total de cada alimento).':
    'Para cuántos días es la dieta. Sale en la impresión (lista de compras con el total de cada alimento).',
  'Divide a porção diária nesse número de refeições na impressão.':
    'Divide la porción diaria en ese número de comidas en la impresión.',
  'Calorias por grama de proteína, carboidrato e gordura. Modificado (NRC): 3,5 / 3,5 / 8,5, para rações e dietas caseiras. Padrão: 4 / 4 / 9.':
    'Calorías por gramo de proteína, carbohidrato y grasa. Modificado (NRC): 3,5 / 3,5 / 8,5, para alimentos balanceados y dietas caseras. Estándar: 4 / 4 / 9.',
  'Água por kg de peso por dia, para estimar a necessidade hídrica do paciente.':
    'Agua por kg de peso por día, para estimar el requerimiento hídrico del paciente.',
  'Faixas de proteína, carboidrato e gordura (% das calorias) para a patologia. O cardápio mostra se está dentro.':
    'Rangos de proteína, carbohidrato y grasa (% de las calorías) para la patología. El menú muestra si está dentro.',
  'Tabela de mínimos e máximos (NRC, FEDIAF, AAFCO…) usada na avaliação dos nutrientes do cardápio.':
    'Tabla de mínimos y máximos (NRC, FEDIAF, AAFCO…) usada en la evaluación de los nutrientes del menú.',
  'Quanto do mínimo da exigência você quer atingir com o ajuste (100% = exatamente o mínimo).':
    'Cuánto del mínimo de la exigencia quiere alcanzar con el ajuste (100% = exactamente el mínimo).',
  'Alimento do cardápio cuja quantidade será aumentada para corrigir o nutriente escolhido.':
    'Alimento del menú cuya cantidad se aumentará para corregir el nutriente elegido.',
  'Dose por kg de peso. A prescrição calcula a quantidade multiplicando pelo peso do paciente.':
    'Dosis por kg de peso. La receta calcula la cantidad multiplicando por el peso del paciente.',
  'Dose máxima por kg de peso. Acima disso a prescrição avisa.':
    'Dosis máxima por kg de peso. Por encima de eso la receta avisa.',
  'Peso que multiplica a dose por kg: o atual ou o ideal.':
    'Peso que multiplica la dosis por kg: el actual o el ideal.',
  'Na cadela, a partir da 5ª semana a energia aumenta (26 kcal × peso por dia a mais).':
    'En la perra, a partir de la 5.ª semana la energía aumenta (26 kcal × peso por día adicionales).',
  'A produção de leite muda ao longo das semanas; entra na fórmula da lactação.':
    'La producción de leche cambia a lo largo de las semanas; entra en la fórmula de la lactancia.',
  'Quantidade de filhotes mamando; entra na fórmula da lactação.':
    'Cantidad de cachorros mamando; entra en la fórmula de la lactancia.',
};
