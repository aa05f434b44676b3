/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { readFileSync } from 'node:fs';

// The release number has one home, the repository's VERSION file.
const version = readFileSync(new URL('../VERSION', import.meta.url), 'utf8').trim();
// The build date shown beside it; SOURCE_DATE_EPOCH keeps a rebuild reproducible.
const epoch = Number(process.env.SOURCE_DATE_EPOCH);
const buildDate = (Number.isFinite(epoch) && epoch > 0 ? new Date(epoch * 1000) : new Date())
  .toISOString()
  .slice(0, 10);

export default defineConfig({
  plugins: [react()],
  define: {
    __ZELVANA_VERSION__: JSON.stringify(version),
    __ZELVANA_BUILD_DATE__: JSON.stringify(buildDate),
  },
  // Absolute asset paths: the entry page is also answered for deep paths such
  // as /p/<token> and /v/<code>, where relative paths would miss the assets.
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The engine's WebAssembly stays a separate file, never inlined as base64.
    assetsInlineLimit: (file) => (file.endsWith('.wasm') ? false : undefined),
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
