import type { PhoneShellBridge } from './host-bridge';

/** Marks the page as running in the phone shell and wires the back button. */
export function setUpPhoneHost(
  shell: PhoneShellBridge,
  platform: string,
  root: HTMLElement = document.documentElement,
  history: History = window.history,
): void {
  root.classList.add('app-celular', platform ? `app-${platform}` : 'app-celular');
  const app = shell.Plugins?.App;
  app?.addListener('backButton', ({ canGoBack }) => {
    if (canGoBack) history.back();
    else app.exitApp();
  });
}
