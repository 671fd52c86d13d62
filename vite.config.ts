import type { Plugin, Rolldown } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { minify } from 'uglify-js';
import { lessonFiles } from './tools/lesson-files.mjs';
import { readSurveyUrl, renderSurveyImage } from './tools/survey.ts';

const surveyUrl = readSurveyUrl(process.env);

function surveyImage(): Plugin {
  return {
    name: 'mossbeam-survey-image',
    apply: 'build',
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: lessonFiles.surveyImage, source: renderSurveyImage(surveyUrl) });
    },
  };
}

// The minifier reads a prefixed declaration written after its standard twin as
// overriding it, and keeps only the prefixed one, which most browsers ignore.
// Written prefixed-first, the pair is kept whole; with one value for both the
// order changes nothing a browser sees.
export function prefixedFirst(css: string): string {
  return css.replace(
    /(?<![\w-])([a-z][\w-]*)(\s*:\s*)([^;{}]+);(\s*)(-(?:webkit|moz|ms)-)\1\s*:\s*([^;{}]+);/g,
    (pair, name: string, colon: string, value: string, gap: string, prefix: string, prefixedValue: string) =>
      value.trim() === prefixedValue.trim() ? `${prefix}${name}${colon}${value};${gap}${name}${colon}${value};` : pair,
  );
}

function keepPrefixedPairs(): Plugin {
  return {
    name: 'mossbeam-keep-prefixed-pairs',
    enforce: 'pre',
    transform(code, id) {
      return id.endsWith('.css') ? { code: prefixedFirst(code), map: null } : null;
    },
  };
}

// --- Script size (build only) ---------------------------------------------
// Elements are made by React's createElement, which takes an element's
// children as arguments, not by the automatic runtime's jsx(), which wraps
// them in a `children` prop: over the lesson's ~350 elements that is ~3 KB.
// Both make the same element for any component without defaultProps, which
// the lesson never uses. createElement is bound once at module level, so each
// element is a plain `f(...)` call, not `(0,x.createElement)(...)` through
// React's CommonJS namespace.
const CREATE_ELEMENT = '\0mossbeam-create-element';

function createElementJsx(): Plugin {
  return {
    name: 'mossbeam-create-element-jsx',
    apply: 'build',
    config: () => ({
      oxc: {
        jsx: { runtime: 'classic', pragma: 'createElement', pragmaFrag: 'JsxFragment' },
        jsxInject: `import { createElement, JsxFragment } from '${CREATE_ELEMENT}';`,
      },
    }),
    resolveId: (id) => (id === CREATE_ELEMENT ? id : null),
    load: (id) =>
      id === CREATE_ELEMENT ? "import * as React from 'react';\nexport const { createElement, Fragment: JsxFragment } = React;\n" : null,
  };
}

// The fields of the stage engines' state records. The records live only in
// the page: nothing stores, serialises or receives them, and the code reaches
// their fields by name, never by a computed key. Spelled out on every
// immutable update, the names are shortened like local names (~3 KB); a prop
// of the lesson's own components with the same name is shortened alike on
// both sides. The minifier leaves built-in and DOM names alone and never picks
// a short name the script already uses.
const stateFields = [
  // stage 1
  'levelIndex',
  'phaseIndex',
  'pickedValue',
  'hoverIndex',
  'boundaryIndex',
  'detailOpen',
  'autoAdvancePending',
  'settings',
  'settingsOpen',
  // stage 2
  'selectedTokens',
  'codeState',
  'showDetail',
  'selectedPairId',
  'matchedIds',
  'matchState',
  'matchMessage',
  // stage 3
  'currentLevel',
  'roundRows',
  'activeRound',
  'activeIndex',
  'round3Done',
  'round4Done',
  'endedEarly',
  'fillFeedback',
  'flagRecords',
  'activeCheckpoint',
  'monitorChecked',
  'monitorFeedback',
  'chosenPosition',
  'positionChecked',
  'positionFeedback',
  'selectedBlock',
  'placements',
  'codeChecked',
  'codeFeedback',
];

/**
 * The listed fields that could not be shortened safely: a name a dependency
 * uses too would be shortened in its code as well, and a name written as a
 * string may be looked up by that string.
 */
function unsafeStateFields(chunk: Rolldown.OutputChunk): string[] {
  const dependencies = Object.entries(chunk.modules)
    .filter(([id]) => /[\\/]node_modules[\\/]/.test(id))
    .map(([, module]) => module.code ?? '')
    .join('\n');
  return stateFields.filter((name) => new RegExp(`\\b${name}\\b`).test(dependencies) || new RegExp(`(['"\`])${name}\\1`).test(chunk.code));
}

// A second minifier pass over the finished script: it finds several KB that
// the bundler's own minifier leaves, mostly inside the renderer.
function secondMinifierPass(): Plugin {
  const properties = { regex: new RegExp(`^(?:${stateFields.join('|')})$`) };
  return {
    name: 'mossbeam-second-minifier-pass',
    apply: 'build',
    generateBundle(_options, bundle) {
      for (const file of Object.values(bundle)) {
        if (file.type !== 'chunk') continue;
        const unsafe = unsafeStateFields(file);
        if (unsafe.length > 0) this.error(`state fields that cannot be shortened: ${unsafe.join(', ')}`);
        const result = minify(file.code, { module: true, toplevel: true, compress: { passes: 3 }, mangle: { toplevel: true, properties } });
        if (result.error) throw result.error;
        file.code = result.code;
      }
    },
  };
}

export default defineConfig({
  root: fileURLToPath(new URL('./web', import.meta.url)),
  base: './',
  publicDir: false,
  plugins: [react(), surveyImage(), keepPrefixedPairs(), createElementJsx(), secondMinifierPass()],
  define: {
    __SURVEY_URL__: JSON.stringify(surveyUrl),
  },
  build: {
    outDir: fileURLToPath(new URL('./dist', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    reportCompressedSize: false,
    rolldownOptions: {
      output: {
        // The launcher embeds these exact names and the page document refers
        // to them, so the build never hashes them afresh.
        entryFileNames: lessonFiles.script,
        chunkFileNames: lessonFiles.script,
        assetFileNames: (info) => (info.names.some((n) => n.endsWith('.css')) ? lessonFiles.stylesheet : 'assets/[name][extname]'),
        codeSplitting: false,
      },
    },
  },
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['web/**/*.test.{ts,tsx}', 'tools/**/*.test.ts'],
    environment: 'jsdom',
    globals: true,
    setupFiles: ['web/testing/setup.ts'],
    css: false,
    // Page tests walk whole stages; a busy two-core machine needs more than the default 5 s.
    testTimeout: 20_000,
  },
});
