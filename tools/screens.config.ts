import { defineConfig } from 'vitest/config';

// `make screens`: photographs the lesson for a look; not part of `make test`.
export default defineConfig({
  test: {
    include: ['tools/screens.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 60_000,
  },
});
