/**
 * Stage-1 views: functions of the page state and its callbacks, nothing else.
 */
import { IconText } from '../kit/Icon';
import { Fragment, useRef } from 'react';
import type { ContentNumber, Level } from './content';
import { isWrongStatus, type StageAction, type StageState } from './engine';
import { Button } from '../kit/Button';
import { cells, classes } from '../kit/classes';
import { sourceRow } from './pass';
import { PassReplayButton } from './PassReplay';
import { motionMark, rovingItem, wayOnMark } from '../kit/marks';
import { toolbarAttributes, useRovingFocus } from '../kit/roving';

export interface LevelBodyProps {
  state: StageState;
  level: Level;
  solved: boolean;
  dispatch: (action: StageAction) => void;
}

const show = (value: ContentNumber) => String(value);

export function BriefPanel({ level }: { level: Level }) {
  return (
    <div className="interactive-brief">
      <div className="detective-badge">
        <IconText>{level.badge}</IconText>
      </div>
      {level.briefLines.map((line, i) => (
        <p key={i}>{line}</p>
      ))}
      <strong>{level.briefStrong}</strong>
    </div>
  );
}

interface NumberBubbleProps {
  value: ContentNumber;
  className?: string;
  disabled: boolean;
  onClick: () => void;
  pointer?: boolean;
  /** The thing this bubble shows, when it may slide here from elsewhere (see kit/motion). */
  motion?: string;
}

export function NumberBubble({ value, className, disabled, onClick, pointer, motion }: NumberBubbleProps) {
  return (
    <Button
      className={classes('number-bubble', className)}
      aria-label={`数字 ${show(value)}`}
      disabled={disabled}
      onClick={onClick}
      {...rovingItem()}
      {...motionMark(motion)}
    >
      {pointer && (
        <span className="pointer-hand" aria-hidden="true">
          👇
        </span>
      )}
      <span className="number-bubble-value">{show(value)}</span>
    </Button>
  );
}

interface EditableSlotProps {
  className: string;
  value: ContentNumber | undefined;
  emptyTitle: string;
  disabled: boolean;
  onClick: () => void;
  /** A filled slot shows the thing `motion` + its number: it slides in from the bubble that showed it. */
  motion: string;
}

function EditableSlot({ className, value, emptyTitle, disabled, onClick, motion }: EditableSlotProps) {
  const filled = value !== undefined;
  return (
    <Button
      className={classes(className, 'editable-slot', filled && 'is-filled')}
      title={filled ? '点击撤回这个数字' : emptyTitle}
      disabled={disabled || !filled}
      onClick={onClick}
      {...rovingItem()}
      {...motionMark(filled ? motion + show(value) : undefined)}
    >
      {filled ? show(value) : ''}
    </Button>
  );
}

export function PickMaxBody({ state, level, solved, dispatch }: LevelBodyProps) {
  const { status } = state;
  // Positions are kept as keys so the remaining bubbles close up without being recreated.
  const entries = level.arrayState.map((value, position) => ({ value, position }));
  const shown = solved ? entries.filter(({ value }) => value !== level.targetValue) : entries;
  // The locked number is the one that left the row: it slides from its place there.
  const lockedFrom = level.arrayState.findIndex((value) => value === level.targetValue);
  const row = useRef<HTMLDivElement>(null);
  useRovingFocus(row);
  return (
    <section className="interactive-playground" aria-label="冒泡排序互动现场">
      <div
        ref={row}
        className={classes('number-row', solved && 'is-reflowed')}
        {...toolbarAttributes('数组数字', shown.length)}
        style={cells(shown.length)}
      >
        <span className="number-row-label">{solved ? '剩余排查区' : '数字现场'}</span>
        {shown.map(({ value, position }) => (
          <NumberBubble
            key={position}
            value={value}
            motion={`max:${position}`}
            className={classes(status === 'wrong' && value === state.pickedValue && 'is-wrong')}
            disabled={solved}
            onClick={() => dispatch({ type: 'pickMaxNumber', value })}
          />
        ))}
      </div>
      <div className={classes('lock-zone', solved && 'is-active')}>
        <div className="lock-zone-label">最右边锁定区</div>
        <div className="lock-cage" role="group" aria-label="锁定区">
          {solved ? (
            <div className="locked-number">
              <strong {...motionMark(lockedFrom < 0 ? undefined : `max:${lockedFrom}`)}>
                {level.targetValue === undefined ? '' : show(level.targetValue)}
              </strong>
              <small>已锁定</small>
            </div>
          ) : (
            <div className="empty-cage">
              <span>🔒</span>
              <small>等待线索</small>
            </div>
          )}
        </div>
      </div>
    </section>
  );
}

