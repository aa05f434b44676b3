// The guided tours: which page has which tour, their steps (as data) and the
// rules for finding their targets, starting them and placing the tip card.
// Screens that host a target which is neither a card heading nor a button
// carry the `data-tour` attribute named here.
import { mark } from '../lib/translate';

export type TourCode = 'pacientes' | 'paciente' | 'cardapio' | 'prescricao';

export type Target =
  /** Any element matching the selector. */
  | { kind: 'selector'; selector: string }
  /** The card heading whose text starts with these words (any case). */
  | { kind: 'card'; text: string }
  /** The first button or button-like link whose text starts with these words. */
  | { kind: 'button'; text: string };

export interface TourStep {
  target: Target;
  title: string;
  body: string;
}

export interface Tour {
  code: TourCode;
  /** Raised when the tour changes enough to be shown again to those who saw it. */
  version: number;
  steps: TourStep[];
}

const card = (text: string): Target => ({ kind: 'card', text });
const button = (text: string): Target => ({ kind: 'button', text });
const selector = (s: string): Target => ({ kind: 'selector', selector: s });

/** Markers a screen puts on the elements the tours point at. */
export const TOUR_MARKERS = {
  search: '[data-tour="busca"]',
  evaluationSummary: '[data-tour="resumo-avaliacao"]',
  evaluationTabs: '[data-tour="abas-avaliacao"]',
  nutrientTable: '[data-tour="tabela-nutrientes"]',
  itemSearch: '[data-tour="busca-item"]',
} as const;

