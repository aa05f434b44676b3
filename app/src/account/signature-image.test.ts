import { describe, expect, it } from 'vitest';
import { clearPaper, fitWithin } from './signature-image';

describe('fitWithin 600 × 200', () => {
  it.each([
    ['a wide photo is scaled to the width', 3000, 600, 600, 120],
    ['a tall photo is scaled to the height', 1000, 1000, 200, 200],
    ['a phone photo keeps its proportions', 4032, 3024, 267, 200],
    ['exactly the box stays', 600, 200, 600, 200],
    ['a small picture is never enlarged', 300, 80, 300, 80],
    ['wider than the box, lower than it', 1200, 100, 600, 50],
    ['a one-pixel line keeps at least one pixel', 6000, 1, 600, 1],
  ])('%s', (_name, w, h, ew, eh) => {
    const out = fitWithin(w, h);
    expect(out).toEqual({ width: ew, height: eh });
    expect(out.width).toBeLessThanOrEqual(600);
    expect(out.height).toBeLessThanOrEqual(200);
  });
});

describe('clearPaper', () => {
  const px = (r: number, g: number, b: number, a = 255) => [r, g, b, a];
  it.each([
    ['white paper', px(255, 255, 255), 0],
    ['paper just above the level (mean 216)', px(216, 216, 216), 0],
    ['exactly at the level stays (mean 215)', px(215, 215, 215), 255],
    ['greyish paper whose mean is above the level', px(250, 230, 170), 0],
    ['dark ink', px(20, 20, 40), 255],
    ['blue ink', px(30, 60, 200), 255],
    ['light grey stroke edge (mean 200)', px(200, 200, 200), 255],
  ])('%s → alpha %i', (_name, pixel, alpha) => {
    const data = new Uint8ClampedArray(pixel);
    clearPaper(data);
    expect(data[3]).toBe(alpha);
    // Colour is left alone; only transparency changes.
    expect([...data.slice(0, 3)]).toEqual(pixel.slice(0, 3));
  });

  it('treats every pixel of a row', () => {
    const data = new Uint8ClampedArray([
      ...px(255, 255, 255),
      ...px(0, 0, 0),
      ...px(240, 240, 240),
    ]);
    clearPaper(data);
    expect([data[3], data[7], data[11]]).toEqual([0, 255, 0]);
  });
});
