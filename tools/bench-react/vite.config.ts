// Builds the bare React page with the lesson's own build settings, into
// build/bench-react, for the paint benchmark.
import { mergeConfig } from 'vite';
import { fileURLToPath } from 'node:url';
import lesson from '../../vite.config.ts';

export default mergeConfig(lesson, {
  root: fileURLToPath(new URL('.', import.meta.url)),
  build: { outDir: fileURLToPath(new URL('../../build/bench-react', import.meta.url)) },
});