export function PickSequenceBody({ state, level, solved, dispatch }: LevelBodyProps) {
  const { status } = state;
  const selection = state.selection;
  const slot = (n: number) => (
    <EditableSlot
      className="sequence-slot"
      value={selection[n]}
      emptyTitle="等待选择"
      disabled={solved}
      motion="seq:"
      onClick={() => dispatch({ type: 'withdraw', slot: n })}
    />
  );
  const row = useRef<HTMLDivElement>(null);
  useRovingFocus(row);
  const box = useRef<HTMLDivElement>(null);
  useRovingFocus(box);
  return (
    <section className="sequence-panel" aria-label="比较对象选择">
      <div className="sequence-number-area">
        <div
          ref={row}
          className="number-row sequence-number-row pointer-number-row"
          {...toolbarAttributes('数组数字', level.arrayState.length)}
          style={cells(level.arrayState.length)}
        >
          <span className="number-row-label">当前数组</span>
          {level.arrayState.map((value, position) => {
            const selected = selection.includes(value);
            const pointer = position === level.pointerIndex;
            return (
              <NumberBubble
                key={position}
                value={value}
                pointer={pointer}
                motion={selected ? undefined : `seq:${show(value)}`}
                className={classes(
                  selected && 'is-selected',
                  selected && isWrongStatus(status) && 'is-wrong',
                  selected && solved && 'is-correct',
                  pointer && 'is-pointer-target',
                )}
                disabled={solved}
                onClick={() => dispatch({ type: 'pickSequenceNumber', value })}
              />
            );
          })}
        </div>
      </div>
      <div ref={box} className={classes('sequence-box', solved && 'is-active')} role="toolbar" aria-label="选择框">
        <div className="sequence-box-title">{level.sequenceLabel}</div>
        <div className="sequence-slots">
          {slot(0)}
          <span className="sequence-arrow" aria-hidden="true">
            →
          </span>
          {slot(1)}
        </div>
      </div>
    </section>
  );
}

interface FixedNumbersProps {
  values: ContentNumber[];
  activeIndexes?: number[];
  /** Where each number stood at the level's start, so a swapped pair slides into its new places. */
  origins?: number[];
}

function FixedNumbers({ values, activeIndexes, origins }: FixedNumbersProps) {
  // A set, so the row costs the same per number whatever the number of active positions.
  const active = new Set(activeIndexes);
  return values.map((value, i) => (
    <span
      key={i}
      className={classes('swap-fixed-number', active.has(i) && 'is-active-source')}
      {...motionMark(origins ? `src:${origins[i]}` : undefined)}
    >
      {show(value)}
    </span>
  ));
}

export function FillBody({ state, level, solved, dispatch }: LevelBodyProps) {
  const { status } = state;
  const selection = state.selection;
  const slotClass = classes('swap-slot', status === 'wrong' && 'is-wrong', solved && 'is-correct');
  const phaseCount = level.phaseCount || 2;
  // Once the pair is put back, the full array shows what the student did.
  const row = sourceRow(level, selection, solved);
  const slots = useRef<HTMLDivElement>(null);
  useRovingFocus(slots);
  const candidates = useRef<HTMLDivElement>(null);
  useRovingFocus(candidates);
  return (
    <>
      {level.kind === 'double-fill-two-slots' && (
        <div className="mini-progress-pill">
          第 {state.phaseIndex + 1} / {phaseCount} 步
        </div>
      )}
      <section className="swap-original-scene" aria-label="完整数组现场">
        <span className="number-row-label">{level.sourceLabel}</span>
        <div className="swap-original-row" style={cells(level.arrayState.length)}>
          <FixedNumbers values={row.map((e) => e.value)} activeIndexes={level.activeIndexes} origins={row.map((e) => e.origin)} />
        </div>
      </section>
      <section className="swap-panel demo-swap-panel" aria-label="放回位置互动">
        <div className="swap-board">
          <span className="number-row-label">{level.slotLabel}</span>
          <div
            ref={slots}
            className="swap-result-row"
            role="toolbar"
            aria-label={level.slotLabel}
            style={cells(level.leadingNumbers.length + 2 + level.remainingNumbers.length)}
          >
            <FixedNumbers values={level.leadingNumbers} />
            {[0, 1].map((slot) => (
              <EditableSlot
                key={`slot-${slot}`}
                className={slotClass}
                value={selection[slot]}
                emptyTitle="等待放入"
                disabled={solved}
                motion="cand:"
                onClick={() => dispatch({ type: 'withdraw', slot })}
              />
            ))}
            <FixedNumbers values={level.remainingNumbers} />
          </div>
        </div>
        <div className="swap-candidates demo-candidates">
          <span className="number-row-label">{level.candidateLabel}</span>
          <div ref={candidates} className="swap-candidate-row" {...toolbarAttributes(level.candidateLabel, level.candidates.length)}>
            {level.candidates.map((value, i) => {
              const placed = selection.includes(value);
              return (
                <NumberBubble
                  key={i}
                  value={value}
                  motion={placed ? undefined : `cand:${show(value)}`}
                  className={classes(
                    placed && 'is-selected',
                    placed && (status === 'wrong' || status === 'duplicate') && 'is-wrong',
                    placed && solved && 'is-correct',
                  )}
                  disabled={solved}
                  onClick={() => dispatch({ type: 'placeCandidate', value })}
                />
              );
            })}
          </div>
        </div>
      </section>
    </>
  );
}

