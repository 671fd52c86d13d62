import { Fragment, type ReactNode } from 'react';
import { IconText } from '../kit/Icon';
import { classes } from '../kit/classes';
import {
  type UpgradeAction,
  type UpgradeState,
  codePassed,
  flagsAllCorrect,
  flagsAllFilled,
  initialState,
  level1Solved,
  levelFeedback,
  monitorPassed,
  positionPassed,
  reduce,
} from './engine';
import { PlacementBoard, PositionBoard } from './CodeBoards';
import { MonitorBoard } from './MonitorBoard';
import { RoundBoard } from './RoundBoard';
import { StageSummary } from './StageSummary';
import { HeaderButton, StageHeader, StagePage } from '../kit/StageFrame';
import { ActionButton } from '../kit/Button';
import { useStage } from '../kit/useStage';
import { cardMark, verdictMark, wayOnMarkIf } from '../kit/marks';

export interface BubbleUpgradeDemoPageProps {
  onBack: () => void;
  /** The questionnaire card for the summary; the app root owns it. */
  survey?: ReactNode;
  /** The way to watch the upgraded program run, for the summary; the app root owns it too. */
  trace?: ReactNode;
}

interface Finding {
  danger?: boolean;
  lead: string;
  finding: string;
  next: string;
}

type ButtonAction = [label: string, action: UpgradeAction];

interface LevelContent {
  title: string;
  badge: string;
  brief: string;
  task: string;
  /** Whether the level is passed: its finding shows and the way on opens. */
  passed: (state: UpgradeState) => boolean;
  finding: Pick<Finding, 'finding' | 'next'>;
  /** The level's own buttons, after the way back. */
  buttons: ButtonAction[];
  forward: ButtonAction;
}

const levels: Record<1 | 2 | 3 | 4, LevelContent> = {
  1: {
    title: '第 1 关：第 3 轮以后还会变吗？',
    badge: '🛰️ 冒泡监视器准备启动',
    brief: '前两轮已经排出一个关键现场。现在不做选择题。',
    task: '先完整填写第 3 轮结果；确认第 3 轮没有变化后，再决定是否结束排序。',
    passed: level1Solved,
    finding: {
      finding: '数组已经排好以后，后面的轮次不会再改变结果。',
      next: '下一关要判断：程序怎样知道第 3 轮没有发生交换。',
    },
    buttons: [['重新填写', { type: 'restartLevel1' }]],
    forward: ['下一关', { type: 'enterLevel2' }],
  },
  2: {
    title: '第 2 关：监视器监视交换变化',
    badge: '🛰️ flag 监视器上线',
    brief: 'flag 监视的不是整个数组，而是这一轮有没有发生交换。',
    task: '先选中每个 []，再用下面同一个 flag 组件填入 true 或 false。',
    passed: monitorPassed,
    finding: {
      finding: 'flag 不是一直 true，它每一轮开始都要重新变回 false。',
      next: '第 3 轮结束还是 false，说明这一轮没有交换；真正写代码时，这里就可以 break。',
    },
    buttons: [
      ['重新填写', { type: 'resetMonitor' }],
      ['检查监视器', { type: 'checkMonitor' }],
    ],
    forward: ['下一关', { type: 'enterLevel3' }],
  },
  3: {
    title: '第 3 关：监视器放在哪里？',
    badge: '🛰️ 安装监视器',
    brief: '第 2 关已经看到：每一轮排查开始时，flag 都应该先变成 false。',
    task: '请把 flag = false; 放进代码骨架中的正确位置。',
    passed: positionPassed,
    finding: {
      finding: 'flag = false 要放在外层 for 里面、内层 for 前面。',
      next: '这样每一轮开始时，监视器都会重新清零。',
    },
    buttons: [
      ['重新选择', { type: 'resetPosition' }],
      ['检查位置', { type: 'checkPosition' }],
    ],
    forward: ['下一关', { type: 'enterLevel4' }],
  },
  4: {
    title: '第 4 关：把监视器接进代码',
    badge: '🛰️ 监视器最后接线',
    brief: '上一关已经把 flag = false 放在每轮开始处。',
    task: '现在把 swap、flag = true 和结束判断放到正确位置。',
    passed: codePassed,
    finding: {
      finding: 'flag = true 和 swap 都放在交换条件里；break 必须等一整轮结束后再判断。',
      next: '这样程序才能知道：这一轮没有交换，就不用继续排查。',
    },
    buttons: [
      ['重新放置', { type: 'resetPlacements' }],
      ['检查代码', { type: 'checkCode' }],
    ],
    forward: ['查看阶段总结', { type: 'showSummary' }],
  },
};

