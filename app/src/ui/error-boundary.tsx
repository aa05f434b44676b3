import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportScreenError } from '../lib/error-report';
import { t } from '../lib/translate';
import { Button } from './button';

interface Props {
  children: ReactNode;
}

interface State {
  error: unknown;
}

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}

/**
 * Keeps a failing screen from blanking the whole window: reports it and shows
 * an apology with a reload button in its place. The frame gives it a new key
 * on every route and clinic change, so a failed screen recovers on navigation.
 */
export class ScreenErrorBoundary extends Component<Props, State> {
  state: State = { error: undefined };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error ?? new Error('erro desconhecido') };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    reportScreenError(error, info.componentStack ?? '');
  }

  render(): ReactNode {
    if (this.state.error === undefined) return this.props.children;
    return <ScreenErrorNotice error={this.state.error} />;
  }
}

/** The apology shown in place of a screen that failed. */
export function ScreenErrorNotice({ error }: { error: unknown }) {
  return (
    <div role="alert" className="screen-error">
      <p>
        <strong>{t('Algo deu errado nesta tela.')}</strong>{' '}
        {t('O erro já foi enviado para a equipe do Zelvana. Seus dados estão salvos.')}
      </p>
      <Button variant="primary" onClick={() => window.location.reload()}>
        {t('Recarregar')}
      </Button>
      <p className="detail">{messageOf(error)}</p>
    </div>
  );
}
