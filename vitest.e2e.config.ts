import { BaseSequencer, type TestSpecification } from 'vitest/node';
import { defineConfig } from 'vitest/config';

// The longest browser suites, longest first (as measured on a quiet two-core
// machine): two run side by side and each worker takes the next file as it
// finishes one, so the longest go first and the short ones fill in at the end.
// A file not named here comes after them, larger files first.
const longestFirst = [
  'e2e/layout.test.ts',
  'e2e/engine-old-chromium.test.ts',
  'e2e/engine-firefox.test.ts',
  'e2e/student-path.test.ts',
  'e2e/engine-webkit.test.ts',
  'e2e/hostile-overrides.test.ts',
  'e2e/motion.test.ts',
  'e2e/trace.test.ts',
  'e2e/feedback.test.ts',
  'e2e/stage2.test.ts',
  'e2e/keyboard.test.ts',
];

class LongestFirst extends BaseSequencer {
  override async sort(files: TestSpecification[]) {
    const rank = (file: TestSpecification) => {
      const at = longestFirst.findIndex((name) => file.moduleId.endsWith(name));
      return at < 0 ? longestFirst.length : at;
    };
    return (await super.sort(files)).sort((a, b) => rank(a) - rank(b));
  }
}

// Browser and launcher tests drive the real binary. A browser suite mostly
// waits on its browser and its launcher, so two files run at once, one on each
// of the machine's two cores; the tests inside a file run in turn.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    fileParallelism: true,
    maxWorkers: 2,
    sequence: { sequencer: LongestFirst },
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
