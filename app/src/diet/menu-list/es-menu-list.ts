// Spanish of the patient page's "Cardápios" card and its template picker.
export const es: Record<string, string> = {
  Alimento: 'Alimento',
  Alimentos: 'Alimentos',
  'Atualizado em': 'Actualizado el',
  Cardápio: 'Menú',
  'Cardápio {n}': 'Menú {n}',
  Cardápios: 'Menús',
  'Começar de um cardápio modelo': 'Empezar desde un menú plantilla',
  'Criar a partir do modelo': 'Crear a partir de la plantilla',
  'Criar com o produto': 'Crear con el producto',
  'Cálculo recusado: resultado de outro paciente.':
    'Cálculo rechazado: resultado de otro paciente.',
  'Escolha um modelo ou produto para ver os alimentos.':
    'Elija una plantilla o un producto para ver los alimentos.',
  Excluir: 'Eliminar',
  'Excluir modelo': 'Eliminar plantilla',
  'Excluir o modelo "{name}"? Os cardápios já criados a partir dele não mudam.':
    '¿Eliminar la plantilla "{name}"? Los menús ya creados a partir de ella no cambian.',
  'Excluir o modelo "{name}" do Zelvana? Ele some para TODAS as clínicas. Os cardápios já criados a partir dele não mudam.':
    '¿Eliminar la plantilla "{name}" de Zelvana? Desaparece para TODAS las clínicas. Los menús ya creados a partir de ella no cambian.',
  Fechar: 'Cerrar',
  Gramas: 'Gramos',
  Meta: 'Meta',
  'Modelos da clínica': 'Plantillas de la clínica',
  'Modelos do Zelvana': 'Plantillas de Zelvana',
  'Nenhum cardápio ainda.': 'Todavía no hay menús.',
  'Nenhum cardápio ainda. Clique em "Novo cardápio" ou comece de um modelo.':
    'Todavía no hay menús. Haga clic en "Nuevo menú" o empiece desde una plantilla.',
  'Nenhum modelo ainda. No editor de um cardápio, "Salvar como modelo" guarda a receita para qualquer paciente.':
    'Todavía no hay plantillas. En el editor de un menú, "Guardar como plantilla" guarda la receta para cualquier paciente.',
  'Novo cardápio': 'Nuevo menú',
  'O paciente não tem peso registrado: um cardápio novo começa sem meta de energia. Registre o peso para a meta ser calculada.':
    'El paciente no tiene peso registrado: un menú nuevo empieza sin meta de energía. Registre el peso para que se calcule la meta.',
  'O paciente não tem peso registrado, então o cardápio foi criado sem meta de energia. Registre o peso na ficha do paciente e a meta é calculada no cardápio.':
    'El paciente no tiene peso registrado, así que el menú se creó sin meta de energía. Registre el peso en la ficha del paciente y la meta se calcula en el menú.',
  'Produtos comerciais da clínica': 'Productos comerciales de la clínica',
  'Sem alimentos.': 'Sin alimentos.',
  '{k} kcal': '{k} kcal',
};
