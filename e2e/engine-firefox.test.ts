// Firefox ESR, from Debian.
// Debian's current Chromium walks at every size in layout.test.ts.
import { firefoxDriver } from './drivers';
import { walkInEngine } from './engineWalk';

walkInEngine('Firefox ESR', { launch: firefoxDriver, focus: true, contrast: true });
