import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, type ReactNode } from 'react';
import { useKeyShortcuts, useRovingFocus, type RovingOptions } from './roving';

interface Item {
  name: string;
  disabled?: boolean;
  active?: boolean;
}

function Group({ items, options, children }: { items: Item[]; options?: Partial<RovingOptions>; children?: ReactNode }) {
  const group = useRef<HTMLDivElement>(null);
  useRovingFocus(group, { items: '.item', ...options });
  return (
    <div ref={group} role="toolbar" aria-label="组">
      {items.map(({ name, disabled, active }) => (
        <button key={name} type="button" className={active ? 'item is-active' : 'item'} disabled={disabled}>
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
    ['{ArrowRight}', '二'],
    ['{ArrowDown}', '二'],
    ['{ArrowRight}{ArrowRight}{ArrowLeft}', '二'],
    ['{ArrowRight}{ArrowUp}', '一'],
    ['{ArrowLeft}', '一'],
    ['{End}', '五'],
    ['{End}{ArrowRight}', '五'],
    ['{End}{Home}', '一'],
  ])('moves focus by %s to %s, never past an end', async (keys, focused) => {
    const user = userEvent.setup();
    render(<Page items={five} />);
    button('一').focus();
    await user.keyboard(keys);
    expect(button(focused)).toHaveFocus();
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
    const { rerender } = render(<Page items={items('三')} options={{ entry: '.is-active' }} />);
    await user.tab();
    await user.tab();
    expect(button('三')).toHaveFocus();
    await user.keyboard('{ArrowLeft}');
    await user.tab();
    rerender(<Page items={items('五')} options={{ entry: '.is-active' }} />);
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
        <button type="button" aria-keyshortcuts="3" onClick={() => onPress('3')}>
          3
        </button>
        <button type="button" aria-keyshortcuts="5" disabled={disabled} onClick={() => onPress('5')}>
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

  it('leave a disabled control alone', async () => {
    const user = userEvent.setup();
    const pressed: string[] = [];
    render(<Shortcuts onPress={(name) => pressed.push(name)} disabled />);
    await user.keyboard('5');
    expect(pressed).toEqual([]);
  });
});
