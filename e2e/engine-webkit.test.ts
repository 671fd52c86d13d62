// WebKit, Safari's engine, as WebKitGTK from Debian.
// Debian's current Chromium walks at every size in layout.test.ts.
import { webkitDriver } from './drivers';
import { walkInEngine } from './engineWalk';

// WebKitGTK's window under a bare X server never becomes the active window,
// so no focus() call in it takes effect (a button's neither): where focus goes
// is checked in the engines that can show it. Its pictures of the page come
// back with a band of pure black (0,0,0, a colour the lesson never paints)
// across the top, where every answer would read 1:1: contrast is measured
// from the pictures of the other engines.
walkInEngine('WebKitGTK', { launch: webkitDriver, focus: false, contrast: false });
