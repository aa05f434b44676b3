import { createRoot } from 'react-dom/client';
import { AppRoot } from './frame/app-root';
import { startInterface } from './frame/start';

const choice = startInterface();
createRoot(document.getElementById('root')!).render(<AppRoot choice={choice} />);
