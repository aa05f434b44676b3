import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import * as Tooltip from '@radix-ui/react-tooltip';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { NumberField, TextField } from './field';

afterEach(cleanup);

function Weight({ seen }: { seen: (v: number | null) => void }) {
  const [v, setV] = useState<number | null>(null);
  return (
    <NumberField
      label="Peso atual (kg)"
      value={v}
      onValue={(n) => {
        setV(n);
        seen(n);
      }}
      unit="kg"
    />
  );
}

describe('fields', () => {
  it('the error line describes the input and marks it invalid; else the hint does', () => {
    const { rerender } = render(<TextField label="Nome" hint="Como no documento" />);
    const input = screen.getByLabelText('Nome');
    expect(input.getAttribute('aria-invalid')).toBeNull();
    expect(document.getElementById(input.getAttribute('aria-describedby')!)?.textContent).toBe(
      'Como no documento',
    );
    rerender(<TextField label="Nome" hint="Como no documento" error="Informe o nome." />);
    expect(input.getAttribute('aria-invalid')).toBe('true');
    expect(document.getElementById(input.getAttribute('aria-describedby')!)?.textContent).toBe(
      'Informe o nome.',
    );
  });

  it('a label of the help table gets a "?" button; others do not', () => {
    render(
      <Tooltip.Provider>
        <TextField label="Porte" />
        <TextField label="Apelido" />
      </Tooltip.Provider>,
    );
    expect(screen.getAllByRole('button', { name: 'Ajuda' })).toHaveLength(1);
  });

  it('the number field reads decimals with a comma and keeps the typed text', async () => {
    const seen: (number | null)[] = [];
    render(<Weight seen={(v) => seen.push(v)} />);
    const input = screen.getByLabelText('Peso atual (kg)') as HTMLInputElement;
    expect(input.inputMode).toBe('decimal');
    await userEvent.setup().type(input, '12,5');
    expect(input.value).toBe('12,5');
    expect(seen.at(-1)).toBe(12.5);
  });
});
