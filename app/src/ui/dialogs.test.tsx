import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { DialogProvider, useDialogs, type Dialogs } from './dialogs';

const grabbed: { dialogs?: Dialogs } = {};
function Grab() {
  const dialogs = useDialogs();
  useEffect(() => {
    grabbed.dialogs = dialogs;
  });
  return null;
}

function mount() {
  render(
    <DialogProvider>
      <Grab />
    </DialogProvider>,
  );
}

afterEach(cleanup);

/** Opens a dialog inside act, so it is drawn before the test looks for it. */
function ask<T>(open: () => Promise<T>): Promise<T> {
  let answer!: Promise<T>;
  act(() => {
    answer = open();
  });
  return answer;
}

describe('in-page dialogs', () => {
  it('confirm: the ok button is focused and answers yes; Escape answers no', async () => {
    mount();
    const user = userEvent.setup();
    let answer = ask(() => grabbed.dialogs!.confirm('Excluir o cardápio?', 'Excluir'));
    expect(await screen.findByText('Excluir o cardápio?')).toBeTruthy();
    const ok = screen.getByRole('button', { name: 'Excluir' });
    expect(document.activeElement).toBe(ok);
    await user.click(ok);
    expect(await answer).toBe(true);

    answer = ask(() => grabbed.dialogs!.confirm('De novo?'));
    await screen.findByText('De novo?');
    await user.keyboard('{Escape}');
    expect(await answer).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('prompt: the initial text is selected, Enter answers the typed text, Cancelar nothing', async () => {
    mount();
    const user = userEvent.setup();
    let answer = ask(() =>
      grabbed.dialogs!.prompt('Peso (kg)', '12,5', { unit: 'kg', numeric: true }),
    );
    const input = (await screen.findByRole('textbox', { name: 'Peso (kg)' })) as HTMLInputElement;
    expect(input.value).toBe('12,5');
    expect(input.selectionStart).toBe(0);
    expect(input.selectionEnd).toBe(4);
    expect(input.inputMode).toBe('decimal');
    await user.keyboard('13,2{Enter}');
    expect(await answer).toBe('13,2');

    answer = ask(() => grabbed.dialogs!.prompt('Nome'));
    await screen.findByRole('textbox', { name: 'Nome' });
    await user.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(await answer).toBeNull();
  });

  it('a second question answers the first with nothing', async () => {
    mount();
    const first = ask(() => grabbed.dialogs!.confirm('Primeira?'));
    await screen.findByText('Primeira?');
    void ask(() => grabbed.dialogs!.confirm('Segunda?'));
    expect(await first).toBe(false);
    expect(await screen.findByText('Segunda?')).toBeTruthy();
  });
});
