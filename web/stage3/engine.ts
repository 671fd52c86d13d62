// The rules of the upgrade stage as one pure reducer. Feedback is stored because
// it records what the last action said; everything that follows from the
// answers alone (solved, filled, accepted) is derived on every read.
import {
  type BlockId,
  type CheckpointId,
  type DigitChoice,
  type FlagRecords,
  type FlagValue,
  type Placements,
  type RoundRow,
  type SlotId,
  checkpointIds,
  checkpointLabel,
  emptyFlagRecords,
  emptyPlacements,
  emptyRoundRow,
  endChoice,
  expectedFlag,
  finalArray,
  firstEmptyIndex,
  ifBodyComplete,
  isFinalRow,
  normalizeEntry,
  slotIds,
  slotLabels,
} from './lessonData';

export type FeedbackState = 'idle' | 'correct' | 'wrong';

export interface UpgradeFeedback {
  state: FeedbackState;
  title: string;
  text: string;
}

export type Level = 1 | 2 | 3 | 4 | 5;
export type FillRound = 3 | 4;
export type Position = 1 | 2 | 3;

export interface UpgradeState {
  currentLevel: Level;
  roundRows: Record<FillRound, RoundRow>;
  activeRound: FillRound;
  activeIndex: number;
  round3Done: boolean;
  round4Done: boolean;
  endedEarly: boolean;
  fillFeedback: UpgradeFeedback;
  flagRecords: FlagRecords;
  activeCheckpoint: CheckpointId;
  monitorChecked: boolean;
  monitorFeedback: UpgradeFeedback;
  chosenPosition: Position | null;
  positionChecked: boolean;
  positionFeedback: UpgradeFeedback;
  selectedBlock: BlockId | null;
  placements: Placements;
  codeChecked: boolean;
  codeFeedback: UpgradeFeedback;
  /**
   * Answers judged on this visit: a repeat of the same verdict counts too, so
   * each one is news to the page, which brings it into view.
   */
  answersJudged: number;
  /**
   * Messages the level's panel has put in on this visit: each new one, even
   * in the words of the last, is read out afresh.
   */
  messagesSaid: number;
}

const feedback = (state: FeedbackState, title: string, text: string): UpgradeFeedback => ({ state, title, text });

const finalText = finalArray.join(' ');

const level2Entry = feedback(
  'idle',
  '监视器准备安装',
  '每一轮开始，flag 都先回到 false；一旦本轮发生交换，排查结束时 flag 才会变成 true。',
);
const level3Entry = feedback('idle', '选择监视器位置', '第 2 关已经知道 flag 每轮开始都要回到 false。现在判断它应该放在代码里的哪个位置。');
const level4Entry = feedback('idle', '安装最后两个动作', 'flag = false 已经就位。现在把 swap、flag = true 和结束判断放到正确位置。');

// Each level's part of the state as it starts, showing `message`.

/** Level 1 with both rows empty and the cursor on the first place of round 3. */
const emptyRounds = (message: UpgradeFeedback) => ({
  roundRows: { 3: emptyRoundRow(), 4: emptyRoundRow() },
  activeRound: 3 as const,
  activeIndex: 0,
  round3Done: false,
  round4Done: false,
  endedEarly: false,
  fillFeedback: message,
});

/** Level 2 with no flag recorded. */
const emptyMonitor = (message: UpgradeFeedback) => ({
  flagRecords: emptyFlagRecords(),
  activeCheckpoint: '1-start' as const,
  monitorChecked: false,
  monitorFeedback: message,
});

/** Level 3 with no position chosen. */
const noPosition = (message: UpgradeFeedback) => ({ chosenPosition: null, positionChecked: false, positionFeedback: message });

/** Level 4's board with nothing in hand or placed. */
const emptyCodeBoard = (message: UpgradeFeedback) => ({
  selectedBlock: null,
  placements: emptyPlacements(),
  codeChecked: false,
  codeFeedback: message,
});

