import { afterEach, describe, expect, it } from 'vitest';
import {
  displayedSteps,
  findTarget,
  minimumStepsForAutoStart,
  placeCard,
  shouldAutoStart,
  spotlightBox,
  tourKey,
  TOURS,
  type AutoStartInput,
} from './tours';

const same = (s: string) => s;

describe('the 70% rule for an automatic start', () => {
  it.each([
    [4, 3],
    [5, 4],
    [7, 5],
    [3, 3],
    [10, 7],
    [1, 1],
  ])('a tour of %i steps needs %i on screen', (total, needed) => {
    expect(minimumStepsForAutoStart(total)).toBe(needed);
  });
});

describe('stored keys', () => {
  it('the menu tour, in its second version, is stored under a new key; the others under their code', () => {
    expect(tourKey('cardapio')).toBe('cardapio_v2');
    expect(tourKey('pacientes')).toBe('pacientes');
    expect(tourKey('paciente')).toBe('paciente');
    expect(tourKey('prescricao')).toBe('prescricao');
  });
});

describe('which tours start by themselves', () => {
  const base = (over: Partial<AutoStartInput>): AutoStartInput => ({
    tour: TOURS.pacientes,
    record: {},
    toursOff: false,
    automated: false,
    displayed: 4,
    ...over,
  });
  it.each<[string, Partial<AutoStartInput>, boolean]>([
    ['a fresh user with every target', {}, true],
    ['3 of 4 targets (75%)', { displayed: 3 }, true],
    ['2 of 4 targets (50%)', { displayed: 2 }, false],
    ['the record not loaded yet', { record: null }, false],
    ['the tour already done', { record: { tours: { pacientes: true } } }, false],
    ['another tour done', { record: { tours: { paciente: true } } }, true],
    ['first steps dismissed', { record: { dismissed: true } }, false],
    ['tours off on this computer', { toursOff: true }, false],
    ['driven by an automation tool', { automated: true }, false],
    [
      'the menu tour done in its first version',
      { tour: TOURS.cardapio, displayed: 7, record: { tours: { cardapio: true } } },
      true,
    ],
    [
      'the menu tour done in its second version',
      { tour: TOURS.cardapio, displayed: 7, record: { tours: { cardapio_v2: true } } },
      false,
    ],
    [
      'the menu tour (version 2) after first steps were dismissed',
      { tour: TOURS.cardapio, displayed: 5, record: { dismissed: true } },
      true,
    ],
    ['the menu tour with 4 of 7 targets', { tour: TOURS.cardapio, displayed: 4 }, false],
  ])('%s → %s', (_, over, expected) => {
    expect(shouldAutoStart(base(over))).toBe(expected);
  });
});

describe('placing the tip card', () => {
  const view = { width: 1280, height: 800 };
  it('goes below a target when its bottom plus 190 fits, at the target left', () => {
    const place = placeCard({ top: 100, left: 300, width: 200, height: 40 }, view, 160);
    expect(place).toEqual({ top: 152, left: 300, width: 340 });
  });
  it('goes above when it would not fit below, never closer than 12 to the top', () => {
    const low = placeCard({ top: 600, left: 300, width: 200, height: 40 }, view, 160);
    expect(low.top).toBe(600 - 12 - 160);
    // bottom + 190 = 800 still fits exactly.
    expect(placeCard({ top: 570, left: 0, width: 10, height: 40 }, view, 160).top).toBe(622);
    const tall = placeCard({ top: 20, left: 300, width: 200, height: 700 }, view, 160);
    expect(tall.top).toBe(12);
  });
  it('keeps 12 pixels inside the window on both sides', () => {
    expect(placeCard({ top: 10, left: 1200, width: 50, height: 20 }, view, 160).left).toBe(
      1280 - 12 - 340,
    );
    expect(placeCard({ top: 10, left: 2, width: 50, height: 20 }, view, 160).left).toBe(12);
  });
  it('is at most the window width less 24 on a narrow window, and centred without a target', () => {
    const narrow = { width: 300, height: 600 };
    expect(placeCard({ top: 10, left: 100, width: 50, height: 20 }, narrow, 160)).toEqual({
      top: 42,
      left: 12,
      width: 276,
    });
    expect(placeCard(null, view, 200)).toEqual({ top: 300, left: 470, width: 340 });
  });
  it('the spotlight is 6 pixels larger on each side', () => {
    expect(spotlightBox({ top: 100, left: 50, width: 200, height: 40 })).toEqual({
      top: 94,
      left: 44,
      width: 212,
      height: 52,
    });
  });
});

