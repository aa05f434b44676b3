// Deployment settings of the interface: where the backend is and which
// publishable key to send. The page's own server (the backend, or the desktop
// host for its embedded backend) answers them at /config.json, so one build
// serves every deployment.

export interface DeploymentSettings {
  backendUrl: string;
  publishableKey: string;
  publicWebAddress: string;
  /** Support contact link ("Falar com a equipe no WhatsApp"); absent when not configured. */
  supportContact?: string;
  /** Playlist of the how-to videos ("Vídeos de como usar"); absent when not configured. */
  videoPlaylist?: string;
}

function isSettings(value: unknown): value is DeploymentSettings {
  if (typeof value !== 'object' || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.backendUrl === 'string' &&
    /^https?:\/\//.test(v.backendUrl) &&
    typeof v.publishableKey === 'string' &&
    v.publishableKey !== '' &&
    typeof v.publicWebAddress === 'string'
  );
}

let settings: DeploymentSettings | undefined;

/**
 * Reads /config.json once. Answers undefined when the page was served without
 * one (a static preview); the backend client then reports that it has no
 * backend instead of guessing an address.
 */
export async function loadDeploymentSettings(
  fetchImpl: typeof fetch = fetch,
): Promise<DeploymentSettings | undefined> {
  if (settings) return settings;
  try {
    const response = await fetchImpl('/config.json', { cache: 'no-store' });
    if (!response.ok) return undefined;
    const body: unknown = await response.json();
    if (isSettings(body)) settings = body;
  } catch {
    // An unreachable or malformed answer is the same as none.
  }
  return settings;
}

/** The settings read at start, if any. */
export function deploymentSettings(): DeploymentSettings | undefined {
  return settings;
}