export function initialState(): UpgradeState {
  return {
    currentLevel: 1,
    ...emptyRounds(feedback('idle', '任务开始', '先看前两轮结果。从第 3 轮开始，请用下面的数字组件填写数组。')),
    // Written afresh by each level's entry before it is first shown.
    ...emptyMonitor(level2Entry),
    ...noPosition(level3Entry),
    ...emptyCodeBoard(level4Entry),
    answersJudged: 0,
    messagesSaid: 0,
  };
}

// --- Derived values ---------------------------------------------------------

export function level1Solved(s: UpgradeState): boolean {
  return s.endedEarly || (s.round3Done && s.round4Done);
}

export function flagsAllFilled(s: UpgradeState): boolean {
  return checkpointIds.every((id) => s.flagRecords[id] !== null);
}

export function flagsAllCorrect(s: UpgradeState): boolean {
  return checkpointIds.every((id) => s.flagRecords[id] === expectedFlag(id));
}

export function codeAccepted(s: UpgradeState): boolean {
  return s.placements.slot3 === 'breakIf' && ifBodyComplete(s.placements);
}

export function allSlotsFilled(s: UpgradeState): boolean {
  return slotIds.every((slot) => s.placements[slot] !== null);
}

export function monitorPassed(s: UpgradeState): boolean {
  return s.monitorChecked && flagsAllCorrect(s);
}

export function positionPassed(s: UpgradeState): boolean {
  return s.positionChecked && s.chosenPosition === 1;
}

export function codePassed(s: UpgradeState): boolean {
  return s.codeChecked && codeAccepted(s);
}

function firstEmptyCheckpoint(records: FlagRecords): CheckpointId | undefined {
  return checkpointIds.find((id) => records[id] === null);
}

// --- Actions ----------------------------------------------------------------

export type UpgradeAction =
  | { type: 'chooseDigit'; choice: DigitChoice }
  | { type: 'selectRoundSlot'; round: FillRound; index: number }
  | { type: 'refillRound'; round: FillRound }
  | { type: 'restartLevel1' }
  | { type: 'enterLevel2' }
  | { type: 'selectCheckpoint'; id: CheckpointId }
  | { type: 'recordFlag'; value: FlagValue }
  | { type: 'cancelCheckpoint'; id: CheckpointId }
  | { type: 'checkMonitor' }
  | { type: 'resetMonitor' }
  | { type: 'enterLevel3' }
  | { type: 'choosePosition'; position: Position }
  | { type: 'checkPosition' }
  | { type: 'resetPosition' }
  | { type: 'enterLevel4' }
  | { type: 'selectBlock'; id: BlockId }
  | { type: 'clickCodeSlot'; slot: SlotId }
  | { type: 'checkCode' }
  | { type: 'resetPlacements' }
  | { type: 'showSummary' }
  | { type: 'goBack' }
  | { type: 'restartStage' };

function chooseDigit(s: UpgradeState, choice: DigitChoice): UpgradeState {
  if (level1Solved(s)) return s;
  if (choice === endChoice) {
    if (!s.round3Done) {
      return {
        ...s,
        fillFeedback: feedback('wrong', '还不能结束', '要先完整排查第 3 轮。只有第 3 轮走完后仍然没有变化，程序才能判断后面的轮次不用做。'),
      };
    }
    return {
      ...s,
      roundRows: { ...s.roundRows, 4: finalArray.map(String) },
      round4Done: true,
      endedEarly: true,
      activeRound: 4,
      activeIndex: finalArray.length - 1,
      fillFeedback: feedback(
        'correct',
        '第 3 轮排查结束，可以停止',
        `第 3 轮完整排查后数组没有变化，说明这一轮没有交换。第 4 轮不用再排查，自动保持 ${finalText}。`,
      ),
    };
  }
  const r = s.activeRound;
  const k = s.activeIndex;
  const row = s.roundRows[r].map((entry, i) => (i === k ? String(choice) : entry));
  const placed = {
    ...s,
    roundRows: { ...s.roundRows, [r]: row },
    fillFeedback: feedback('idle', `正在填写第 ${r} 轮`, `已把 ${choice} 放入第 ${k + 1} 个位置。继续用数字组件填写下一格。`),
  };
  // The row is judged with the placement, not a moment after it: a second
  // number chosen quickly, as on a slow computer, must go to the next gap and
  // not over the number just placed. Until the row is whole, the judgement
  // only moves the cursor, so the placement's feedback is what shows.
  return evaluateRound(placed, r, row);
}