export const TOURS: Record<TourCode, Tour> = {
  pacientes: {
    code: 'pacientes',
    version: 1,
    steps: [
      {
        target: selector('main h1'),
        title: mark('Bem-vindo(a) ao Zelvana 2.0!'),
        body: mark(
          'Aqui ficam os pacientes da sua clínica. Em poucos passos você monta a primeira dieta. Vamos lá?',
        ),
      },
      {
        target: button('Novo paciente'),
        title: mark('Cadastre o paciente'),
        body: mark(
          'Comece por aqui: nome, espécie, raça, data de nascimento e a situação (castrado, gestante, obeso…). O tutor pode ser cadastrado na mesma tela.',
        ),
      },
      {
        target: selector(`${TOUR_MARKERS.search}, main input[type="search"]`),
        title: mark('Encontre rápido'),
        body: mark(
          'Busque pelo nome do pet ou do tutor. Os pacientes do sistema antigo já estão aqui.',
        ),
      },
      {
        target: selector('nav.nav:not(.nav-help)'),
        title: mark('Menu principal'),
        body: mark(
          'Alimentos e nutracêuticos (consulte e cadastre os da clínica), diretrizes por patologia e os dados da clínica: logo, assinatura e equipe.',
        ),
      },
    ],
  },
  paciente: {
    code: 'paciente',
    version: 1,
    steps: [
      {
        target: card('Peso'),
        title: mark('1. Registre o peso'),
        body: mark(
          'Todo cálculo usa o peso mais recente. Registre também o escore corporal para acompanhar a evolução.',
        ),
      },
      {
        target: card('Necessidade energética'),
        title: mark('2. Necessidade energética'),
        body: mark(
          'O programa calcula a NER e a NEM pela situação do paciente. Confira aqui antes de montar a dieta.',
        ),
      },
      {
        target: card('Cardápios'),
        title: mark('3. Monte o cardápio'),
        body: mark(
          'Clique em "Novo cardápio" (ou comece de um cardápio modelo) para escolher os alimentos e as quantidades.',
        ),
      },
      {
        target: card('Prescrições'),
        title: mark('4. Nutracêuticos'),
        body: mark(
          'Prescreva nutracêuticos com dose por kg ou uma fórmula manipulada única para a farmácia.',
        ),
      },
      {
        target: card('Avaliações nutricionais'),
        title: mark('Avaliação e anamnese'),
        body: mark(
          'Registre a avaliação corporal (ECC, músculo e medidas) e a anamnese para comparar as consultas.',
        ),
      },
    ],
  },
  cardapio: {
    code: 'cardapio',
    version: 2,
    steps: [
      {
        target: card('Alimentos do cardápio'),
        title: mark('1. Escolha os alimentos'),
        body: mark(
          'Digite pelo menos 2 letras para buscar na base. A quantidade pode ser em gramas ou em %: em "Quantidade em", escolha % e digite a parte de cada alimento (ex.: carne 32, tubérculo 15); o programa calcula as gramas.',
        ),
      },
      {
        target: card('Parâmetros'),
        title: mark('2. Meta de energia e exigências'),
        body: mark(
          'Defina como calcular a meta de energia, a distribuição calórica e a tabela de exigências (FEDIAF/NRC). O protocolo por doença fica aqui também.',
        ),
      },
      {
        target: button('Easy'),
        title: mark('3. Easy'),
        body: mark(
          'O Easy ajusta os alimentos, na mesma proporção, para as calorias baterem com a meta. Os suplementos ficam com a mesma quantidade.',
        ),
      },
      {
        target: selector(TOUR_MARKERS.evaluationSummary),
        title: mark('4. O que está em deficiência'),
        body: mark(
          'O resumo mostra quantos nutrientes estão adequados, abaixo do mínimo (deficiência), acima do máximo ou sem dado.',
        ),
      },
      {
        target: selector(TOUR_MARKERS.evaluationTabs),
        title: mark('5. Separado por grupo'),
        body: mark(
          'As abas separam Geral, Minerais, Vitaminas e Aminoácidos; o número entre parênteses é quantos estão fora da faixa. Marque "Só o que não está adequado" para ver só as deficiências e os excessos.',
        ),
      },
      {
        target: selector(TOUR_MARKERS.nutrientTable),
        title: mark('6. Tabela completa'),
        body: mark(
          'No final da página: clique num nutriente para ver quanto falta e os alimentos mais ricos nele, e calcule a suplementação manipulada.',
        ),
      },
      {
        target: button('Imprimir'),
        title: mark('7. Imprima para o tutor'),
        body: mark(
          'O plano sai com a logo e a assinatura da clínica. Salve em PDF para mandar pelo WhatsApp.',
        ),
      },
    ],
  },
  prescricao: {
    code: 'prescricao',
    version: 1,
    steps: [
      {
        target: selector(TOUR_MARKERS.itemSearch),
        title: mark('Adicione os nutracêuticos'),
        body: mark(
          'Busque no catálogo: a dose é calculada pelo peso do paciente. Use "Item livre" para manipulados e probióticos.',
        ),
      },
      {
        target: card('Fórmulas manipuladas'),
        title: mark('Fórmulas manipuladas'),
        body: mark(
          'Clique em "Nova fórmula" e, em cada ativo, escolha em "Entra em" a fórmula dele. Na receita, cada fórmula sai como MANIPULADO, separada dos produtos prontos.',
        ),
      },
      {
        target: card('Nutracêuticos × patologias'),
        title: mark('Sugestões por patologia'),
        body: mark(
          'Escolha uma ou mais patologias para ver os nutracêuticos indicados, com a dose para o peso.',
        ),
      },
    ],
  },
};

export const isTourCode = (code: string): code is TourCode => code in TOURS;

/** The key a finished tour is stored under: the code, with "_v{n}" from version 2 on. */
export function tourKey(code: TourCode): string {
  const { version } = TOURS[code];
  return version > 1 ? `${code}_v${version}` : code;
}

// ---- finding targets ----

/** Shown on screen: connected, not hidden by style, with a box of some size. */
export function isDisplayed(el: Element): boolean {
  if (!el.isConnected) return false;
  const view = el.ownerDocument.defaultView;
  for (let node: Element | null = el; node; node = node.parentElement) {
    const style = view?.getComputedStyle(node);
    if (style && (style.display === 'none' || style.visibility === 'hidden')) return false;
  }
  const box = el.getBoundingClientRect();
  return box.width > 0 && box.height > 0;
}

