/**
 * A stage-1 level as the engine and view play it. The content is resolved once
 * when the stage is entered (`resolveBubbleInteractiveConfig`): every field at
 * its value or its default, and each phase of a two-phase level already laid
 * over its level, so reading the level in play is a plain lookup.
 */
import type { ContentNumber } from './levels';

export interface Level {
  id: string;
  title: string;
  kind: string;
  badge: string;
  briefLines: string[];
  briefStrong: string;
  arrayState: ContentNumber[];
  /** Absent: nothing is ever correct. */
  targetValue?: ContentNumber;
  correctSequence: ContentNumber[];
  /** Absent: no pointing hand. */
  pointerIndex?: number;
  sequenceLabel: string;
  activeIndexes: number[];
  sourceLabel: string;
  slotLabel: string;
  candidateLabel: string;
  leadingNumbers: ContentNumber[];
  candidates: ContentNumber[];
  correctSlots: ContentNumber[];
  remainingNumbers: ContentNumber[];
  boundaryTargetIndex?: number;
  /** Absent: no divider. */
  splitAfterIndex?: number;
  /** Absent: nothing is locked. */
  lockedNumbers?: ContentNumber[];
  boundaryLabel: string;
  boundaryHintText: string;
  correctDetail: string;
  wrongDetail: string;
  wrongOrderDetail: string;
  duplicateDetail: string;
  /** How many phases the level lists (0 when it has none). */
  phaseCount: number;
}

export interface PlayedLevel extends Level {
  /** The level as played in each of its phases; null for an entry that is no phase. */
  phases: Array<Level | null>;
}

export interface PlayedContent {
  missionText: string;
  steps: PlayedLevel[];
}

export function isFillKind(kind: string): boolean {
  return kind === 'fill-two-slots' || kind === 'double-fill-two-slots';
}

/** The level as played now: only the two-phase kind plays its phases, and a missing phase leaves the level as it stands. */
export function readLevel(level: PlayedLevel, phase: Level | null | undefined): Level {
  return level.kind === 'double-fill-two-slots' && phase ? phase : level;
}
