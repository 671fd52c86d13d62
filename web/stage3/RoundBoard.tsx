import { useRef } from 'react';
import { cells, classes } from '../kit/classes';
import { digitChoices, endChoice, knownRounds } from './lessonData';
import { type FillRound, type UpgradeAction, type UpgradeState, level1Solved } from './engine';
import { Button } from '../kit/Button';
import { cascadeMark, type MotionMark, motionMark, rovingItem, shortcutMark } from '../kit/marks';
import { useKeyShortcuts, useRovingFocus } from '../kit/roving';

export function NumberRow({ values }: { values: readonly number[] }) {
  return (
    <div className="upgrade-number-row" style={cells(values.length)}>
      {values.map((value, i) => (
        <span key={i} className="upgrade-number-card">
          {value}
        </span>
      ))}
    </div>
  );
}

interface BoardProps {
  state: UpgradeState;
  dispatch: (action: UpgradeAction) => void;
}

function roundStatus(state: UpgradeState, r: FillRound) {
  const done = r === 3 ? state.round3Done : state.round4Done;
  const locked = r === 4 && !state.round3Done && !state.endedEarly;
  const skipped = state.endedEarly || (r === 4 && state.round4Done);
  const label = r === 4 && state.endedEarly ? '自动保持' : done ? '已完成' : locked ? '等待第 3 轮' : '正在填写';
  return { done, locked, skipped, label, closed: done || locked || state.endedEarly };
}

/**
 * Round 3's numbers are marked where they stand; ending early copies them into
 * round 4 one after another, each sliding down from its place in round 3 (see kit/motion).
 */
function roundMotion(state: UpgradeState, round: FillRound, index: number): MotionMark {
  if (round === 3) return motionMark(`round-3:${index}`);
  return state.endedEarly ? motionMark(`round-4:${index}`, `round-3:${index}`) : {};
}

function RoundPanel({ state, dispatch, round }: BoardProps & { round: FillRound }) {
  const { done, locked, skipped, label, closed } = roundStatus(state, round);
  const slots = useRef<HTMLDivElement>(null);
  useRovingFocus(slots);
  return (
    <div className={classes('upgrade-fill-round', done && 'is-done', locked && 'is-locked', skipped && 'is-skipped')}>
      <div className="upgrade-round-head">
        <span>第 {round} 轮以后</span>
        <em>{label}</em>
      </div>
      <div
        ref={slots}
        className="upgrade-slot-row"
        role="toolbar"
        aria-label={`第${round}轮结果`}
        style={cells(state.roundRows[round].length)}
        {...cascadeMark}
      >
        {state.roundRows[round].map((entry, index) => {
          const active = !done && !locked && state.activeRound === round && state.activeIndex === index;
          const place = `第${round}轮第${index + 1}个位置`;
          return (
            <Button
              key={index}
              className={classes('upgrade-slot', active && 'is-active', entry !== '' && 'is-filled')}
              {...rovingItem(active)}
              disabled={closed}
              // The name carries what the position shows, so it is heard as well as seen.
              aria-label={entry === '' ? place : `${place}：${entry}`}
              onClick={() => dispatch({ type: 'selectRoundSlot', round, index })}
              {...roundMotion(state, round, index)}
            >
              {entry === '' ? '□' : entry}
            </Button>
          );
        })}
      </div>
      <div className="upgrade-fill-footer compact-footer">
        <Button disabled={closed} onClick={() => dispatch({ type: 'refillRound', round })}>
          重填本轮
        </Button>
      </div>
    </div>
  );
}

export function RoundBoard({ state, dispatch }: BoardProps) {
  const solved = level1Solved(state);
  const choices = useRef<HTMLDivElement>(null);
  useRovingFocus(choices);
  // Typing a digit anywhere on the level chooses it, as its button would.
  const board = useRef<HTMLElement>(null);
  useKeyShortcuts(board);
  return (
    <section ref={board} className="upgrade-grid upgrade-grid-v2">
      <div className="upgrade-left-panel upgrade-main-panel">
        <div className="upgrade-panel-title">01 已知现场</div>
        <div className="upgrade-round-list">
          {knownRounds.map((known) => (
            <div key={known.label} className="upgrade-round-card is-fixed">
              <div className="upgrade-round-head">
                <span>{known.label}</span>
                <em>已知</em>
              </div>
              <NumberRow values={known.values} />
              <p>{known.note}</p>
            </div>
          ))}
        </div>
      </div>
      <div className="upgrade-right-panel upgrade-work-panel">
        <div className="upgrade-panel-title">02 由你填写</div>
        <div className="upgrade-current-target">
          当前填写：<strong>第 {state.activeRound} 轮</strong> · 第 <strong>{state.activeIndex + 1}</strong> 个位置
        </div>
        <RoundPanel state={state} dispatch={dispatch} round={3} />
        <RoundPanel state={state} dispatch={dispatch} round={4} />
        <div className="upgrade-choice-panel">
          <div className="upgrade-choice-title">数字组件</div>
          <div ref={choices} className="upgrade-choice-row" role="toolbar" aria-label="数字组件">
            {digitChoices.map((choice) => {
              const isEnd = choice === endChoice;
              const endLocked = isEnd && !state.round3Done;
              return (
                <Button
                  key={String(choice)}
                  className={classes('upgrade-choice', isEnd && 'end-choice')}
                  disabled={solved || endLocked}
                  title={endLocked ? '先完整排查第 3 轮以后再结束排序' : undefined}
                  {...rovingItem()}
                  {...shortcutMark(isEnd ? undefined : String(choice))}
                  onClick={() => dispatch({ type: 'chooseDigit', choice })}
                >
                  {choice}
                </Button>
              );
            })}
          </div>
        </div>
      </div>
    </section>
  );
}