const startsWith = (el: Element, words: string) =>
  (el.textContent ?? '')
    .replace(/\s+/g, ' ')
    .trim()
    .toLocaleLowerCase('pt-BR')
    .startsWith(words.toLocaleLowerCase('pt-BR'));

/** The displayed element a step points at, or null. Texts are looked for as shown (translated). */
export function findTarget(
  target: Target,
  root: ParentNode,
  translate: (s: string) => string,
): Element | null {
  let candidates: Element[];
  if (target.kind === 'selector') {
    candidates = [...root.querySelectorAll(target.selector)];
  } else if (target.kind === 'card') {
    const words = translate(target.text);
    candidates = [...root.querySelectorAll('.card h2, .card h3')].filter((h) =>
      startsWith(h, words),
    );
  } else {
    const words = translate(target.text);
    candidates = [...root.querySelectorAll('button, a.btn, [role="button"]')].filter((b) =>
      startsWith(b, words),
    );
  }
  return candidates.find(isDisplayed) ?? null;
}

/** The steps whose targets are on screen now, in tour order. */
export function displayedSteps(
  tour: Tour,
  root: ParentNode,
  translate: (s: string) => string,
): TourStep[] {
  return tour.steps.filter((s) => findTarget(s.target, root, translate) !== null);
}

// ---- starting ----

/** The fewest displayed steps for an automatic start: 70% of the tour, rounded up. */
export function minimumStepsForAutoStart(total: number): number {
  // Integer arithmetic: 0.7 * 10 is 7.000000000000001 in floating point.
  return Math.ceil((total * 7) / 10 - 1e-9);
}

export interface AutoStartInput {
  tour: Tour;
  /** The onboarding record, or null while it is not loaded (or could not be). */
  record: { tours?: Record<string, true>; dismissed?: boolean } | null;
  /** The "zv-sem-tour" key of this computer. */
  toursOff: boolean;
  /** The page is driven by an automation tool. */
  automated: boolean;
  displayed: number;
}

/** Whether a tour starts by itself on its page. */
export function shouldAutoStart(input: AutoStartInput): boolean {
  const { tour, record } = input;
  if (!record || input.toursOff || input.automated) return false;
  if (record.tours?.[tourKey(tour.code)]) return false;
  if (record.dismissed && tour.version <= 1) return false;
  return input.displayed > 0 && input.displayed >= minimumStepsForAutoStart(tour.steps.length);
}

// ---- placing the card ----

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

/** The spotlight: the target's box grown by 6 pixels on each side. */
export function spotlightBox(target: Box): Box {
  return {
    top: target.top - 6,
    left: target.left - 6,
    width: target.width + 12,
    height: target.height + 12,
  };
}

export const CARD_GAP = 12;

/**
 * Where the tip card goes: below the target when its bottom plus 190 pixels
 * fits in the window, else above it (never closer than 12 pixels to the top);
 * its left edge at the target's, kept 12 pixels inside the window. Without a
 * target: centred.
 */
export function placeCard(
  target: Box | null,
  viewport: { width: number; height: number },
  cardHeight: number,
): { top: number; left: number; width: number } {
  const width = Math.max(0, Math.min(340, viewport.width - 24));
  if (!target) {
    return {
      width,
      left: Math.max(12, (viewport.width - width) / 2),
      top: Math.max(12, (viewport.height - cardHeight) / 2),
    };
  }
  const bottom = target.top + target.height;
  const top =
    bottom + 190 <= viewport.height
      ? bottom + CARD_GAP
      : Math.max(12, target.top - CARD_GAP - cardHeight);
  const left = Math.min(Math.max(12, target.left), Math.max(12, viewport.width - 12 - width));
  return { top, left, width };
}
