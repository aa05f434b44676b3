// The signature picture: scaled to fit the print's signature box (never
// enlarged), near-white pixels made transparent so paper disappears behind
// the line, stored as a PNG data URL. The arithmetic is apart from the canvas
// so it can be checked without one.

export const SIGNATURE_WIDTH = 600;
export const SIGNATURE_HEIGHT = 200;

/** A pixel whose mean of red, green and blue is above this is paper, not ink. */
export const PAPER_LEVEL = 215;

/**
 * The size that fits width × height within maxWidth × maxHeight keeping the
 * proportions; a picture already inside keeps its size. Sides are whole
 * pixels, at least 1.
 */
export function fitWithin(
  width: number,
  height: number,
  maxWidth = SIGNATURE_WIDTH,
  maxHeight = SIGNATURE_HEIGHT,
): { width: number; height: number } {
  const scale = Math.min(1, maxWidth / width, maxHeight / height);
  return {
    width: Math.max(1, Math.min(maxWidth, Math.round(width * scale))),
    height: Math.max(1, Math.min(maxHeight, Math.round(height * scale))),
  };
}

/** Makes every paper-coloured pixel of RGBA data fully transparent, in place. */
export function clearPaper(rgba: Uint8ClampedArray): void {
  for (let i = 0; i + 3 < rgba.length; i += 4) {
    if ((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3 > PAPER_LEVEL) rgba[i + 3] = 0;
  }
}

/** Draws the source scaled into a new canvas, clears the paper and answers the PNG data URL. */
export function signaturePng(
  source: CanvasImageSource,
  width: number,
  height: number,
  doc: Document = document,
): string {
  const size = fitWithin(width, height);
  const canvas = doc.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('canvas 2d indisponível');
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(source, 0, 0, size.width, size.height);
  const pixels = ctx.getImageData(0, 0, size.width, size.height);
  clearPaper(pixels.data);
  ctx.putImageData(pixels, 0, 0);
  return canvas.toDataURL('image/png');
}

/** Decodes an image file; rejects when the browser cannot read it. */
export async function decodeImage(file: Blob): Promise<ImageBitmap> {
  return createImageBitmap(file);
}
