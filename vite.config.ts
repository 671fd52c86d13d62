import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { buildTargets } from './tools/browser-floor.mjs';
import { lessonFiles } from './tools/lesson-files.mjs';
import { readSurveyUrl, renderSurveyImage } from './tools/survey.ts';

const surveyUrl = readSurveyUrl(process.env);
// Students open the lesson in whatever their school's computers have: the
// script's syntax and the stylesheet are lowered to the oldest browsers named
// in package.json's browserslist.
const targets = buildTargets();

function surveyImage(): Plugin {
  return {
    name: 'mossbeam-survey-image',
    apply: 'build',
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: lessonFiles.surveyImage, source: renderSurveyImage(surveyUrl) });
    },
  };
}

export default defineConfig({
  root: fileURLToPath(new URL('./web', import.meta.url)),
  base: './',
  publicDir: false,
  plugins: [react(), surveyImage()],
  define: {
    __SURVEY_URL__: JSON.stringify(surveyUrl),
  },
  build: {
    target: targets,
    cssTarget: targets,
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
