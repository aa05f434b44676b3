import { createRoot } from 'react-dom/client';
import './ui/tokens.css';
import './ui/frame.css';
import './ui/print.css';
import { loadEngine } from './calc';
import { loadDeploymentSettings } from './data/deployment';
import { App } from './app/app';
import { startInterface } from './app/start';
import { t } from './lib/translate';
import { ScreenErrorNotice } from './ui/error-boundary';

const choice = startInterface();
// A screen caught by its error boundary is reported there as a screen failure;
// React's own console.error would report it a second time.
const root = createRoot(document.getElementById('root')!, {
  onCaughtError: (error) => console.warn(error),
});
root.render(<p className="start-screen">{t('Abrindo o Zelvana…')}</p>);

// Every screen calls the engine synchronously, so it must be ready before the
// first one; the deployment settings say where the backend is.
Promise.all([loadEngine(), loadDeploymentSettings()]).then(
  () => root.render(<App choice={choice} />),
  (error: unknown) => {
    console.error(error);
    root.render(<ScreenErrorNotice error={error} />);
  },
);
