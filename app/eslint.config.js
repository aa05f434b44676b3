import { readdirSync } from 'node:fs';
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import globals from 'globals';

// Import direction under src/: the shared layers never import a feature or the
// shell (`app`), and a feature never imports another feature or the shell, so
// shared pieces move down instead of sideways. Every other folder of src/ is a
// feature, so a new feature is covered the day it appears.
const sharedLayers = ['lib', 'ui', 'calc', 'data', 'testing'];
const shell = 'app';
const features = readdirSync(new URL('./src', import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name)
  .filter((name) => name !== shell && !sharedLayers.includes(name));
const folder = (name) => `./src/${name}`;

const directionZones = (features) => [
  ...sharedLayers.map((layer) => ({
    target: folder(layer),
    from: [shell, ...features].map(folder),
    message: `'${layer}' is shared: it may not import a feature or the shell.`,
  })),
  ...features.map((feature) => ({
    target: folder(feature),
    from: [shell, ...features.filter((other) => other !== feature)].map(folder),
    message: `A feature imports only the shared layers (${sharedLayers.join(', ')}).`,
  })),
];

export default tseslint.config(
  { ignores: ['dist', 'node_modules', 'src/calc/generated'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'import-x': importX },
    settings: {
      // The direction rule only sees imports it can resolve, so an import the
      // resolver misses must fail too (no-unresolved) instead of passing unseen.
      'import-x/resolver-next': [
        createNodeResolver({ extensions: ['.ts', '.tsx', '.mjs', '.js', '.json'] }),
      ],
    },
    rules: {
      'import-x/no-unresolved': ['error', { ignore: ['^virtual:', '\\?(raw|url|worker)$'] }],
      'import-x/no-restricted-paths': ['error', { zones: directionZones(features) }],
    },
  },
  {
    files: ['tests/**/*.mjs', 'scripts/**/*.mjs', '*.config.{js,ts}'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
