import { renderHook } from '@testing-library/react';
import { AudioSettings, playCodeCue, playCue, startBackgroundTone, useBackgroundTone, type CodeCueName, type CueName } from './audio';
import { FakeAudioContext, installFakeAudio, type InstalledFakeAudio } from '../testing/fakeAudioContext';

const now = FakeAudioContext.clockAtCreation;
let audio: InstalledFakeAudio;

/*
 * The lesson's sound design, copied from its tables rather than from the
 * module: each cue's figures as designed, with the peak and the closing time
 * the design derives from them, so a slip in the module's table or in its
 * arithmetic shows as a difference here. Every column is checked.
 */

/** The default audio settings. */
const designedSettings = {
  soundEffectsEnabled: true,
  backgroundMusicEnabled: false,
  autoNextEnabled: false,
  masterVolume: 0.42,
  backgroundVolume: 0.12,
};

type Wave = 'sine' | 'triangle' | 'sawtooth';

/** Stage-1 cues: [cue, Hz, seconds, gain, waveform, peak at volume 0.42, context closed after ms]. */
const stage1Cues: Array<[CueName, number, number, number, Wave, number, number]> = [
  ['tap', 560, 0.08, 0.18, 'sine', 0.0756, 200],
  ['correct', 780, 0.16, 0.2, 'triangle', 0.084, 280],
  ['wrong', 160, 0.18, 0.18, 'sawtooth', 0.0756, 300],
  ['lock', 980, 0.22, 0.21, 'triangle', 0.0882, 340],
];

/** The victory motif, one context closed at 820 ms: [starts at s, Hz, seconds, ends at s, gain, waveform, peak at 0.42]. */
const victoryTones: Array<[number, number, number, number, number, Wave, number]> = [
  [0, 660, 0.13, 0.13, 0.24, 'triangle', 0.1008],
  [0.12, 880, 0.15, 0.27, 0.22, 'triangle', 0.0924],
  [0.28, 1040, 0.22, 0.5, 0.2, 'sine', 0.084],
  [0.48, 1320, 0.18, 0.66, 0.16, 'sine', 0.0672],
];

/** Stage-2 cues, gains as they stand: [cue, Hz, seconds, gain, waveform, context closed after ms]. */
const stage2Cues: Array<[CodeCueName, number, number, number, Wave, number]> = [
  ['tap', 560, 0.08, 0.12, 'sine', 200],
  ['correct', 780, 0.16, 0.16, 'triangle', 280],
  ['wrong', 160, 0.18, 0.14, 'sawtooth', 300],
];

/** The background tone: its oscillators, and one gain held at the background volume. */
const backgroundOscillators = [
  ['sine', 196],
  ['triangle', 247],
];

beforeEach(() => {
  vi.useFakeTimers();
  audio = installFakeAudio();
});

afterEach(() => {
  audio.restore();
  vi.useRealTimers();
});

/** Reads back one oscillator/gain pair as [waveform, Hz, peak, start, end]. */
function toneOf(ctx: FakeAudioContext, i: number) {
  const osc = ctx.oscillators[i];
  const gain = ctx.gains[i];
  expect(osc.connectedTo).toBe(gain);
  expect(gain.connectedTo).toBe(ctx.destination);
  const [set, ramp] = gain.calls;
  expect(set[0]).toBe('setValueAtTime');
  expect(ramp[0]).toBe('exponentialRampToValueAtTime');
  expect(ramp[1]).toBe(0.001);
  // The gain holds its peak from the tone's start and ramps down to its stop.
  expect(set[2]).toBeCloseTo(osc.startAt!, 9);
  expect(ramp[2]).toBeCloseTo(osc.stopAt!, 9);
  return [osc.type, osc.frequency.value, set[1], osc.startAt! - now, (osc.stopAt as number) - now];
}

/** Cues open their context on a zero timer, after the click that asked for them. */
function letCuesStart() {
  vi.advanceTimersByTime(0);
}