function evaluateRound(s: UpgradeState, r: FillRound, row: RoundRow): UpgradeState {
  if (row.some((entry) => normalizeEntry(entry) === '')) {
    return { ...s, activeRound: r, activeIndex: firstEmptyIndex(row) };
  }
  if (isFinalRow(row)) {
    if (r === 3) {
      return {
        ...s,
        round3Done: true,
        activeRound: 4,
        activeIndex: firstEmptyIndex(s.roundRows[4]),
        fillFeedback: feedback(
          'correct',
          '第 3 轮填写正确',
          `第 3 轮已经完整排查，数组仍然是 ${finalText}。现在可以选择“结束排序”，让第 4 轮自动跳过。`,
        ),
      };
    }
    return {
      ...s,
      round4Done: true,
      fillFeedback: feedback('correct', '发现无效轮次', '第 3 轮、第 4 轮都没有让数组变化。下一关就要判断：每一轮的 flag 应该是什么状态。'),
    };
  }
  return {
    ...s,
    fillFeedback: feedback('wrong', `第 ${r} 轮结果不对`, `从 ${finalText} 开始，相邻两个数都已经从小到大。再重新选择这一轮的结果。`),
  };
}

function selectRoundSlot(s: UpgradeState, r: FillRound, k: number): UpgradeState {
  if (level1Solved(s)) return s;
  if (r === 4 && !s.round3Done) {
    return {
      ...s,
      fillFeedback: feedback('wrong', '先完成第 3 轮', '第 4 轮要建立在第 3 轮结果之上。先填写第 3 轮，或者选择“结束排序”。'),
    };
  }
  return {
    ...s,
    activeRound: r,
    activeIndex: k,
    fillFeedback: feedback('idle', `准备填写第 ${r} 轮`, `现在正在填写第 ${k + 1} 个位置，请在数字组件中选择一个数字。`),
  };
}

function refillRound(s: UpgradeState, r: FillRound): UpgradeState {
  if (s.endedEarly) return s;
  const message = feedback('idle', `重新填写第 ${r} 轮`, '用下面的数字组件重新填入这一轮结束后的数组结果。');
  // Refilling round 3 empties round 4 too, which was built on it.
  if (r === 3) return { ...s, ...emptyRounds(message) };
  return {
    ...s,
    roundRows: { ...s.roundRows, 4: emptyRoundRow() },
    round4Done: false,
    activeRound: 4,
    activeIndex: 0,
    fillFeedback: message,
  };
}

function recordFlag(s: UpgradeState, value: FlagValue): UpgradeState {
  const c = s.activeCheckpoint;
  const flagRecords = { ...s.flagRecords, [c]: value };
  return {
    ...s,
    flagRecords,
    activeCheckpoint: firstEmptyCheckpoint(flagRecords) ?? c,
    monitorChecked: false,
    monitorFeedback: feedback('idle', '已记录 flag 状态', `${checkpointLabel(c)} 填入了 flag = ${value}。继续填写下一个空位。`),
  };
}

function cancelCheckpoint(s: UpgradeState, id: CheckpointId): UpgradeState {
  return {
    ...s,
    flagRecords: { ...s.flagRecords, [id]: null },
    activeCheckpoint: id,
    monitorChecked: false,
    monitorFeedback: feedback('idle', '已取消这个空位', `${checkpointLabel(id)} 已清空。请用下面的 flag 组件重新填写。`),
  };
}

