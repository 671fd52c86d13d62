import { describe, expect, it } from 'vitest';
import { initialPlayer, reducePlayer, type PlayerAction, type PlayerState } from './player';

const run = (state: PlayerState, ...actions: PlayerAction[]) => actions.reduce(reducePlayer, state);
const start = () => initialPlayer('flag', [3, 6, 7, 5, 8]);

describe('reducePlayer', () => {
  it('steps within the run and stops at either end', () => {
    const s = start();
    expect(reducePlayer(s, { type: 'step', by: -1 })).toBe(s);
    expect(run(s, { type: 'step', by: 1 }, { type: 'step', by: 1 }).index).toBe(2);
    const end = run(s, { type: 'last' });
    expect(end.index).toBe(s.steps.length - 1);
    expect(reducePlayer(end, { type: 'step', by: 1 })).toBe(end);
    expect(run(end, { type: 'first' }).index).toBe(0);
    expect(run(s, { type: 'go', index: 99 }).index).toBe(s.steps.length - 1);
  });

  it('plays tick by tick, stops by itself on the last step, and restarts from the end', () => {
    let s = run(start(), { type: 'togglePlay' });
    expect(s.playing).toBe(true);
    for (let k = 1; k < s.steps.length; k++) s = reducePlayer(s, { type: 'tick' });
    expect(s).toMatchObject({ index: s.steps.length - 1, playing: false });
    expect(reducePlayer(s, { type: 'tick' })).toBe(s);
    expect(run(s, { type: 'togglePlay' })).toMatchObject({ index: 0, playing: true });
  });

  it('stops playing when the student steps by hand', () => {
    const playing = run(start(), { type: 'togglePlay' }, { type: 'tick' });
    expect(run(playing, { type: 'step', by: 1 })).toMatchObject({ index: 2, playing: false });
    expect(run(playing, { type: 'togglePlay' })).toMatchObject({ index: 1, playing: false });
  });

  it('takes valid numbers: a new run from step 1, the speed kept', () => {
    const s = run(start(), { type: 'setSpeed', speed: 'fast' }, { type: 'last' }, { type: 'edit', text: '1，2，3' }, { type: 'apply' });
    expect(s).toMatchObject({ array: [1, 2, 3], index: 0, speed: 'fast', inputError: null, draft: '1，2，3' });
    expect(s.steps[s.steps.length - 1].array).toEqual([1, 2, 3]);
  });

  it('refuses invalid numbers: the run and its place stay, the message stays until an entry is taken', () => {
    const before = run(start(), { type: 'step', by: 1 }, { type: 'step', by: 1 });
    const refused = run(before, { type: 'edit', text: '1 2 x' }, { type: 'apply' });
    expect(refused).toMatchObject({ array: [3, 6, 7, 5, 8], index: 2, inputError: '“x”不是数字：只能输入整数，用空格或逗号隔开' });
    expect(refused.steps).toBe(before.steps);
    const mending = run(refused, { type: 'edit', text: '1 2' });
    expect(mending.inputError).not.toBeNull();
    expect(run(mending, { type: 'apply' }).inputError).toBeNull();
  });
});
