import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, type ReactNode } from 'react';
import { rovingItem, shortcutMark } from './marks';
import { toolbarAttributes, useKeyShortcuts, useRovingFocus, type RovingOptions } from './roving';

interface Item {
  name: string;
  disabled?: boolean;
  active?: boolean;
}

function Group({ items, options, children }: { items: Item[]; options?: Partial<RovingOptions>; children?: ReactNode }) {
  const group = useRef<HTMLDivElement>(null);
  useRovingFocus(group, options);
  return (
    <div ref={group} role="toolbar" aria-label="组">
      {items.map(({ name, disabled, active }) => (
        <button key={name} type="button" {...rovingItem(active)} disabled={disabled}>
          {name}
        </button>
      ))}
      {children}
    </div>
  );
}

function Page(props: { items: Item[]; options?: Partial<RovingOptions>; children?: ReactNode }) {
  return (
    <>
      <button type="button">前</button>
      <Group {...props} />
      <button type="button">后</button>
    </>
  );
}

const button = (name: string) => screen.getByRole('button', { name });
const five = ['一', '二', '三', '四', '五'].map((name) => ({ name }));

describe('a roving group', () => {
  it('is one stop of the Tab order, entered at its first item and left with the next Tab', async () => {
    const user = userEvent.setup();
    render(<Page items={five} />);
    await user.tab();
    await user.tab();
    expect(button('一')).toHaveFocus();
    await user.tab();
    expect(button('后')).toHaveFocus();
    await user.tab({ shift: true });
    expect(button('一')).toHaveFocus();
    expect(five.map(({ name }) => button(name).tabIndex)).toEqual([0, -1, -1, -1, -1]);
  });

  it.each([
    ['horizontal', '{ArrowRight}', '二'],
    ['horizontal', '{ArrowRight}{ArrowRight}{ArrowLeft}', '二'],
    ['horizontal', '{ArrowLeft}', '一'],
    ['horizontal', '{ArrowDown}', '一'],
    ['horizontal', '{ArrowRight}{ArrowUp}', '二'],
    ['horizontal', '{End}', '五'],
    ['horizontal', '{End}{ArrowRight}', '五'],
    ['horizontal', '{End}{Home}', '一'],
    ['vertical', '{ArrowDown}', '二'],
    ['vertical', '{ArrowDown}{ArrowDown}{ArrowUp}', '二'],
    ['vertical', '{ArrowRight}', '一'],
    ['vertical', '{End}{ArrowLeft}', '五'],
    ['both', '{ArrowRight}{ArrowDown}', '三'],
    ['both', '{End}{ArrowUp}{ArrowLeft}', '三'],
  ] as const)('in a %s group moves focus by %s to %s, never past an end', async (orientation, keys, focused) => {
    const user = userEvent.setup();
    render(<Page items={five} options={{ orientation }} />);
    button('一').focus();
    await user.keyboard(keys);
    expect(button(focused)).toHaveFocus();
  });

  // An arrow the group does not take is the page's: it must reach the browser unprevented to scroll.
  it.each([
    ['horizontal', 'ArrowDown', false],
    ['horizontal', 'ArrowUp', false],
    ['horizontal', 'ArrowRight', true],
    ['vertical', 'ArrowLeft', false],
    ['vertical', 'ArrowDown', true],
    ['both', 'ArrowDown', true],
    ['both', 'ArrowLeft', true],
  ] as const)('in a %s group leaves %s to the page unless it moves (%s)', async (orientation, key, taken) => {
    const user = userEvent.setup();
    render(<Page items={five} options={{ orientation }} />);
    let prevented: boolean | undefined;
    const listen = (event: KeyboardEvent) => {
      if (event.key === key) prevented = event.defaultPrevented;
    };
    document.addEventListener('keydown', listen);
    button('三').focus();
    await user.keyboard(`{${key}}`);
    document.removeEventListener('keydown', listen);
    expect(prevented).toBe(taken);
  });

  it('passes over disabled items with arrows, Home and End, and never rests its stop on one', async () => {
    const user = userEvent.setup();
    const items = [
      { name: '一', disabled: true },
      { name: '二' },
      { name: '三', disabled: true },
      { name: '四' },
      { name: '五', disabled: true },
    ];
    render(<Page items={items} />);
    await user.tab();
    await user.tab();
    expect(button('二')).toHaveFocus();
    await user.keyboard('{ArrowRight}');
    expect(button('四')).toHaveFocus();
    await user.keyboard('{Home}');
    expect(button('二')).toHaveFocus();
    await user.keyboard('{End}');
    expect(button('四')).toHaveFocus();
  });

  it('comes back to the item last focused, and moves its stop when that item is disabled', async () => {
    const user = userEvent.setup();
    const { rerender } = render(<Page items={five} />);
    button('一').focus();
    await user.keyboard('{ArrowRight}{ArrowRight}');
    await user.tab();
    await user.tab({ shift: true });
    expect(button('三')).toHaveFocus();
    await user.tab();
    rerender(<Page items={five.map((item) => ({ ...item, disabled: item.name === '三' }))} />);
    await user.tab({ shift: true });
    expect(button('一')).toHaveFocus();
  });

  it('takes no stop when every item is disabled', async () => {
    const user = userEvent.setup();
    render(<Page items={five.map((item) => ({ ...item, disabled: true }))} />);
    await user.tab();
    await user.tab();
    expect(button('后')).toHaveFocus();
  });

  it('is entered at the item being worked on, which wins over the one last focused', async () => {
    const user = userEvent.setup();
    const items = (active: string) => five.map((item) => ({ ...item, active: item.name === active }));
    const { rerender } = render(<Page items={items('三')} />);
    await user.tab();
    await user.tab();
    expect(button('三')).toHaveFocus();
    await user.keyboard('{ArrowLeft}');
    await user.tab();
    rerender(<Page items={items('五')} />);
    await user.tab({ shift: true });
    expect(button('五')).toHaveFocus();
  });

  it('leaves the items of a group nested inside it to that group', async () => {
    const user = userEvent.setup();
    render(
      <Page items={[{ name: '一' }, { name: '二' }]}>
        <Group items={[{ name: '甲' }, { name: '乙' }]} />
      </Page>,
    );
    button('二').focus();
    await user.keyboard('{ArrowRight}');
    expect(button('二')).toHaveFocus();
    await user.tab();
    expect(button('甲')).toHaveFocus();
    await user.keyboard('{End}');
    expect(button('乙')).toHaveFocus();
    await user.keyboard('{Home}{ArrowLeft}');
    expect(button('甲')).toHaveFocus();
  });

  it('lets keys with a modifier through, and ignores keys from elsewhere', async () => {
    const user = userEvent.setup();
    render(<Page items={five} />);
    button('一').focus();
    await user.keyboard('{Control>}{ArrowRight}{/Control}{Alt>}{End}{/Alt}');
    expect(button('一')).toHaveFocus();
    button('前').focus();
    await user.keyboard('{ArrowRight}');
    expect(button('前')).toHaveFocus();
  });
});

