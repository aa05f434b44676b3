import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GuardProvider, useFormGuard } from './unsaved-guard';

function Form({ save }: { save: () => Promise<boolean> }) {
  const [name, setName] = useState('Ana');
  const guard = useFormGuard({ name }, true, save);
  return (
    <>
      <label>
        Nome
        <input value={name} onChange={(e) => setName(e.target.value)} />
      </label>
      <span>{guard.dirty ? 'sujo' : 'limpo'}</span>
      <a href="#/agenda">Agenda</a>
      <a href="#/agenda" target="_blank">
        Nova janela
      </a>
    </>
  );
}

function mount(save: () => Promise<boolean> = async () => true) {
  render(
    <GuardProvider>
      <Form save={save} />
    </GuardProvider>,
  );
}

beforeEach(() => {
  window.location.hash = '#/conta';
});
afterEach(cleanup);

describe('unsaved-changes guard', () => {
  it('lets a clean form go without asking', async () => {
    mount();
    await userEvent.setup().click(screen.getByText('Agenda'));
    expect(window.location.hash).toBe('#/agenda');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('typing back the saved value makes the form clean again', async () => {
    mount();
    const user = userEvent.setup();
    const input = screen.getByLabelText('Nome');
    await user.type(input, 'x');
    expect(screen.getByText('sujo')).toBeTruthy();
    await user.type(input, '{Backspace}');
    expect(screen.getByText('limpo')).toBeTruthy();
  });

  it.each([
    ['Continuar editando', '#/conta', 0],
    ['Sair sem salvar', '#/agenda', 0],
    ['Salvar e sair', '#/agenda', 1],
  ])('a link click on a dirty form asks; "%s" ends on %s', async (choice, hash, saves) => {
    const save = vi.fn(async () => true);
    mount(save);
    const user = userEvent.setup();
    await user.type(screen.getByLabelText('Nome'), ' Souza');
    await user.click(screen.getByText('Agenda'));
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain('Há alterações não salvas nesta tela.');
    expect(document.activeElement?.textContent).toBe('Salvar e sair');
    await user.click(screen.getByRole('button', { name: choice }));
    await vi.waitFor(() => expect(window.location.hash).toBe(hash));
    expect(save).toHaveBeenCalledTimes(saves);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a failed save keeps the person on the form', async () => {
    mount(async () => false);
    const user = userEvent.setup();
    await user.type(screen.getByLabelText('Nome'), ' Souza');
    await user.click(screen.getByText('Agenda'));
    await user.click(await screen.findByRole('button', { name: 'Salvar e sair' }));
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(window.location.hash).toBe('#/conta');
  });

  it('a link that opens a new window is left alone', async () => {
    mount();
    const user = userEvent.setup();
    await user.type(screen.getByLabelText('Nome'), ' Souza');
    const click = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
    screen.getByText('Nova janela').dispatchEvent(click);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closing the window while dirty asks the browser leave question', async () => {
    mount();
    const event = () => {
      const e = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    };
    expect(event()).toBe(false);
    await userEvent.setup().type(screen.getByLabelText('Nome'), 'x');
    expect(event()).toBe(true);
  });
});
