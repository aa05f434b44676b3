/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  // Relative asset paths: the same build is served by the desktop host's
  // application scheme, by the backend server and from any sub-path.
  base: './',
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
