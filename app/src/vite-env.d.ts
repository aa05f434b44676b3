/// <reference types="vite/client" />

/** The repository's VERSION, put in by vite.config.ts. */
declare const __ZELVANA_VERSION__: string;
declare const __ZELVANA_BUILD_DATE__: string;
