import { useEffect } from 'react';

/**
 * Every sound of the lesson is synthesised here from oscillators; no audio
 * files ship with the app. A browser without Web Audio stays silent and
 * nothing else changes.
 */

export interface AudioSettings {
  soundEffectsEnabled: boolean;
  backgroundMusicEnabled: boolean;
  autoNextEnabled: boolean;
  /** Factor on every gain of the stage-1 cue table. */
  masterVolume: number;
  /** Gain of the background tone, not scaled by masterVolume. */
  backgroundVolume: number;
}

export const AudioSettings: Readonly<AudioSettings> = Object.freeze({
  soundEffectsEnabled: true,
  backgroundMusicEnabled: false,
  autoNextEnabled: false,
  masterVolume: 0.42,
  backgroundVolume: 0.12,
});

export type CueName = 'tap' | 'correct' | 'wrong' | 'lock' | 'victory';
export type CodeCueName = 'tap' | 'correct' | 'wrong';

export interface Tone {
  frequency: number;
  /** Seconds after the cue starts. */
  offset: number;
  duration: number;
  gain: number;
  waveform: OscillatorType;
}

const tone = (frequency: number, duration: number, gain: number, waveform: OscillatorType, offset = 0): Tone => ({
  frequency,
  offset,
  duration,
  gain,
  waveform,
});

/** Stage-1 cues; gains are scaled by the volume argument of playCue. */
export const cueTones: Readonly<Record<CueName, readonly Tone[]>> = {
  tap: [tone(560, 0.08, 0.18, 'sine')],
  correct: [tone(780, 0.16, 0.2, 'triangle')],
  wrong: [tone(160, 0.18, 0.18, 'sawtooth')],
  lock: [tone(980, 0.22, 0.21, 'triangle')],
  // A rising motif; the overlaps and gaps between its tones are deliberate.
  victory: [
    tone(660, 0.13, 0.24, 'triangle', 0),
    tone(880, 0.15, 0.22, 'triangle', 0.12),
    tone(1040, 0.22, 0.2, 'sine', 0.28),
    tone(1320, 0.18, 0.16, 'sine', 0.48),
  ],
};

/** Stage-2 cues; their gains are used as they stand. */
export const codeCueTones: Readonly<Record<CodeCueName, Tone>> = {
  tap: tone(560, 0.08, 0.12, 'sine'),
  correct: tone(780, 0.16, 0.16, 'triangle'),
  wrong: tone(160, 0.18, 0.14, 'sawtooth'),
};

/** The victory motif holds its context longer than its last tone so the tail rings out. */
export const VICTORY_CLOSE_MS = 820;

/** How long a single-tone cue keeps its context before closing it. */
export function closeDelayMs(duration: number): number {
  return Math.ceil(duration * 1000) + 120;
}

type AudioContextConstructor = new () => AudioContext;

function audioContextConstructor(): AudioContextConstructor | undefined {
  if (typeof window === 'undefined') return undefined;
  const w = window as Window & { AudioContext?: AudioContextConstructor; webkitAudioContext?: AudioContextConstructor };
  return w.AudioContext ?? w.webkitAudioContext;
}

function createContext(): AudioContext | undefined {
  const Ctor = audioContextConstructor();
  if (!Ctor) return undefined;
  try {
    return new Ctor();
  } catch {
    // The browser may refuse (too many contexts, blocked audio): sound is optional.
    return undefined;
  }
}

function closeContext(context: AudioContext): void {
  try {
    void context.close().catch(() => undefined);
  } catch {
    // Already closed or never usable; nothing left to release.
  }
}

function playTone(context: AudioContext, t: Tone, volume: number): void {
  const now = context.currentTime;
  const start = now + t.offset;
  const end = start + t.duration;
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = t.waveform;
  oscillator.frequency.value = t.frequency;
  gain.gain.setValueAtTime(t.gain * volume, start);
  gain.gain.exponentialRampToValueAtTime(0.001, end);
  oscillator.connect(gain);
  gain.connect(context.destination);
  oscillator.start(start);
  oscillator.stop(end);
}

/**
 * Opening an audio context costs tens of milliseconds on a slow PC, and done
 * inside a click it holds back the frame that answers the click. The cue
 * starts from a timer instead: still inside the click's user activation, which
 * browsers keep for seconds, so the sound is let through all the same.
 */
function playInOwnContext(tones: readonly Tone[], volume: number, closeAfterMs: number): void {
  setTimeout(() => {
    const context = createContext();
    if (!context) return;
    try {
      for (const t of tones) playTone(context, t, volume);
    } catch {
      // A half-built cue is still closed below; answers never depend on sound.
    }
    setTimeout(() => closeContext(context), closeAfterMs);
  }, 0);
}

/** Fires a stage-1 cue in its own audio context; callers do not wait for it. */
export function playCue(enabled: boolean, cue: CueName, volume: number = AudioSettings.masterVolume): void {
  if (!enabled) return;
  const tones = cueTones[cue];
  const closeAfter = cue === 'victory' ? VICTORY_CLOSE_MS : closeDelayMs(tones[0].duration);
  playInOwnContext(tones, volume, closeAfter);
}

/** Fires a stage-2 cue, louder than stage 1's and always at once. */
export function playCodeCue(enabled: boolean, cue: CodeCueName): void {
  if (!enabled) return;
  const t = codeCueTones[cue];
  playInOwnContext([t], 1, closeDelayMs(t.duration));
}

export interface BackgroundTone {
  stop: () => void;
}

/** Starts the steady two-oscillator hum; undefined where the browser has no audio. */
export function startBackgroundTone(volume: number = AudioSettings.backgroundVolume): BackgroundTone | undefined {
  const context = createContext();
  if (!context) return undefined;
  let oscillators: OscillatorNode[] = [];
  try {
    const gain = context.createGain();
    gain.gain.setValueAtTime(volume, context.currentTime);
    gain.connect(context.destination);
    oscillators = [
      { type: 'sine' as const, frequency: 196 },
      { type: 'triangle' as const, frequency: 247 },
    ].map(({ type, frequency }) => {
      const oscillator = context.createOscillator();
      oscillator.type = type;
      oscillator.frequency.value = frequency;
      oscillator.connect(gain);
      return oscillator;
    });
    for (const oscillator of oscillators) oscillator.start();
  } catch {
    closeContext(context);
    return undefined;
  }
  let stopped = false;
  return {
    stop: () => {
      if (stopped) return;
      stopped = true;
      for (const oscillator of oscillators) {
        try {
          oscillator.stop();
        } catch {
          // Never started or already stopped.
        }
      }
      closeContext(context);
    },
  };
}

/**
 * Keeps the background tone sounding exactly while `enabled` is true and the
 * calling page is mounted; switching off or unmounting silences it at once.
 */
export function useBackgroundTone(enabled: boolean): void {
  useEffect(() => {
    if (!enabled) return undefined;
    const playing = startBackgroundTone();
    return () => playing?.stop();
  }, [enabled]);
}
