import { useRef, type ReactNode } from 'react';
import { classes } from '../kit/classes';
import { type SlotId, blockCode, codeBlocks, slotLabels } from './lessonData';
import {
  type Position,
  type UpgradeAction,
  type UpgradeState,
  codePassed,
  codeSlotMark,
  isPlaced,
  positionMark,
  positionPassed,
} from './engine';
import { Button } from '../kit/Button';
import { motionMark, rovingItem } from '../kit/marks';
import { CodeText } from '../kit/CodeText';
import { useRovingFocus } from '../kit/roving';

interface BoardProps {
  state: UpgradeState;
  dispatch: (action: UpgradeAction) => void;
}

function CodeLine({ indent, fixed, children }: { indent?: 1 | 2; fixed?: boolean; children: string }) {
  return (
    <div className={classes('code-line', indent && `indent-${indent}`, fixed && 'fixed-code')}>
      <span>
        <CodeText>{children}</CodeText>
      </span>
    </div>
  );
}

function CodePanel({ title, hint, children }: { title: string; hint: string; children: ReactNode }) {
  const places = useRef<HTMLDivElement>(null);
  useRovingFocus(places, { orientation: 'vertical' });
  return (
    <div className="monitor-code-panel monitor-code-panel-main">
      <div className="monitor-board-title">
        <span>{title}</span>
        <em>{hint}</em>
      </div>
      <div ref={places} className="monitor-code-skeleton" role="toolbar" aria-orientation="vertical" aria-label={title}>
        {children}
      </div>
    </div>
  );
}

const flagReset = 'flag = false;';

export function PositionBoard({ state, dispatch }: BoardProps) {
  const chosen = state.chosenPosition;
  // A place that passed its check is final, as is the code below once accepted.
  const passed = positionPassed(state);
  const place = (p: Position, indent?: 2) => (
    <Button
      className={classes(
        'code-position-slot',
        indent && `indent-${indent}`,
        chosen === p && 'is-selected is-inserted',
        positionMark(state, p),
      )}
      {...rovingItem()}
      aria-label={chosen === p ? `位置 ${p}：${flagReset}` : undefined}
      disabled={passed}
      // The line slides from the card, or from the place it held, into the chosen place.
      {...motionMark(chosen === p ? 'block:flag-reset' : undefined)}
      onClick={() => dispatch({ type: 'choosePosition', position: p })}
    >
      {chosen === p ? flagReset : `位置 ${p}`}
    </Button>
  );
  return (
    <section className="monitor-position-board monitor-position-board-merged">
      <CodePanel title="冒泡代码骨架" hint="直接点击 1、2、3 中的一个位置放入代码">
        <CodeLine>{'for(int i = 1; i <= n - 1; i++){'}</CodeLine>
        {place(1)}
        <CodeLine indent={1}>{'for(int j = 0; j <= n - i - 1; j++){'}</CodeLine>
        {place(2, 2)}
        <CodeLine indent={1}>{'}'}</CodeLine>
        {place(3)}
        <CodeLine>{'}'}</CodeLine>
      </CodePanel>
      <div className="monitor-position-side monitor-position-side-fragment">
        <div
          className={classes('code-fragment-card', chosen !== null && 'is-used')}
          {...motionMark(chosen === null ? 'block:flag-reset' : undefined)}
        >
          {flagReset}
        </div>
        <p>这句代码的作用是：新的一轮开始时，先假设这一轮还没有交换。</p>
        <small className="fragment-hint">
          {chosen !== null ? '代码已经放入骨架。想修改时，直接点击左侧另一个位置。' : '先点击左侧代码骨架里的一个位置。'}
        </small>
      </div>
    </section>
  );
}

export function PlacementBoard({ state, dispatch }: BoardProps) {
  const passed = codePassed(state);
  const blocks = useRef<HTMLDivElement>(null);
  useRovingFocus(blocks, { orientation: 'vertical' });
  const slot = (id: SlotId, indent: 1 | 3) => {
    const held = state.placements[id];
    return (
      <Button
        className={classes(
          'code-position-slot code-action-slot',
          `indent-${indent}`,
          held !== null && 'is-inserted',
          codeSlotMark(state, id),
        )}
        {...rovingItem()}
        aria-label={held !== null ? `${slotLabels[id]}：${blockCode(held)}` : undefined}
        disabled={passed}
        // A placed block slides in from its card, and back to it when taken out.
        {...motionMark(held !== null ? `block:${held}` : undefined)}
        onClick={() => dispatch({ type: 'clickCodeSlot', slot: id })}
      >
        {held !== null ? <CodeText>{blockCode(held)}</CodeText> : slotLabels[id]}
      </Button>
    );
  };
  return (
    <section className="monitor-position-board monitor-position-board-merged code-placement-board">
      <CodePanel title="升级版冒泡代码骨架" hint="先选右侧代码块，再点击左侧位置">
        <CodeLine>{'for(int i = 1; i <= n - 1; i++){'}</CodeLine>
        <CodeLine indent={1} fixed>
          bool flag = false;
        </CodeLine>
        <CodeLine indent={1}>{'for(int j = 0; j <= n - i - 1; j++){'}</CodeLine>
        <CodeLine indent={2}>{'if(a[j] > a[j+1]){'}</CodeLine>
        {slot('slot1', 3)}
        {slot('slot2', 3)}
        <CodeLine indent={2}>{'}'}</CodeLine>
        <CodeLine indent={1}>{'}'}</CodeLine>
        {slot('slot3', 1)}
        <CodeLine>{'}'}</CodeLine>
      </CodePanel>
      <div className="monitor-position-side monitor-position-side-fragment">
        <div ref={blocks} className="code-fragment-list" role="toolbar" aria-orientation="vertical" aria-label="代码块">
          {codeBlocks.map((block) => {
            const used = isPlaced(state.placements, block.id);
            return (
              <Button
                key={block.id}
                className={classes(
                  'code-fragment-card code-fragment-button',
                  used && 'is-used',
                  state.selectedBlock === block.id && 'is-selected',
                )}
                disabled={used || passed}
                aria-pressed={state.selectedBlock === block.id}
                {...rovingItem()}
                {...motionMark(used ? undefined : `block:${block.id}`)}
                onClick={() => dispatch({ type: 'selectBlock', id: block.id })}
              >
                <span>
                  <CodeText>{block.code}</CodeText>
                </span>
                <small>{block.hint}</small>
              </Button>
            );
          })}
        </div>
        <small className="fragment-hint">
          {state.selectedBlock !== null
            ? '已经选中代码块。现在点击左侧一个空位放入。'
            : '选择一段还没有变暗的代码块。放错了也可以点击左侧代码取回。'}
        </small>
      </div>
    </section>
  );
}
