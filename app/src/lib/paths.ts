import { mark } from './translate';

/** The subsystem a page belongs to; each area's screens load as one chunk. */
export type Area = 'records' | 'diet' | 'prescriptions' | 'tutor' | 'account' | 'catalogue';

export interface PageRoute {
  /** Router pattern, e.g. "/pacientes/:id/cardapios/:menuId". */
  pattern: string;
  /** Portuguese title (translated when shown). */
  title: string;
  area: Area;
  /** The address with the parameters filled in, in the order they appear. */
  href: (...params: string[]) => string;
}

function page(pattern: string, title: string, area: Area): PageRoute {
  return {
    pattern,
    title,
    area,
    href: (...params) => {
      let i = 0;
      return pattern.replace(/:[A-Za-z]+/g, () => encodeURIComponent(params[i++] ?? ''));
    },
  };
}

/** Every page of the clinic application. Screens link with paths.x.y.href(...). */
export const paths = {
  patients: {
    list: page('/pacientes', mark('Pacientes'), 'records'),
    new: page('/pacientes/novo', mark('Novo paciente'), 'records'),
    edit: page('/pacientes/:id/editar', mark('Editar paciente'), 'records'),
    import: page('/pacientes/importar', mark('Importar pacientes'), 'records'),
    record: page('/pacientes/:id', mark('Paciente'), 'records'),
    menu: page('/pacientes/:id/cardapios/:menuId', mark('Cardápio'), 'diet'),
    menuPrint: page(
      '/pacientes/:id/cardapios/:menuId/imprimir',
      mark('Impressão do cardápio'),
      'diet',
    ),
    plan: page('/pacientes/:id/planos/:planId', mark('Plano alimentar'), 'diet'),
    planPrint: page(
      '/pacientes/:id/planos/:planId/imprimir',
      mark('Impressão do plano alimentar'),
      'diet',
    ),
    anamnesisNew: page('/pacientes/:id/anamneses/nova', mark('Nova anamnese'), 'records'),
    anamnesis: page('/pacientes/:id/anamneses/:anamnesisId', mark('Anamnese'), 'records'),
    anamnesisCompare: page(
      '/pacientes/:id/anamneses/comparar/:antes/:depois',
      mark('Comparação de anamneses'),
      'records',
    ),
    anamnesisPrint: page(
      '/pacientes/:id/anamneses/:anamnesisId/imprimir',
      mark('Impressão da anamnese'),
      'records',
    ),
    assessmentNew: page(
      '/pacientes/:id/avaliacoes/nova',
      mark('Nova avaliação corporal'),
      'records',
    ),
    assessment: page(
      '/pacientes/:id/avaliacoes/:assessmentId',
      mark('Avaliação corporal'),
      'records',
    ),
    prescription: page('/pacientes/:id/prescricoes/:rxId', mark('Prescrição'), 'prescriptions'),
    prescriptionPrint: page(
      '/pacientes/:id/prescricoes/:rxId/imprimir',
      mark('Impressão da prescrição'),
      'prescriptions',
    ),
    prescriptionsPrint: page(
      '/pacientes/:id/prescricoes/imprimir-varias',
      mark('Impressão de prescrições'),
      'prescriptions',
    ),
    examRequest: page('/pacientes/:id/pedidos-exames/:reqId', mark('Pedido de exames'), 'records'),
    examRequestPrint: page(
      '/pacientes/:id/pedidos-exames/:reqId/imprimir',
      mark('Impressão do pedido de exames'),
      'records',
    ),
    examEvolutionPrint: page(
      '/pacientes/:id/exames-evolucao/imprimir',
      mark('Impressão da evolução dos exames'),
      'records',
    ),
    document: page('/pacientes/:id/documentos/:docId', mark('Documento'), 'records'),
    documentPrint: page(
      '/pacientes/:id/documentos/:docId/imprimir',
      mark('Impressão do documento'),
      'records',
    ),
    evolutionReport: page(
      '/pacientes/:id/relatorio-evolucao',
      mark('Relatório de evolução'),
      'records',
    ),
  },
  tutors: {
    list: page('/tutores', mark('Tutores'), 'records'),
    new: page('/tutores/novo', mark('Novo tutor'), 'records'),
    record: page('/tutores/:id', mark('Tutor'), 'records'),
  },
  agenda: page('/agenda', mark('Agenda'), 'records'),
  followups: page('/retornos', mark('Retornos'), 'records'),
  tutorApp: page('/app-tutor', mark('App do tutor'), 'tutor'),
  foods: {
    list: page('/alimentos', mark('Alimentos'), 'catalogue'),
    new: page('/alimentos/novo', mark('Novo alimento'), 'catalogue'),
    record: page('/alimentos/:id', mark('Alimento'), 'catalogue'),
    edit: page('/alimentos/:id/editar', mark('Editar alimento'), 'catalogue'),
    import: page('/alimentos/importar', mark('Importar alimentos'), 'catalogue'),
    submissions: page('/alimentos/envios', mark('Envios de produtos'), 'catalogue'),
    submission: page('/alimentos/envios/:id', mark('Envio de produto'), 'catalogue'),
  },
  nutraceuticals: {
    list: page('/nutraceuticos', mark('Nutracêuticos'), 'prescriptions'),
    new: page('/nutraceuticos/novo', mark('Novo nutracêutico'), 'prescriptions'),
    record: page('/nutraceuticos/:id', mark('Nutracêutico'), 'prescriptions'),
    edit: page('/nutraceuticos/:id/editar', mark('Editar nutracêutico'), 'prescriptions'),
  },
  medications: page('/medicamentos', mark('Medicamentos'), 'prescriptions'),
  guidelines: page('/diretrizes', mark('Diretrizes'), 'prescriptions'),
  clinic: page('/clinica', mark('Clínica'), 'account'),
  account: page('/conta', mark('Minha conta'), 'account'),
} as const;

/** Where an unknown address goes (replacing the history entry). */
export const HOME = paths.patients.list.pattern;

function flatten(node: unknown): PageRoute[] {
  if (node && typeof node === 'object' && 'pattern' in node) return [node as PageRoute];
  return Object.values(node as Record<string, unknown>).flatMap(flatten);
}

/** Every page route, for the router. */
export const PAGE_ROUTES: PageRoute[] = flatten(paths);
