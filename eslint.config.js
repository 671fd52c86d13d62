// Lint rules for the web app, its tests and the build tools.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// The layout the imports must keep: the app root imports the stages, a stage
// imports only the shared kit, and the kit imports no stage and no root. A
// feature shown inside a stage's page (the trace player) is handed in by the
// root: it imports only the kit, and neither the stages nor the kit import it.
const stages = ['stage1', 'stage2', 'stage3'];
const features = ['trace'];
const forbid = (...folders) => ({
  'no-restricted-imports': [
    'error',
    {
      patterns: folders.map((folder) => ({
        group: [`../${folder}`, `../${folder}/*`, `**/web/${folder}`, `**/web/${folder}/*`],
        message: `this folder may not import from web/${folder}`,
      })),
    },
  ],
});

// What the kit acts on (focus, reveal, keyboard groups, key shortcuts, slides)
// is handed to it through the marks of web/kit/marks.ts; written by hand, one
// of these attributes would drift from the name the kit looks for.
const kitMarks = '/^(data-verdict|data-next-button|data-view-.+|data-roving.*|data-motion.*|aria-keyshortcuts)$/';
const byHand = 'spread the mark from web/kit/marks.ts instead of writing the attribute';

export default tseslint.config(
  { ignores: ['node_modules/', 'dist/', 'build/', 'release/'] },
  js.configs.recommended,
  tseslint.configs.recommendedTypeChecked,
  {
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
  },
  {
    files: ['web/**/*.{ts,tsx}'],
    ...reactHooks.configs.flat.recommended,
  },
  ...stages.map((stage) => ({
    files: [`web/${stage}/**`],
    rules: forbid('app', 'testing', ...features, ...stages.filter((other) => other !== stage)),
  })),
  ...stages.map((stage) => ({
    files: [`web/${stage}/**/*.test.{ts,tsx}`],
    rules: forbid('app', ...features, ...stages.filter((other) => other !== stage)),
  })),
  { files: ['web/kit/**'], ignores: ['web/kit/**/*.test.{ts,tsx}'], rules: forbid('app', 'testing', ...features, ...stages) },
  { files: ['web/kit/**/*.test.{ts,tsx}'], rules: forbid('app', ...features, ...stages) },
  ...features.map((feature) => ({
    files: [`web/${feature}/**`],
    ignores: [`web/${feature}/**/*.test.{ts,tsx}`],
    rules: forbid('app', 'testing', ...stages, ...features.filter((other) => other !== feature)),
  })),
  ...features.map((feature) => ({
    files: [`web/${feature}/**/*.test.{ts,tsx}`],
    rules: forbid('app', ...stages, ...features.filter((other) => other !== feature)),
  })),
  { files: ['web/app/**'], ignores: ['web/app/**/*.test.{ts,tsx}'], rules: forbid('testing') },
  {
    files: ['web/**/*.{ts,tsx}'],
    ignores: ['web/kit/marks.ts'],
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: `JSXAttribute[name.name=${kitMarks}]`, message: byHand },
        { selector: `Property[key.value=${kitMarks}]`, message: byHand },
      ],
    },
  },
  {
    files: ['**/*.js', '**/*.mjs'],
    extends: [tseslint.configs.disableTypeChecked],
    languageOptions: { globals: globals.node },
  },
);