function expectClosedExactlyAfter(ctx: FakeAudioContext, ms: number) {
  vi.advanceTimersByTime(ms - 1);
  expect(ctx.closed).toBe(false);
  vi.advanceTimersByTime(1);
  expect(ctx.closedAt! - ctx.createdAt).toBe(ms);
}

it('starts from the designed default settings', () => {
  expect(AudioSettings).toEqual(designedSettings);
});

describe('playCue', () => {
  it.each(stage1Cues)(
    '"%s" plays one tone at %d Hz for %d s (gain %d, %s) peaking at %d, closing its context after %d ms',
    (cue, hz, duration, _gain, wave, peak, closeMs) => {
      playCue(true, cue);
      letCuesStart();
      expect(audio.contexts).toHaveLength(1);
      const [ctx] = audio.contexts;
      expect(ctx.oscillators).toHaveLength(1);
      const [type, frequency, level, start, end] = toneOf(ctx, 0);
      expect([type, frequency, start]).toEqual([wave, hz, 0]);
      expect(level).toBeCloseTo(peak, 9);
      expect(end).toBeCloseTo(duration, 9);
      expectClosedExactlyAfter(ctx, closeMs);
    },
  );

  it('plays the four-tone victory motif in one context and closes it at 820 ms', () => {
    playCue(true, 'victory');
    letCuesStart();
    expect(audio.contexts).toHaveLength(1);
    const [ctx] = audio.contexts;
    expect(ctx.oscillators).toHaveLength(victoryTones.length);
    victoryTones.forEach(([startsAt, hz, , endsAt, , wave, peak], i) => {
      const [type, frequency, level, start, end] = toneOf(ctx, i);
      expect([type, frequency]).toEqual([wave, hz]);
      expect(level).toBeCloseTo(peak, 9);
      expect(start).toBeCloseTo(startsAt, 9);
      expect(end).toBeCloseTo(endsAt, 9);
    });
    expectClosedExactlyAfter(ctx, 820);
  });

  it('scales the gains by a volume given as third argument', () => {
    for (const [cue] of stage1Cues) playCue(true, cue, 1);
    playCue(true, 'victory', 1);
    letCuesStart();
    const levels = audio.contexts.map((ctx) => ctx.oscillators.map((_, i) => toneOf(ctx, i)[2]));
    expect(levels).toEqual([...stage1Cues.map(([, , , gain]) => [gain]), victoryTones.map(([, , , , gain]) => gain)]);
  });

  it("opens each cue's context right after the call rather than inside it, once per cue", () => {
    playCue(true, 'tap');
    playCodeCue(true, 'wrong');
    expect(audio.contexts).toHaveLength(0);
    letCuesStart();
    expect(audio.contexts.map((c) => c.frequencies)).toEqual([[560], [160]]);
    vi.runAllTimers();
    expect(audio.contexts).toHaveLength(2);
    expect(audio.contexts.every((c) => c.closed)).toBe(true);
  });

  it('gives each cue its own context so quick cues overlap', () => {
    playCue(true, 'tap');
    vi.advanceTimersByTime(80);
    playCue(true, 'wrong');
    letCuesStart();
    expect(audio.contexts).toHaveLength(2);
    vi.advanceTimersByTime(120);
    expect(audio.contexts.map((c) => c.closed)).toEqual([true, false]);
    vi.advanceTimersByTime(300);
    expect(audio.contexts.every((c) => c.closed)).toBe(true);
  });
});

describe('playCodeCue', () => {
  it.each(stage2Cues)(
    '"%s" plays one tone at %d Hz for %d s at its gain %d unscaled, at once',
    (cue, hz, duration, gain, wave, closeMs) => {
      playCodeCue(true, cue);
      letCuesStart();
      const [ctx] = audio.contexts;
      const [type, frequency, level, start, end] = toneOf(ctx, 0);
      expect([type, frequency, level, start]).toEqual([wave, hz, gain, 0]);
      expect(end).toBeCloseTo(duration, 9);
      expectClosedExactlyAfter(ctx, closeMs);
    },
  );

  it('sounds louder than the same stage-1 cue', () => {
    playCue(true, 'tap');
    playCodeCue(true, 'tap');
    letCuesStart();
    const [stage1, stage2] = audio.contexts.map((c) => toneOf(c, 0)[2] as number);
    expect(stage1).toBeCloseTo(0.0756, 9);
    expect(stage2 / stage1).toBeGreaterThan(1.5);
  });
});

