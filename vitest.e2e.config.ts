import { defineConfig } from 'vitest/config';

// Browser and launcher tests drive the real binary; run them one file at a time
// so two Chromium instances never compete for the machine's two cores.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