function checkMonitor(s: UpgradeState): UpgradeState {
  const empty = firstEmptyCheckpoint(s.flagRecords);
  if (empty) {
    return {
      ...s,
      activeCheckpoint: empty,
      monitorFeedback: feedback('wrong', '还有空位没有填写', `请先填写 ${checkpointLabel(empty)}。`),
    };
  }
  return {
    ...s,
    monitorChecked: true,
    monitorFeedback: flagsAllCorrect(s)
      ? feedback(
          'correct',
          '监视器记录正确',
          '每一轮开始都先设为 false；第 1、2 轮发生交换，结束时变成 true；第 3 轮结束仍是 false，说明后面可以不做。',
        )
      : feedback('wrong', '监视器记录还不对', '重新看每一轮：开始时先清零为 false；如果这一轮发生过交换，结束时才是 true。'),
  };
}

function checkPosition(s: UpgradeState): UpgradeState {
  const verdict =
    s.chosenPosition === null
      ? feedback('wrong', '还没有选择位置', '请先选择 1、2、3 中的一个位置。')
      : s.chosenPosition === 1
        ? feedback('correct', '位置正确', 'flag = false 放在位置 1：外层 for 每一轮刚开始时，先把监视器清零。')
        : feedback('wrong', '位置还不对', 'flag = false 不是放在内层比较中，也不是放在一轮结束后；它要在每一轮开始前先重置。');
  return { ...s, positionChecked: true, positionFeedback: verdict };
}

export function isPlaced(placements: Placements, id: BlockId): boolean {
  return slotIds.some((slot) => placements[slot] === id);
}

function clickCodeSlot(s: UpgradeState, slot: SlotId): UpgradeState {
  const inHand = s.selectedBlock;
  if (inHand === null) {
    const held = s.placements[slot];
    if (held === null) return s;
    return {
      ...s,
      placements: { ...s.placements, [slot]: null },
      selectedBlock: held,
      codeChecked: false,
      codeFeedback: feedback('idle', '已取回代码块', `${slotLabels[slot]} 已清空。你可以把这段代码重新放到其他位置。`),
    };
  }
  const placements = { ...s.placements };
  for (const other of slotIds) if (placements[other] === inHand) placements[other] = null;
  placements[slot] = inHand;
  return {
    ...s,
    placements,
    selectedBlock: null,
    codeChecked: false,
    codeFeedback: feedback('idle', `已放入${slotLabels[slot]}`, '继续选择下一段代码，放进代码骨架里的空位。'),
  };
}

function checkCode(s: UpgradeState): UpgradeState {
  const verdict = !allSlotsFilled(s)
    ? feedback('wrong', '还有空位没有放代码', '请把右侧三段代码都放进左侧代码骨架。')
    : codeAccepted(s)
      ? feedback('correct', '监视器安装完成', 'swap 和 flag = true 都在 if 里面即可；一轮结束后，如果 flag 还是 false，就 break 停止。')
      : feedback('wrong', '位置还需要调整', 'swap 和 flag = true 都要放在 if 内部；结束判断要放在内层 for 结束之后。');
  return { ...s, codeChecked: true, codeFeedback: verdict };
}

/** The actions that can judge an answer: they do whenever they leave a verdict rather than a note. */
const judging = new Set<UpgradeAction['type']>(['chooseDigit', 'selectRoundSlot', 'checkMonitor', 'checkPosition', 'checkCode']);

export function reduce(s: UpgradeState, action: UpgradeAction): UpgradeState {
  const next = apply(s, action);
  if (next === s) return next;
  const message = levelFeedback(next);
  const said = message === levelFeedback(s) ? s.messagesSaid : s.messagesSaid + 1;
  const judged = judging.has(action.type) && message?.state !== 'idle';
  return { ...next, answersJudged: s.answersJudged + (judged ? 1 : 0), messagesSaid: said };
}

