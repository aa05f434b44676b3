import { createRoot } from 'react-dom/client';
import { loadEngine } from './calc';
import { loadDeploymentSettings } from './data/deployment';
import { AppRoot } from './frame/app-root';
import { startInterface } from './frame/start';

const choice = startInterface();
const root = createRoot(document.getElementById('root')!);
root.render(<p className="start-screen">Abrindo o Zelvana…</p>);

// Every screen calls the engine synchronously, so it must be ready before the
// first one; the deployment settings say where the backend is.
Promise.all([loadEngine(), loadDeploymentSettings()]).then(
  () => root.render(<AppRoot choice={choice} />),
  (error: unknown) => {
    console.error(error);
    root.render(
      <div role="alert" className="screen-error">
        <p>Algo deu errado nesta tela.</p>
        <button type="button" onClick={() => window.location.reload()}>
          Recarregar
        </button>
      </div>,
    );
  },
);