describe('finding targets on a page', () => {
  // jsdom has no layout: elements get a box unless marked as collapsed.
  const originalRect = Element.prototype.getBoundingClientRect;
  afterEach(() => {
    Element.prototype.getBoundingClientRect = originalRect;
    document.body.innerHTML = '';
  });
  function page(html: string) {
    document.body.innerHTML = html;
    Element.prototype.getBoundingClientRect = function (this: Element) {
      const empty = this.hasAttribute('data-empty');
      return { top: 0, left: 0, width: empty ? 0 : 100, height: empty ? 0 : 20 } as DOMRect;
    };
  }

  it('a card target is the heading that starts with the words, any case; a button the first displayed one', () => {
    page(`
      <main>
        <section class="card"><div class="card-head"><h2>Peso e escore</h2></div></section>
        <section class="card"><div class="card-head"><h2>Outros cardápios</h2></div></section>
        <section class="card"><div class="card-head"><h2>  cardápios do paciente</h2></div></section>
        <h2>Prescrições (fora de um card)</h2>
        <button style="display:none">Easy escondido</button>
        <div hidden style="display:none"><button>Easy no painel fechado</button></div>
        <button data-empty>Easy sem tamanho</button>
        <button>Easy</button>
        <a class="btn" href="#/x">Imprimir</a>
      </main>`);
    const card = (text: string) => findTarget({ kind: 'card', text }, document, same);
    const button = (text: string) => findTarget({ kind: 'button', text }, document, same);
    expect(card('Peso')?.textContent).toBe('Peso e escore');
    expect(card('Cardápios')?.textContent?.trim()).toBe('cardápios do paciente');
    expect(card('Prescrições')).toBeNull();
    expect(button('Easy')?.outerHTML).toBe('<button>Easy</button>');
    expect(button('Imprimir')?.tagName).toBe('A');
    expect(button('Novo paciente')).toBeNull();
  });

  it('texts are looked for as shown, in the interface language', () => {
    page(`<section class="card"><h2>Prescripciones</h2></section>`);
    const es = (s: string) => (s === 'Prescrições' ? 'Prescripciones' : s);
    expect(findTarget({ kind: 'card', text: 'Prescrições' }, document, es)).not.toBeNull();
  });

  it('only steps whose targets are displayed take part, in tour order', () => {
    page(`
      <nav class="nav" aria-label="Navegação principal"><a>Pacientes</a></nav>
      <main><h1>Pacientes</h1><input type="search" data-empty></main>`);
    const steps = displayedSteps(TOURS.pacientes, document, same);
    expect(steps.map((s) => s.title)).toEqual(['Bem-vindo(a) ao Zelvana 2.0!', 'Menu principal']);
    expect(
      shouldAutoStart({
        tour: TOURS.pacientes,
        record: {},
        toursOff: false,
        automated: false,
        displayed: steps.length,
      }),
    ).toBe(false);
  });

  it('with 3 of the 4 targets on screen the patient-list tour may start', () => {
    page(`
      <nav class="nav"><a>Pacientes</a></nav>
      <main><h1>Pacientes</h1><button>Novo paciente</button><input type="search"></main>`);
    const steps = displayedSteps(TOURS.pacientes, document, same);
    expect(steps).toHaveLength(4);
    page(`<nav class="nav"></nav><main><h1>Pacientes</h1><input type="search"></main>`);
    expect(displayedSteps(TOURS.pacientes, document, same)).toHaveLength(3);
  });
});
