import { mark } from '../lib/translate';

/** Help texts of fields, keyed by the field's Portuguese label; translated when shown. */
export const HELP_TIPS: Record<string, string> = {
  'Nascimento ou idade': mark(
    'Digite a data (10/05/2018), só mês e ano (05/2018), só o ano (2018) ou a idade (8 anos e 4 meses). Sem a data exata, o sistema usa uma data aproximada.',
  ),
  'Fase de vida': mark(
    'Preenchida pela idade. Filhote usa as fórmulas de crescimento; adulto, as de manutenção. Pode trocar se precisar.',
  ),
  'Condição especial': mark(
    'Muda a fórmula da necessidade energética: castrado, obeso (calcula pelo peso ideal), gestante e lactante (só fêmeas adultas) e exótico (gatos).',
  ),
  'Peso atual (kg)': mark('Peso de hoje. Entra no histórico de peso do paciente.'),
  'ECC (1 a 9)': mark(
    'Escore de condição corporal, de 1 (caquético) a 9 (obeso grave). 4 e 5 são o ideal. Ajuda a sugerir o peso ideal.',
  ),
  'ECC (1–9)': mark(
    'Escore de condição corporal, de 1 (caquético) a 9 (obeso grave). 4 e 5 são o ideal.',
  ),
  'Fator de atividade': mark(
    'Multiplica o peso metabólico na NEM do adulto (ex.: 95 para cão de atividade normal). Vem das tabelas FEDIAF; deixe em branco para usar o padrão.',
  ),
  Porte: mark(
    'Porte da raça (pequeno a gigante). Usado nas tabelas de crescimento dos filhotes de cães.',
  ),
  'Meta de energia (kcal/dia)': mark(
    'Quantas kcal o cardápio deve fornecer por dia. Já vem com a NEM do paciente; pode ajustar à mão.',
  ),
  'Simular outro fator energia': mark(
    'Só para comparar: mostra a NEM com outro fator sem mudar o cadastro do paciente.',
  ),
  'Peso usado': mark(
    'Peso que entra no cálculo da energia: o atual ou o ideal (para obesos, o ideal).',
  ),
  'Número de dias': mark(
    'Para quantos dias é a dieta. Sai na impressão (lista de compras com o total de cada alimento).',
  ),
  'Refeições por dia': mark('Divide a porção diária nesse número de refeições na impressão.'),
  'Fatores de Atwater': mark(
    'Calorias por grama de proteína, carboidrato e gordura. Modificado (NRC): 3,5 / 3,5 / 8,5, para rações e dietas caseiras. Padrão: 4 / 4 / 9.',
  ),
  'Fator hídrico (ml por kg por dia)': mark(
    'Água por kg de peso por dia, para estimar a necessidade hídrica do paciente.',
  ),
  'Distribuição calórica alvo': mark(
    'Faixas de proteína, carboidrato e gordura (% das calorias) para a patologia. O cardápio mostra se está dentro.',
  ),
  'Exigências nutricionais': mark(
    'Tabela de mínimos e máximos (NRC, FEDIAF, AAFCO…) usada na avaliação dos nutrientes do cardápio.',
  ),
  'Meta em % do mínimo': mark(
    'Quanto do mínimo da exigência você quer atingir com o ajuste (100% = exatamente o mínimo).',
  ),
  'Alimento para ajustar': mark(
    'Alimento do cardápio cuja quantidade será aumentada para corrigir o nutriente escolhido.',
  ),
  'Dose mínima por kg': mark(
    'Dose por kg de peso. A prescrição calcula a quantidade multiplicando pelo peso do paciente.',
  ),
  'Dose máxima por kg': mark('Dose máxima por kg de peso. Acima disso a prescrição avisa.'),
  'Peso usado na dose': mark('Peso que multiplica a dose por kg: o atual ou o ideal.'),
  'Semana de gestação': mark(
    'Na cadela, a partir da 5ª semana a energia aumenta (26 kcal × peso por dia a mais).',
  ),
  'Semana de lactação': mark(
    'A produção de leite muda ao longo das semanas; entra na fórmula da lactação.',
  ),
  'Nº de filhotes': mark('Quantidade de filhotes mamando; entra na fórmula da lactação.'),
};
