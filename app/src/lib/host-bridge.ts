// The objects the native shells put into the page. The desktop host injects
// `__ZELVANA_HOST__` before any script runs; the phone shell exposes the
// usual `Capacitor` global. Nothing else in the interface touches `window`
// for these.

/** Host commands: the full path or "cancelado" for `salvar_pdf`, null for `imprimir_sistema`. */
export type HostCommand = 'salvar_pdf' | 'imprimir_sistema';

/** Shell services the interface is allowed to use. */
export type ShellService = 'open_url' | 'reveal_file' | 'restart';

export interface DesktopHostBridge {
  /** Operating system of the host: "linux", "windows" or "macos". */
  os: string;
  /** The host commands this host answers; older hosts do not say. */
  commands?: readonly string[];
  invoke(command: HostCommand, args?: Record<string, unknown>): Promise<unknown>;
  shell(service: ShellService, args?: Record<string, unknown>): Promise<unknown>;
}

export interface PhoneShellBridge {
  isNativePlatform?: () => boolean;
  getPlatform?: () => string;
  Plugins?: {
    App?: {
      addListener(event: 'backButton', handler: (e: { canGoBack: boolean }) => void): unknown;
      exitApp(): unknown;
    };
    Browser?: { open(options: { url: string }): Promise<unknown> };
  };
}

declare global {
  interface Window {
    __ZELVANA_HOST__?: DesktopHostBridge;
    Capacitor?: PhoneShellBridge;
  }
}

export function desktopHost(win: Window = window): DesktopHostBridge | undefined {
  const bridge = win.__ZELVANA_HOST__;
  return bridge && typeof bridge.invoke === 'function' ? bridge : undefined;
}

export function phoneShell(win: Window = window): PhoneShellBridge | undefined {
  const shell = win.Capacitor;
  return shell && typeof shell.isNativePlatform === 'function' && shell.isNativePlatform()
    ? shell
    : undefined;
}