describe('when cues cannot or should not sound', () => {
  it.each(['tap', 'correct', 'wrong', 'lock', 'victory'] as CueName[])('creates no context for "%s" with cues switched off', (cue) => {
    playCue(false, cue);
    if (cue !== 'lock' && cue !== 'victory') playCodeCue(false, cue);
    vi.runAllTimers();
    expect(audio.contexts).toHaveLength(0);
  });

  it('falls back to the prefixed constructor', () => {
    audio.restore();
    audio = installFakeAudio('prefixed');
    playCue(true, 'tap');
    playCodeCue(true, 'wrong');
    letCuesStart();
    expect(audio.contexts.map((c) => c.frequencies)).toEqual([[560], [160]]);
  });

  it('stays silent and does not throw without any audio interface', () => {
    audio.restore();
    audio = installFakeAudio('none');
    expect(() => {
      playCue(true, 'victory');
      playCodeCue(true, 'tap');
      expect(startBackgroundTone()).toBeUndefined();
      vi.runAllTimers();
    }).not.toThrow();
  });

  it('stays silent when the browser refuses to create a context', () => {
    audio.restore();
    const w = window as unknown as { AudioContext: unknown };
    const saved = w.AudioContext;
    w.AudioContext = class {
      constructor() {
        throw new Error('blocked');
      }
    };
    try {
      expect(() => {
        playCue(true, 'tap');
        letCuesStart();
      }).not.toThrow();
      expect(startBackgroundTone()).toBeUndefined();
    } finally {
      w.AudioContext = saved;
      audio = installFakeAudio();
    }
  });
});

describe('background tone', () => {
  it('holds a sine at 196 Hz and a triangle at 247 Hz through one gain at 0.12', () => {
    const tone = startBackgroundTone();
    expect(audio.contexts).toHaveLength(1);
    const [ctx] = audio.contexts;
    expect(ctx.oscillators.map((o) => [o.type, o.frequency.value])).toEqual(backgroundOscillators);
    expect(ctx.gains).toHaveLength(1);
    const [gain] = ctx.gains;
    expect(gain.calls).toEqual([['setValueAtTime', designedSettings.backgroundVolume, now]]);
    expect(gain.connectedTo).toBe(ctx.destination);
    expect(ctx.oscillators.every((o) => o.connectedTo === gain && o.startAt === 0 && o.stopAt === undefined)).toBe(true);
    // It sounds without end until stopped.
    vi.advanceTimersByTime(60_000);
    expect(ctx.closed).toBe(false);

    tone!.stop();
    expect(ctx.oscillators.map((o) => o.stopAt)).toEqual([null, null]);
    expect(ctx.closed).toBe(true);
  });

  it('follows its switch: on, off, on gives a fresh tone after the first is stopped', () => {
    const { rerender, unmount } = renderHook(({ on }) => useBackgroundTone(on), { initialProps: { on: false } });
    expect(audio.contexts).toHaveLength(0);

    rerender({ on: true });
    expect(audio.contexts).toHaveLength(1);
    rerender({ on: false });
    expect(audio.contexts[0].closed).toBe(true);
    expect(audio.contexts[0].oscillators.every((o) => o.stopAt === null)).toBe(true);

    rerender({ on: true });
    expect(audio.contexts).toHaveLength(2);
    expect(audio.contexts[1].closed).toBe(false);

    unmount();
    expect(audio.contexts[1].closed).toBe(true);
    expect(audio.contexts).toHaveLength(2);
  });
});