function Shortcuts({ onPress, disabled = false }: { onPress: (name: string) => void; disabled?: boolean }) {
  const scope = useRef<HTMLDivElement>(null);
  useKeyShortcuts(scope);
  return (
    <>
      <button type="button">别处</button>
      <input aria-label="输入" />
      <div ref={scope}>
        <button type="button" {...shortcutMark('3')} onClick={() => onPress('3')}>
          3
        </button>
        <button type="button" {...shortcutMark('5')} disabled={disabled} onClick={() => onPress('5')}>
          5
        </button>
      </div>
    </>
  );
}

describe('key shortcuts', () => {
  it('press the control that names the key, from anywhere on the page but a text field', async () => {
    const user = userEvent.setup();
    const pressed: string[] = [];
    render(<Shortcuts onPress={(name) => pressed.push(name)} />);
    button('别处').focus();
    await user.keyboard('3');
    await user.keyboard('4');
    await user.keyboard('{Control>}3{/Control}');
    expect(pressed).toEqual(['3']);
    expect(button('别处')).toHaveFocus();
    await user.click(screen.getByRole('textbox'));
    await user.keyboard('3');
    expect(pressed).toEqual(['3']);
  });

  it.each([
    ['a held key', '{3>6/}', ['3']],
    ['a key pressed again', '33', ['3', '3']],
    ['two keys held one after the other', '{3>3/}{5>3/}', ['3', '5']],
  ])('press once per press, not per repeat: %s', async (_, keys, expected) => {
    const user = userEvent.setup();
    const pressed: string[] = [];
    render(<Shortcuts onPress={(name) => pressed.push(name)} />);
    await user.keyboard(keys);
    expect(pressed).toEqual(expected);
  });

  it('leave a disabled control alone', async () => {
    const user = userEvent.setup();
    const pressed: string[] = [];
    render(<Shortcuts onPress={(name) => pressed.push(name)} disabled />);
    await user.keyboard('5');
    expect(pressed).toEqual([]);
  });
});

describe('toolbar attributes', () => {
  it.each([
    ['no control', 0, 'horizontal', {}],
    ['a lone control', 1, 'horizontal', {}],
    ['a lone control in a column', 1, 'vertical', {}],
    ['two controls', 2, 'horizontal', { role: 'toolbar', 'aria-label': '组' }],
    ['a column of five', 5, 'vertical', { role: 'toolbar', 'aria-label': '组', 'aria-orientation': 'vertical' }],
  ] as const)('for %s give %j', (_, count, orientation, expected) => {
    expect(toolbarAttributes('组', count, orientation)).toEqual(expected);
  });

  it('make a group of two a named toolbar to a screen reader, and a lone control no group at all', () => {
    const { rerender } = render(
      <div {...toolbarAttributes('页面操作', 2)}>
        <button type="button">设置</button>
        <button type="button">返回</button>
      </div>,
    );
    expect(screen.getByRole('toolbar', { name: '页面操作' })).toContainElement(button('返回'));
    rerender(
      <div {...toolbarAttributes('页面操作', 1)}>
        <button type="button">返回</button>
      </div>,
    );
    expect(screen.queryByRole('toolbar')).toBeNull();
    expect(button('返回').parentElement).not.toHaveAttribute('aria-label');
  });
});