/** Level 2's checked records that are full but wrong. */
const monitorMiss: Finding = {
  danger: true,
  lead: '还有判断不对：',
  finding: '开始时先填 false；本轮发生过交换，结束才填 true。',
  next: '第 3、4 轮数组没有变化，所以结束时仍然是 false。',
};

/** The card that closes a level's feedback once its condition holds; at most one per level. */
function findingFor(state: UpgradeState, level: LevelContent): Finding | null {
  if (level.passed(state)) return { lead: '本关发现：', ...level.finding };
  if (state.currentLevel === 2 && state.monitorChecked && flagsAllFilled(state) && !flagsAllCorrect(state)) return monitorMiss;
  return null;
}

interface RowButton {
  label: string;
  onClick: () => void;
  /** The way on, shown once the level is passed. */
  forward?: boolean;
  disabled?: boolean;
}

function levelActions(state: UpgradeState, level: LevelContent, dispatch: (a: UpgradeAction) => void, onBack: () => void): RowButton[] {
  const press = ([label, action]: ButtonAction) => ({ label, onClick: () => dispatch(action) });
  // Level 1 leaves the stage; the later ones step back a level.
  const back = state.currentLevel === 1 ? { label: '返回模块', onClick: onBack } : press(['上一关', { type: 'goBack' }]);
  const passed = level.passed(state);
  const forward = passed ? [{ ...press(level.forward), forward: true }] : [];
  // A passed level's own buttons would undo or re-judge a final answer.
  return [back, ...level.buttons.map((b) => ({ ...press(b), disabled: passed })), ...forward];
}

function LevelFrame({
  state,
  dispatch,
  onBack,
  board,
}: {
  state: UpgradeState;
  dispatch: (a: UpgradeAction) => void;
  onBack: () => void;
  board: ReactNode;
}) {
  const level = state.currentLevel as 1 | 2 | 3 | 4;
  const content = levels[level];
  const feedback = levelFeedback(state);
  const finding = findingFor(state, content);
  return (
    <>
      <StageHeader kicker="冒泡排序 · 第三阶段升级" title={content.title}>
        {level > 1 && <HeaderButton onClick={() => dispatch({ type: 'goBack' })}>返回第 {level - 1} 关</HeaderButton>}
        <HeaderButton onClick={onBack}>返回体验首页</HeaderButton>
      </StageHeader>
      <main className="interactive-stage-card upgrade-stage-card" {...cardMark}>
        <section className="interactive-brief upgrade-brief">
          <div className="detective-badge">
            <IconText>{content.badge}</IconText>
          </div>
          <p>{content.brief}</p>
          <strong>{content.task}</strong>
        </section>
        {board}
        {feedback && (
          <section
            className={classes('interactive-feedback upgrade-feedback', feedback.state !== 'idle' && feedback.state)}
            aria-live="polite"
            {...verdictMark}
          >
            {/* Put in afresh for each message, so a repeated verdict is heard again. */}
            <Fragment key={state.messagesSaid}>
              <div className="feedback-title">{feedback.title}</div>
              <p>{feedback.text}</p>
              {finding && (
                <div className={classes('upgrade-summary-card', finding.danger && 'danger-card')}>
                  <span>{finding.lead}</span>
                  <strong>{finding.finding}</strong>
                  <small>{finding.next}</small>
                </div>
              )}
            </Fragment>
          </section>
        )}
        <div className="interactive-actions is-spread">
          {levelActions(state, content, dispatch, onBack).map((button, i) => (
            <ActionButton
              key={button.label}
              secondary={i === 0}
              {...wayOnMarkIf(button.forward === true)}
              disabled={button.disabled}
              onClick={button.onClick}
            >
              {button.label}
            </ActionButton>
          ))}
        </div>
      </main>
    </>
  );
}

export function BubbleUpgradeDemoPage({ onBack, survey, trace }: BubbleUpgradeDemoPageProps) {
  const { state, dispatch: send } = useStage(reduce, initialState);

  const board =
    state.currentLevel === 1 ? (
      <RoundBoard state={state} dispatch={send} />
    ) : state.currentLevel === 2 ? (
      <MonitorBoard state={state} dispatch={send} />
    ) : state.currentLevel === 3 ? (
      <PositionBoard state={state} dispatch={send} />
    ) : (
      <PlacementBoard state={state} dispatch={send} />
    );

  return (
    <StagePage className="bubble-upgrade-page" viewKey={state.currentLevel} answersJudged={state.answersJudged}>
      {state.currentLevel === 5 ? (
        <StageSummary onRestart={() => send({ type: 'restartStage' })} onBack={onBack} survey={survey} trace={trace} />
      ) : (
        <LevelFrame state={state} dispatch={send} onBack={onBack} board={board} />
      )}
    </StagePage>
  );
}
