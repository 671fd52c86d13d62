import { useLayoutEffect, useRef, type RefObject } from 'react';
import { classes } from '../kit/classes';
import {
  type CheckpointId,
  type FlagValue,
  checkpointIds,
  checkpointLabel,
  endCheckpoint,
  expectedFlag,
  initialArray,
  monitorRounds,
  startCheckpoint,
} from './lessonData';
import { type UpgradeAction, type UpgradeState, monitorPassed } from './engine';
import { NumberRow } from './RoundBoard';
import { Button } from '../kit/Button';
import { rovingItem } from '../kit/marks';
import { reveal } from '../kit/reveal';
import { useRovingFocus } from '../kit/roving';
import { useStickyClearance } from '../kit/focus';

interface BoardProps {
  state: UpgradeState;
  dispatch: (action: UpgradeAction) => void;
}

function Checkpoint({
  state,
  dispatch,
  id,
  activeSlot,
}: BoardProps & { id: CheckpointId; activeSlot: RefObject<HTMLButtonElement | null> }) {
  // Eight "取消" buttons alike would be heard alike: each names the checkpoint it clears by its place.
  const position = checkpointIds.indexOf(id) + 1;
  const value = state.flagRecords[id];
  const checked = state.monitorChecked;
  const passed = monitorPassed(state);
  const shown = value === null ? '[]' : `flag = ${value}`;
  const active = state.activeCheckpoint === id;
  return (
    <div className="monitor-slot-wrap">
      <Button
        className={classes(
          'monitor-slot',
          active && 'is-active',
          value !== null && 'is-filled',
          checked && value !== null && (value === expectedFlag(id) ? 'is-right' : 'is-wrong'),
        )}
        ref={active ? activeSlot : undefined}
        {...rovingItem(active)}
        aria-label={`${checkpointLabel(id)}：${shown}`}
        disabled={passed}
        onClick={() => dispatch({ type: 'selectCheckpoint', id })}
      >
        <span>{shown}</span>
      </Button>
      {value !== null && !checked && (
        <Button
          className="monitor-slot-cancel"
          {...rovingItem()}
          aria-label={`取消第 ${position} 个检查点`}
          onClick={() => dispatch({ type: 'cancelCheckpoint', id })}
        >
          取消
        </Button>
      )}
    </div>
  );
}

const flagValues: readonly FlagValue[] = ['true', 'false'];

/** The checkpoints' group says what it holds and how to move in it, since no toolbar role tells that. */
export const checkpointsName = `${checkpointIds.length} 个 flag 检查点，用方向键在其中移动`;

/**
 * Air kept above and below the checkpoint being filled: with the room the dock
 * keeps clear for a focus ring, 12 px stand between it and the dock's top edge.
 */
const checkpointAir = 4;

/**
 * The dock holds to the bottom of the window over the rows, so each newly
 * active checkpoint is brought, when it has to be, to stand wholly above it,
 * as the page reveals everything: clear of the dock's clearance.
 */
function useActiveCheckpointShown(slot: RefObject<HTMLElement | null>, active: CheckpointId) {
  const shown = useRef(active);
  useLayoutEffect(() => {
    if (shown.current === active) return;
    shown.current = active;
    reveal([slot.current], { margin: checkpointAir });
  }, [slot, active]);
}

export function MonitorBoard({ state, dispatch }: BoardProps) {
  // A record that passed its check is final: nothing on the board may rewrite it.
  const passed = monitorPassed(state);
  const activeSlot = useRef<HTMLButtonElement>(null);
  useActiveCheckpointShown(activeSlot, state.activeCheckpoint);
  // The eight checkpoints, each with its "取消", are one stop, read in order
  // by either pair of arrows across the rounds' rows; so are the two flag buttons.
  const checkpoints = useRef<HTMLDivElement>(null);
  useRovingFocus(checkpoints, { orientation: 'both' });
  const flags = useRef<HTMLDivElement>(null);
  useRovingFocus(flags);
  const dock = useRef<HTMLDivElement>(null);
  useStickyClearance(dock);
  return (
    <section className="monitor-board monitor-board-slots">
      <div className="monitor-board-title">
        <span>每一轮的监视记录</span>
        <em>开始先清零；发生交换后，结束才变 true</em>
      </div>
      <div className="monitor-row monitor-row-initial monitor-row-slots">
        <div className="monitor-round-label">初始数组</div>
        <div className="monitor-array-area">
          <NumberRow values={initialArray} />
        </div>
        <div className="monitor-change-text">准备进入第 1 轮</div>
      </div>
      <div ref={checkpoints} className="monitor-checkpoints" role="group" aria-label={checkpointsName}>
        {monitorRounds.map((round) => {
          const ids = [startCheckpoint(round.round), endCheckpoint(round.round)];
          const judged = state.monitorChecked && ids.every((id) => state.flagRecords[id] !== null);
          const right = ids.every((id) => state.flagRecords[id] === expectedFlag(id));
          return (
            <div key={round.round} className={classes('monitor-row monitor-row-slots', judged && (right ? 'is-right' : 'is-wrong'))}>
              <div className="monitor-round-label">第 {round.round} 轮</div>
              <div className="monitor-slot-area">
                <span className="monitor-phase-label">排查开始</span>
                <Checkpoint state={state} dispatch={dispatch} id={startCheckpoint(round.round)} activeSlot={activeSlot} />
              </div>
              <div className="monitor-array-area monitor-array-with-change">
                <span className="monitor-phase-label">数组变化</span>
                <NumberRow values={round.after} />
                <small>{round.changeText}</small>
              </div>
              <div className="monitor-slot-area">
                <span className="monitor-phase-label">排查结束</span>
                <Checkpoint state={state} dispatch={dispatch} id={endCheckpoint(round.round)} activeSlot={activeSlot} />
              </div>
            </div>
          );
        })}
      </div>
      <div ref={dock} className="flag-choice-dock">
        <div className="flag-choice-target">
          当前填写：<strong>{checkpointLabel(state.activeCheckpoint)}</strong>
        </div>
        <div ref={flags} className="flag-button-row single-flag-chooser" role="toolbar" aria-label="flag 组件">
          {flagValues.map((value) => (
            <Button
              key={value}
              className="flag-state-button"
              {...rovingItem()}
              disabled={passed}
              onClick={() => dispatch({ type: 'recordFlag', value })}
            >
              {`flag = ${value}`}
            </Button>
          ))}
        </div>
      </div>
    </section>
  );
}
