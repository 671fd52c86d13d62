/**
 * The whole lesson played with the keyboard behind a screen reader, in the
 * order a student meets it (the browsers' walk, plus the steps only a
 * listener needs), and what the reader says written down. The log is kept
 * beside this file; UPDATE_SPOKEN=1 writes it afresh, to be read over before
 * it is committed.
 */
import { render } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { type LessonState, lessonStates } from '../../e2e/lessonWalk';
import { press, stage1 } from '../../e2e/solutions';
import { svgIcons } from '../kit/Icon';
import { builtInBubbleInteractiveConfig } from '../stage1/levels';
import { builtInCodeStageConfig } from '../stage2/levels';
import { keyboardStudent, listen, type Heard } from '../testing/keyboardStudent';
import { LessonApp } from './LessonApp';

// Vitest runs from the repository's root.
const fixture = join(process.cwd(), 'web/app/screenReaderWalk.spoken.txt');

/**
 * Steps a listener needs beyond the browsers' walk, each put in after the
 * state it follows: the same wrong answer given twice (heard twice), and the
 * replay of the first pass, step by step, with its captions.
 */
const listenerSteps: Record<string, LessonState[]> = {
  's1-l1-wrong': [
    {
      name: 's1-l1-wrong-again',
      answer: true,
      reach: (page) => press(page, ...stage1[0][0].wrong),
    },
  ],
  's1-l7-solved': [
    {
      name: 's1-replay',
      reach: async (page) => {
        await press(page, '回放第一轮');
        await page.waitFor('[role="dialog"]');
        const counter = () => document.querySelector('.pass-replay-counter')?.textContent ?? '';
        while (!/第 (\d+) \/ \1 步/.test(counter())) await press(page, '下一步');
        await press(page, '关闭');
        await page.waitFor('[role="dialog"]', { gone: true });
      },
    },
  ],
  's2-completion': [traceToTheEnd('s2-trace')],
  's3-summary': [traceToTheEnd('s3-trace')],
};

/** The program of a completion page run in the trace player, step by step to its last, then closed. */
function traceToTheEnd(name: string): LessonState {
  return {
    name,
    reach: async (page) => {
      await press(page, '看代码运行');
      await page.waitFor('[role="dialog"]');
      const counter = () => document.querySelector('.trace-counter')?.textContent ?? '';
      while (!/第 (\d+) \/ \1 步/.test(counter())) await press(page, '下一步');
      await press(page, '关闭');
      await page.waitFor('[role="dialog"]', { gone: true });
    },
  };
}

const walk: LessonState[] = lessonStates.flatMap((state) => [state, ...(listenerSteps[state.name] ?? [])]);

/** A verdict as it stands on the page: the node shown (a new one for each answer) and its words. */
function verdictsShown(): Map<Element, { node: Element | null; text: string; words: string }> {
  const shown = new Map<Element, { node: Element | null; text: string; words: string }>();
  for (const el of document.querySelectorAll('[data-verdict]')) {
    if (el.closest('[aria-hidden="true"]')) continue;
    // The first words of a verdict, its short text or title, are what must be heard.
    const leaf = [el, ...el.querySelectorAll('*')].find((e) => e.children.length === 0 && (e.textContent ?? '').trim() !== '');
    shown.set(el, { node: el.firstElementChild, text: el.textContent ?? '', words: (leaf?.textContent ?? '').trim() });
  }
  return shown;
}

const pictograph = /\p{Extended_Pictographic}/gu;

/**
 * Every emoji the lesson shows, with the first Windows that draws it. The
 * symbol font of Windows 7 has monochrome pictures of about Unicode 6.0;
 * anything later needs its outline in the kit's icons.
 */
const emojiOnWindows: Record<string, { unicode: string; windows: string; windows7: boolean }> = {
  '⚙': { unicode: '4.1', windows: 'Windows 7 (monochrome)', windows7: true },
  '👇': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '👉': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '📍': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '🔁': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '🔎': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '🔒': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '🚶': { unicode: '6.0', windows: 'Windows 7 (monochrome)', windows7: true },
  '🛰': { unicode: '7.0', windows: 'Windows 10', windows7: false },
  '🧩': { unicode: '11.0', windows: 'Windows 10 1809', windows7: false },
  '🧭': { unicode: '11.0', windows: 'Windows 10 1809', windows7: false },
};

/** The emoji in the text a sighted student is shown: pictures drawn from outlines keep theirs in their name only. */
function emojiInText(root: Element): string[] {
  return [...(root.textContent ?? '').matchAll(pictograph)].map((m) => m[0]);
}

interface Walked {
  heard: Heard;
  keys: number;
  /** Faults found on the way, each a line naming the state. */
  faults: string[];
  emojiSeen: Set<string>;
}