function apply(s: UpgradeState, action: UpgradeAction): UpgradeState {
  switch (action.type) {
    case 'chooseDigit':
      return chooseDigit(s, action.choice);
    case 'selectRoundSlot':
      return selectRoundSlot(s, action.round, action.index);
    case 'refillRound':
      return refillRound(s, action.round);
    case 'restartLevel1':
      return {
        ...s,
        ...emptyRounds(feedback('idle', '重新观察', `前两轮已经把数组排成 ${finalText}。现在先完整填写第 3 轮结果，再判断是否结束排序。`)),
      };
    case 'enterLevel2':
      if (!level1Solved(s)) return s;
      return { ...s, currentLevel: 2, monitorFeedback: level2Entry };
    case 'selectCheckpoint':
      return { ...s, activeCheckpoint: action.id };
    case 'recordFlag':
      return recordFlag(s, action.value);
    case 'cancelCheckpoint':
      return cancelCheckpoint(s, action.id);
    case 'checkMonitor':
      return checkMonitor(s);
    case 'resetMonitor':
      return {
        ...s,
        ...emptyMonitor(feedback('idle', '重新记录 flag', '先选择空位，再用同一个 flag 组件填入 true 或 false。全部填完后统一检查。')),
      };
    case 'enterLevel3':
      if (!monitorPassed(s)) return s;
      return { ...s, currentLevel: 3, ...noPosition(level3Entry) };
    case 'choosePosition':
      return {
        ...s,
        chosenPosition: action.position,
        positionChecked: false,
        positionFeedback: feedback('idle', `已放入位置 ${action.position}`, '代码已经放进骨架里。现在看它是不是“每一轮刚开始”的位置。'),
      };
    case 'checkPosition':
      return checkPosition(s);
    case 'resetPosition':
      return { ...s, ...noPosition(feedback('idle', '重新选择位置', '想一想：每一轮开始，flag 都应该先变回 false。')) };
    case 'enterLevel4':
      if (!positionPassed(s)) return s;
      return {
        ...s,
        currentLevel: 4,
        ...emptyCodeBoard(level4Entry),
      };
    case 'selectBlock':
      // A placed block's card is disabled; a block is never both in hand and in a slot.
      if (isPlaced(s.placements, action.id)) return s;
      return { ...s, selectedBlock: action.id };
    case 'clickCodeSlot':
      return clickCodeSlot(s, action.slot);
    case 'checkCode':
      return checkCode(s);
    case 'resetPlacements':
      return {
        ...s,
        ...emptyCodeBoard(feedback('idle', '重新安装监视器', '先选择代码块，再点击左侧空位。')),
      };
    case 'showSummary':
      if (!codePassed(s)) return s;
      return { ...s, currentLevel: 5 };
    case 'goBack':
      // Levels 2 to 4 step back one level and keep every answer; elsewhere the way out is the page's.
      if (s.currentLevel < 2 || s.currentLevel > 4) return s;
      return { ...s, currentLevel: (s.currentLevel - 1) as Level };
    case 'restartStage':
      return {
        ...initialState(),
        answersJudged: s.answersJudged,
        messagesSaid: s.messagesSaid,
        fillFeedback: feedback('idle', '重新挑战', '从第 3 轮以后开始，重新判断数组是否还会变化。'),
      };
  }
}

/** The feedback of the level on show; the summary has none. */
export function levelFeedback(s: UpgradeState): UpgradeFeedback | null {
  const byLevel = [s.fillFeedback, s.monitorFeedback, s.positionFeedback, s.codeFeedback];
  return byLevel[s.currentLevel - 1] ?? null;
}

// --- Marks on the skeleton after a check --------------------------------------
// A checked place is marked the way level 2 marks its checkpoints: right where
// the check accepts what stands there, wrong elsewhere. A check that only found
// gaps judges no content, so it marks nothing.

export type PlaceMark = 'is-right' | 'is-wrong' | null;

export function positionMark(s: UpgradeState, p: Position): PlaceMark {
  if (!s.positionChecked || s.chosenPosition !== p) return null;
  return p === 1 ? 'is-right' : 'is-wrong';
}

export function codeSlotMark(s: UpgradeState, slot: SlotId): PlaceMark {
  if (!s.codeChecked || !allSlotsFilled(s)) return null;
  const held = s.placements[slot];
  const accepted = slot === 'slot3' ? held === 'breakIf' : held === 'swap' || held === 'flagTrue';
  return accepted ? 'is-right' : 'is-wrong';
}
