/** Local key holding the chosen interface text size. */
export const TEXT_SIZE_KEY = 'zv-tamanho-texto';

/** The offered sizes: "Menor", "Normal", "Maior", "Bem maior". */
export const TEXT_SIZES = [0.9, 1, 1.15, 1.3] as const;

/** The stored size, or 1 for anything missing or not offered. */
export function storedTextSize(storage: Storage = localStorage): number {
  const raw = storage.getItem(TEXT_SIZE_KEY);
  if (raw === null) return 1;
  const value = Number(raw);
  return (TEXT_SIZES as readonly number[]).includes(value) ? value : 1;
}

/** Zooms the whole interface; printing resets the zoom in the print styles. */
export function applyTextSize(size: number, root: HTMLElement = document.documentElement): void {
  if (size === 1) {
    root.style.removeProperty('zoom');
    root.style.removeProperty('--z');
  } else {
    root.style.setProperty('zoom', String(size));
    root.style.setProperty('--z', String(size));
  }
}

/** Keeps the chosen size on this computer and applies it; "Normal" removes the key. */
export function chooseTextSize(
  size: number,
  storage: Storage = localStorage,
  root: HTMLElement = document.documentElement,
): void {
  if (size === 1) storage.removeItem(TEXT_SIZE_KEY);
  else storage.setItem(TEXT_SIZE_KEY, String(size));
  applyTextSize(size, root);
}
