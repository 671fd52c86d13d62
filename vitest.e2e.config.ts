import { defineConfig } from 'vitest/config';

// Browser and launcher tests drive the real binary; run them one file at a time:
// a browser suite keeps both cores busy, and two side by side took as long in
// all and blurred the bounds the suites time.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
