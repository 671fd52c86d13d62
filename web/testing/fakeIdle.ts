/**
 * A stand-in for the browser's idle callbacks, for tests: the browser is idle
 * exactly when a test says so.
 */

import { cleanup } from '@testing-library/react';
import { afterEach, beforeEach, vi } from 'vitest';

export interface FakeIdle {
  /** Idle callbacks waiting now. */
  pending: () => number;
  /** Idle callbacks asked for since the test began. */
  requested: () => number;
  /** One idle moment: runs the callbacks waiting now, not those they ask for. */
  run: () => void;
}

export function fakeIdleForEachTest(): FakeIdle {
  const waiting = new Map<number, IdleRequestCallback>();
  let requested = 0;
  beforeEach(() => {
    waiting.clear();
    requested = 0;
    vi.stubGlobal('requestIdleCallback', (callback: IdleRequestCallback) => {
      requested += 1;
      waiting.set(requested, callback);
      return requested;
    });
    vi.stubGlobal('cancelIdleCallback', (id: number) => waiting.delete(id));
  });
  afterEach(() => {
    // What is still drawn calls off its idle callbacks through the fake.
    cleanup();
    vi.unstubAllGlobals();
  });
  return {
    pending: () => waiting.size,
    requested: () => requested,
    run: () => {
      const due = [...waiting.values()];
      waiting.clear();
      for (const callback of due) callback({ didTimeout: false, timeRemaining: () => 50 });
    },
  };
}
