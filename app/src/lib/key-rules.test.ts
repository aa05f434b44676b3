import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { enterMovesFocus, isEditable, swallowStrayDeleteKeys } from './key-rules';

// jsdom does no layout, so every element reports no client rects; pretend
// everything not inside display:none is displayed.
beforeEach(() => {
  HTMLElement.prototype.getClientRects = function (this: HTMLElement) {
    const hidden = this.closest('[style*="display: none"]');
    return (hidden ? [] : [{}]) as unknown as DOMRectList;
  };
});

afterEach(() => {
  document.body.innerHTML = '';
});

function pressEnter(target: Element, init: KeyboardEventInit = {}) {
  const event = new KeyboardEvent('keydown', {
    key: 'Enter',
    bubbles: true,
    cancelable: true,
    ...init,
  });
  target.dispatchEvent(event);
  enterMovesFocus(Object.defineProperty(event, 'target', { value: target }) as KeyboardEvent);
  return event;
}

function form(html: string, attrs = '') {
  document.body.innerHTML = `<form ${attrs}>${html}</form>`;
  return document.querySelector('form')!;
}

describe('Enter moves focus', () => {
  it('moves to the next field, skipping plain buttons inside data-enter-skip', () => {
    form(`<input id="a"><span data-enter-skip><button type="button" id="help">?</button></span>
          <input id="b"><button type="submit" id="ok">Salvar</button>`);
    const a = document.getElementById('a')!;
    a.focus();
    const event = pressEnter(a);
    expect(event.defaultPrevented).toBe(true);
    expect(document.activeElement?.id).toBe('b');
  });

  it('goes from the last field to the submit button instead of submitting', () => {
    form(`<input id="a"><input id="b"><button id="ok">Salvar</button>`);
    const b = document.getElementById('b')!;
    b.focus();
    expect(pressEnter(b).defaultPrevented).toBe(true);
    expect(document.activeElement?.id).toBe('ok');
  });

  it('skips disabled, hidden, negative tab index and undisplayed fields', () => {
    form(`<input id="a"><input id="d" disabled><input type="hidden" id="h"><input id="t" tabindex="-1">
          <div style="display: none"><input id="n"></div><select id="s"><option>1</option></select>`);
    const a = document.getElementById('a')!;
    a.focus();
    pressEnter(a);
    expect(document.activeElement?.id).toBe('s');
  });

  it('keeps the focus when nothing follows', () => {
    form(`<input id="a">`);
    const a = document.getElementById('a')!;
    a.focus();
    expect(pressEnter(a).defaultPrevented).toBe(true);
    expect(document.activeElement?.id).toBe('a');
  });

  it.each([
    ['a form marked to submit on Enter', `<input id="a"><input id="b">`, 'data-enter="submit"', {}],
    ['Shift+Enter', `<input id="a"><input id="b">`, '', { shiftKey: true }],
    ['a checkbox', `<input type="checkbox" id="a"><input id="b">`, '', {}],
    ['a text area', `<textarea id="a"></textarea><input id="b">`, '', {}],
  ] as const)('leaves Enter alone in %s', (_name, html, attrs, init) => {
    form(html, attrs);
    const a = document.getElementById('a')!;
    a.focus();
    expect(pressEnter(a, init).defaultPrevented).toBe(false);
    expect(document.activeElement?.id).toBe('a');
  });

  it('ignores an Enter another handler already took', () => {
    form(`<input id="a"><input id="b">`);
    const a = document.getElementById('a')!;
    a.focus();
    const event = new KeyboardEvent('keydown', { key: 'Enter', cancelable: true });
    event.preventDefault();
    enterMovesFocus(Object.defineProperty(event, 'target', { value: a }) as KeyboardEvent);
    expect(document.activeElement?.id).toBe('a');
  });
});

describe('stray Backspace and Delete', () => {
  it.each([
    ['<input id="x">', true],
    ['<input id="x" type="number">', true],
    ['<input id="x" type="checkbox">', false],
    ['<input id="x" readonly>', false],
    ['<input id="x" disabled>', false],
    ['<textarea id="x"></textarea>', true],
    ['<textarea id="x" readonly></textarea>', false],
    ['<button id="x">b</button>', false],
  ])('%s editable: %s', (html, editable) => {
    document.body.innerHTML = html;
    expect(isEditable(document.getElementById('x'))).toBe(editable);
  });

  it('swallows Backspace on a checkbox but not in a text field or with Ctrl', () => {
    document.body.innerHTML = '<input type="checkbox" id="c"><input id="t">';
    const press = (id: string, init: KeyboardEventInit = {}) => {
      document.getElementById(id)!.focus();
      const e = new KeyboardEvent('keydown', { key: 'Backspace', cancelable: true, ...init });
      swallowStrayDeleteKeys(e);
      return e.defaultPrevented;
    };
    expect(press('c')).toBe(true);
    expect(press('c', { ctrlKey: true })).toBe(false);
    expect(press('t')).toBe(false);
  });
});