async function walkTheLesson(): Promise<Walked> {
  const user = userEvent.setup();
  render(<LessonApp />);
  const { heard, mark, stop } = await listen();
  const faults: string[] = [];
  const emojiSeen = new Set<string>();
  let state = '';
  let verdicts = verdictsShown();
  let shownView: Element | null = null;
  let shownHeading = '';
  const student = keyboardStudent(user, async (key) => {
    const start = heard.lines.length;
    await mark(key);
    const said = heard.lines.slice(start + 1).filter((l) => /^ {2}(polite|assertive): /.test(l));
    const now = verdictsShown();
    // A new view is read from its heading on; what it shows on arrival is not an answer's verdict.
    const view = document.querySelector('h1:not([aria-hidden="true"] h1)');
    const newView = view !== shownView || view?.textContent !== shownHeading;
    shownView = view;
    shownHeading = view?.textContent ?? '';
    for (const [el, v] of newView ? [] : now) {
      const was = verdicts.get(el);
      const changed = was === undefined || was.node !== v.node || was.text !== v.text;
      const times = said.filter((l) => l.includes(v.words)).length;
      if (changed && times !== 1) faults.push(`${state} ${key}: the verdict "${v.words}" was shown and heard ${times} times`);
      if (!changed && times !== 0) faults.push(`${state} ${key}: the verdict "${v.words}" stood unchanged and was heard ${times} times`);
    }
    verdicts = now;
  });
  let heading = '';
  for (const step of walk) {
    state = step.name;
    // The first state is where the page loads: its first reading, logged before it, belongs to it.
    const start = step === walk[0] ? 0 : heard.lines.length;
    heard.lines.push(`## ${step.name}`);
    await step.reach(student);
    const h1 = document.querySelector('h1:not([aria-hidden="true"] h1)')?.textContent ?? '';
    if (h1 !== heading && !heard.lines.slice(start).some((l) => l.trim() === `heading, ${h1}, level 1`))
      faults.push(`${step.name}: arrived at "${h1}" without hearing its heading`);
    heading = h1;
    for (const emoji of emojiInText(document.body)) emojiSeen.add(`${emoji} as text`);
    for (const icon of document.querySelectorAll('.text-icon[role="img"]')) emojiSeen.add(`${icon.getAttribute('aria-label')} as picture`);
  }
  await stop();
  return { heard, keys: student.keys, faults, emojiSeen };
}

describe('the lesson by keyboard behind a screen reader', () => {
  let walked: Walked;
  beforeAll(async () => {
    walked = await walkTheLesson();
  }, 120_000);

  it('hears every verdict once per answer, a repeated one again, and each new page and level by its heading', () => {
    expect(walked.faults).toEqual([]);
    // The same wrong answer twice: two answers, two verdicts heard.
    const again = walked.heard.lines.slice(walked.heard.lines.indexOf('## s1-l1-wrong-again'));
    expect(again.slice(0, again.indexOf('## s1-l1-solved')).filter((l) => /^ {2}polite: 错误/.test(l))).toHaveLength(1);
  });

  it('enters no group without its name', () => {
    expect(walked.heard.unnamed).toEqual([]);
  });

  it('says what the kept log says', () => {
    const log = `${walked.heard.lines.join('\n')}\n`;
    if (process.env.UPDATE_SPOKEN === '1' || !existsSync(fixture)) writeFileSync(fixture, log);
    expect(log).toBe(readFileSync(fixture, 'utf8'));
  });

  it('shows as text no emoji that Windows 7 cannot draw, and draws those as pictures', () => {
    const seen = [...walked.emojiSeen].map((s) => s.split(' ')[0].replace('\uFE0F', ''));
    for (const emoji of seen) expect(emojiOnWindows, `${emoji} is in the table`).toHaveProperty([emoji]);
    const asText = [...walked.emojiSeen].filter((s) => s.endsWith('as text')).map((s) => s.split(' ')[0]);
    expect(asText.filter((e) => !emojiOnWindows[e]?.windows7)).toEqual([]);
    // The lesson's pictures were met on the way, drawn.
    expect([...walked.emojiSeen].filter((s) => s.endsWith('as picture')).map((s) => s.replace('\uFE0F', ''))).toEqual(
      expect.arrayContaining(['🧭 as picture', '🧩 as picture', '🛰 as picture']),
    );
  });
});

describe('the emoji of the level tables', () => {
  const texts = JSON.stringify([builtInBubbleInteractiveConfig, builtInCodeStageConfig]);
  it.each([...new Set([...texts.matchAll(pictograph)].map((m) => m[0]))])('%s is drawn on Windows 7, or has its picture', (emoji) => {
    expect(emojiOnWindows).toHaveProperty([emoji]);
    if (!emojiOnWindows[emoji].windows7) expect(svgIcons).toHaveProperty([emoji]);
  });

  it('every picture is of an emoji Windows 7 cannot draw', () => {
    for (const emoji of Object.keys(svgIcons)) expect(emojiOnWindows[emoji]?.windows7).toBe(false);
  });
});
