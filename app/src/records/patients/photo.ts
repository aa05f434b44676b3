// Photo preparation: large pictures are redrawn smaller (longer side at most
// 1600 px, JPEG 0.82 on white) before they are sent; small JPEGs and files
// that are not pictures go as they are.

export const PHOTO_TYPES = ['image/png', 'image/jpeg', 'image/webp', 'image/heic', 'image/heif'];
export const MAX_PHOTO_BYTES = 8 * 1024 * 1024;
const MAX_SIDE = 1600;
const SMALL_JPEG = 450 * 1024;

/** The stored extension: the file name's own (letters and digits, up to 5), else from the type. */
export function photoExtension(name: string, type: string): string {
  const own = /\.([a-z0-9]{1,5})$/i.exec(name)?.[1]?.toLowerCase();
  const ext =
    own ??
    (type === 'image/png'
      ? 'png'
      : type === 'image/webp'
        ? 'webp'
        : type === 'application/pdf'
          ? 'pdf'
          : 'jpg');
  return ext === 'jpeg' ? 'jpg' : ext;
}

/** Longer side at most `max`, never enlarged. */
export function fitWithin(width: number, height: number, max = MAX_SIDE): [number, number] {
  const scale = Math.min(1, max / Math.max(width, height));
  return [Math.max(1, Math.round(width * scale)), Math.max(1, Math.round(height * scale))];
}

export interface PreparedPhoto {
  blob: Blob;
  extension: string;
}

export async function preparePhoto(file: File): Promise<PreparedPhoto> {
  const unchanged = { blob: file, extension: photoExtension(file.name, file.type) };
  if (!PHOTO_TYPES.includes(file.type)) return unchanged;
  if (file.type === 'image/jpeg' && file.size <= SMALL_JPEG) return unchanged;
  try {
    const bitmap = await createImageBitmap(file);
    const [w, h] = fitWithin(bitmap.width, bitmap.height);
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext('2d');
    if (!ctx) return unchanged;
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, w, h);
    ctx.drawImage(bitmap, 0, 0, w, h);
    bitmap.close();
    const blob = await new Promise<Blob | null>((ok) => canvas.toBlob(ok, 'image/jpeg', 0.82));
    if (!blob || blob.size >= file.size) return unchanged;
    return { blob, extension: 'jpg' };
  } catch {
    return unchanged;
  }
}

/** "{clinic}/{patient}/foto-{ms}.{ext}" in bucket "fotos". */
export function photoPath(
  clinicId: string,
  patientId: string,
  extension: string,
  now = Date.now(),
) {
  return `${clinicId}/${patientId}/foto-${now}.${extension}`;
}
