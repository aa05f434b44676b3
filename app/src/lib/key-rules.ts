// Window-level keyboard rules of the whole interface.

const NON_TEXT_INPUTS = new Set([
  'checkbox',
  'radio',
  'button',
  'submit',
  'reset',
  'file',
  'image',
  'range',
  'color',
]);

/** True when Backspace and Delete edit text in `el`. */
export function isEditable(el: Element | null): boolean {
  if (!el) return false;
  if (el instanceof HTMLElement && el.isContentEditable) return true;
  if (el instanceof HTMLTextAreaElement) return !el.readOnly && !el.disabled;
  if (el instanceof HTMLInputElement) {
    return !NON_TEXT_INPUTS.has(el.type) && !el.readOnly && !el.disabled;
  }
  return false;
}

/**
 * Backspace and Delete outside an editable field would navigate back in some
 * web views and lose the screen; swallow them there.
 */
export function swallowStrayDeleteKeys(event: KeyboardEvent): void {
  if (event.key !== 'Backspace' && event.key !== 'Delete') return;
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (isEditable(document.activeElement)) return;
  event.preventDefault();
  event.stopPropagation();
}

const ENTER_IGNORED_INPUTS = new Set([
  'button',
  'submit',
  'reset',
  'checkbox',
  'radio',
  'file',
  'image',
]);

type Focusable = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement | HTMLButtonElement;

function isButton(el: Focusable): boolean {
  return (
    el instanceof HTMLButtonElement ||
    (el instanceof HTMLInputElement && ['button', 'submit', 'reset', 'image'].includes(el.type))
  );
}

function isSubmitButton(el: Focusable): boolean {
  return (
    (el instanceof HTMLButtonElement && el.type === 'submit') ||
    (el instanceof HTMLInputElement && (el.type === 'submit' || el.type === 'image'))
  );
}

function isDisplayed(el: HTMLElement): boolean {
  // getClientRects is empty for display:none and for elements inside one.
  return el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
}

function focusCandidates(form: HTMLFormElement): Focusable[] {
  const all = Array.from(form.querySelectorAll<Focusable>('input, select, textarea, button'));
  return all.filter(
    (el) =>
      !el.disabled &&
      el.tabIndex >= 0 &&
      !(el instanceof HTMLInputElement && el.type === 'hidden') &&
      isDisplayed(el),
  );
}

/**
 * Enter in a form field moves to the next field instead of submitting, so a
 * half-filled form is never sent by a stray Enter. Forms marked
 * data-enter="submit" keep the browser's behaviour.
 */
export function enterMovesFocus(event: KeyboardEvent): void {
  if (event.key !== 'Enter' || event.defaultPrevented || event.isComposing) return;
  if (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return;
  const target = event.target;
  const isField =
    (target instanceof HTMLInputElement && !ENTER_IGNORED_INPUTS.has(target.type)) ||
    target instanceof HTMLSelectElement;
  if (!isField) return;
  const form = target.form;
  if (!form || form.dataset.enter === 'submit') return;

  event.preventDefault();
  const candidates = focusCandidates(form);
  const after = candidates.slice(candidates.indexOf(target) + 1);
  const next =
    after.find((el) => !isSubmitButton(el) && !(isButton(el) && el.closest('[data-enter-skip]'))) ??
    after.find(isSubmitButton);
  next?.focus();
}

export function installKeyRules(win: Window = window): void {
  win.addEventListener('keydown', swallowStrayDeleteKeys, true);
  win.addEventListener('keydown', enterMovesFocus);
}