export function BoundaryBody({ state, level, solved, dispatch }: LevelBodyProps) {
  const { status } = state;
  const lockedValues = new Set(level.lockedNumbers);
  const row = useRef<HTMLDivElement>(null);
  useRovingFocus(row);
  return (
    <section className="boundary-panel" aria-label="选择下一轮终点">
      <span className="number-row-label">{level.boundaryLabel}</span>
      <div
        ref={row}
        className="boundary-number-row"
        {...toolbarAttributes(level.boundaryLabel, level.arrayState.length)}
        style={cells(level.arrayState.length)}
      >
        {level.arrayState.map((value, position) => {
          const hovered = state.hoverIndex === position;
          const selected = state.boundaryIndex === position;
          const locked = lockedValues.has(value);
          const name = `数字 ${show(value)}`;
          return (
            <Fragment key={position}>
              <Button
                className={classes(
                  'boundary-number',
                  hovered && 'is-hover',
                  selected && 'is-selected',
                  selected && status === 'wrong' && 'is-wrong',
                  selected && solved && 'is-correct',
                  locked && 'is-locked',
                )}
                {...rovingItem()}
                aria-label={locked ? `${name} 锁定` : name}
                disabled={solved}
                onClick={() => dispatch({ type: 'pickBoundary', index: position })}
                onMouseEnter={() => dispatch({ type: 'hover', index: position })}
                onMouseLeave={() => dispatch({ type: 'hover', index: null })}
                // The hand follows keyboard focus as it follows the mouse.
                onFocus={() => dispatch({ type: 'hover', index: position })}
                onBlur={() => dispatch({ type: 'hover', index: null })}
              >
                {(hovered || selected) && (
                  <span className="pointer-hand boundary-pointer" aria-hidden="true">
                    👇
                  </span>
                )}
                {show(value)}
                {locked && <small>锁定</small>}
              </Button>
              {solved && position === level.splitAfterIndex && <span className="boundary-divider" aria-hidden="true" />}
            </Fragment>
          );
        })}
      </div>
      <div className="boundary-hint-box">{level.boundaryHintText}</div>
    </section>
  );
}

export interface ActionRowProps {
  canGoPrevious: boolean;
  canReset: boolean;
  nextLabel: string | null;
  /** The array whose first pass can be replayed beside the way on, or null while there is none. */
  replayArray?: readonly ContentNumber[] | null;
  dispatch: (action: StageAction) => void;
  /** The next button's own way on: it may leave the stage. */
  onNext: () => void;
}

export function ActionRow({ canGoPrevious, canReset, nextLabel, replayArray, dispatch, onNext }: ActionRowProps) {
  return (
    <div className="interactive-actions demo-actions">
      <Button className="secondary-action demo-nav-button" disabled={!canGoPrevious} onClick={() => dispatch({ type: 'goPrevious' })}>
        上一关
      </Button>
      {canReset && (
        <Button className="demo-nav-button" onClick={() => dispatch({ type: 'resetAnswer' })}>
          重新操作
        </Button>
      )}
      {replayArray && <PassReplayButton array={replayArray} onOpen={() => dispatch({ type: 'holdAdvance' })} />}
      {nextLabel !== null && (
        <Button className="demo-nav-button primary" {...wayOnMark} onClick={onNext}>
          {nextLabel}
        </Button>
      )}
    </div>
  );
}
