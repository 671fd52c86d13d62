/**
 * A recording stand-in for the Web Audio context, for tests. It keeps every
 * context, oscillator and gain schedule so a test can read back what would
 * have sounded, when, and whether each context was released.
 */

import { afterEach, beforeEach, vi } from 'vitest';

export type GainCall = [method: 'setValueAtTime' | 'exponentialRampToValueAtTime', value: number, time: number];

export class FakeOscillator {
  type: OscillatorType = 'sine';
  readonly frequency = { value: 0 };
  startAt: number | undefined;
  /** Context time passed to stop(); null when stopped with no time (at once). */
  stopAt: number | null | undefined;
  connectedTo: unknown;
  start(when?: number) {
    this.startAt = when ?? 0;
  }
  stop(when?: number) {
    this.stopAt = when ?? null;
  }
  connect(target: unknown) {
    this.connectedTo = target;
    return target;
  }
}

export class FakeGain {
  readonly calls: GainCall[] = [];
  connectedTo: unknown;
  readonly gain = {
    setValueAtTime: (value: number, time: number) => {
      this.calls.push(['setValueAtTime', value, time]);
    },
    exponentialRampToValueAtTime: (value: number, time: number) => {
      this.calls.push(['exponentialRampToValueAtTime', value, time]);
    },
  };
  connect(target: unknown) {
    this.connectedTo = target;
    return target;
  }
}

export class FakeAudioContext {
  /** The context clock at creation, far from 0 so offsets from "now" show. */
  static clockAtCreation = 10;
  readonly currentTime = FakeAudioContext.clockAtCreation;
  readonly destination = { kind: 'destination' };
  readonly oscillators: FakeOscillator[] = [];
  readonly gains: FakeGain[] = [];
  /** Date.now() at creation and at close(); fake timers make these exact. */
  readonly createdAt = Date.now();
  closedAt: number | undefined;

  createOscillator() {
    const o = new FakeOscillator();
    this.oscillators.push(o);
    return o;
  }
  createGain() {
    const g = new FakeGain();
    this.gains.push(g);
    return g;
  }
  close() {
    this.closedAt = Date.now();
    return Promise.resolve();
  }
  get closed() {
    return this.closedAt !== undefined;
  }
  get frequencies() {
    return this.oscillators.map((o) => o.frequency.value);
  }
}

export interface InstalledFakeAudio {
  contexts: FakeAudioContext[];
  restore: () => void;
}

type AudioWindow = Record<'AudioContext' | 'webkitAudioContext', unknown>;

/**
 * Puts a recording AudioContext on window (or only the prefixed form), and
 * removes both constructors for `none`, to stand for a browser without audio.
 */
export function installFakeAudio(form: 'standard' | 'prefixed' | 'none' = 'standard'): InstalledFakeAudio {
  const w = window as unknown as AudioWindow;
  const saved = { AudioContext: w.AudioContext, webkitAudioContext: w.webkitAudioContext };
  const contexts: FakeAudioContext[] = [];
  class Recording extends FakeAudioContext {
    constructor() {
      super();
      contexts.push(this);
    }
  }
  w.AudioContext = form === 'standard' ? Recording : undefined;
  w.webkitAudioContext = form === 'prefixed' ? Recording : undefined;
  return {
    contexts,
    restore: () => {
      w.AudioContext = saved.AudioContext;
      w.webkitAudioContext = saved.webkitAudioContext;
    },
  };
}

/**
 * Fake timers and a standard recording audio context around every test of the
 * calling file; `contexts` always lists the current test's contexts.
 */
export function fakeAudioForEachTest(): { readonly contexts: FakeAudioContext[] } {
  let installed: InstalledFakeAudio | undefined;
  beforeEach(() => {
    vi.useFakeTimers();
    installed = installFakeAudio();
  });
  afterEach(() => {
    installed?.restore();
    vi.useRealTimers();
  });
  return {
    get contexts() {
      if (!installed) throw new Error('the fake audio is installed only inside a test');
      return installed.contexts;
    },
  };
}

const cueByFirstFrequency: Record<number, string> = { 560: 'tap', 780: 'correct', 160: 'wrong', 980: 'lock', 660: 'victory' };

/** Names the cue each short-lived context played, with its start time, in order. */
export function cueLog(contexts: readonly FakeAudioContext[], since = 0): Array<{ cue: string; at: number }> {
  return contexts
    .filter((c) => c.frequencies.length > 0 && c.frequencies[0] !== 196)
    .map((c) => ({ cue: cueByFirstFrequency[c.frequencies[0]] ?? `unknown ${c.frequencies[0]}`, at: c.createdAt - since }));
}
