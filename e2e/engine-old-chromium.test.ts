// A Chromium as old as the oldest the lesson supports, from an npm package that carries it.
// Debian's current Chromium walks at every size in layout.test.ts.
import { oldChromiumDriver } from './drivers';
import { walkInEngine } from './engineWalk';

walkInEngine('an old Chromium', { launch: oldChromiumDriver, focus: true, contrast: true });
