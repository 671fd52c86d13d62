import { Fragment, type ReactNode } from 'react';

/** One filled or stroked outline of a picture, in its box's units. */
export interface IconShape {
  d: string;
  fill?: string;
  stroke?: string;
  strokeWidth?: number;
}

/** A picture drawn from outlines: plain data, so a text can name it by its emoji. */
export interface IconData {
  viewBox: string;
  /** Turns the whole picture about its centre, in degrees. */
  rotate?: number;
  shapes: readonly IconShape[];
}

/**
 * The emoji the lesson shows that the symbol font of older Windows lacks
 * (Windows 7 has monochrome pictures up to about Unicode 6.0; these came
 * later): a student there would see an empty box, so each is drawn here
 * instead, the same picture in colour, sized like the text.
 */
export const svgIcons: Readonly<Record<string, IconData>> = {
  // COMPASS, Unicode 11
  '\u{1F9ED}': {
    viewBox: '0 0 36 36',
    shapes: [
      { d: 'M2 18a16 16 0 1 0 32 0a16 16 0 1 0-32 0z', fill: '#f59e0b' },
      { d: 'M5 18a13 13 0 1 0 26 0a13 13 0 1 0-26 0z', fill: '#f8fafc' },
      { d: 'M18 6.5v2.5M18 27v2.5M6.5 18h2.5M27 18h2.5', stroke: '#94a3b8', strokeWidth: 1.6 },
      { d: 'M22.6 13.4L19.4 19.4l-2.8-2.8z', fill: '#ef4444' },
      { d: 'M22.6 13.4L16.6 16.6l2.8 2.8z', fill: '#b91c1c' },
      { d: 'M13.4 22.6l3.2-6l2.8 2.8z', fill: '#475569' },
      { d: 'M13.4 22.6l6-3.2l-2.8-2.8z', fill: '#64748b' },
      { d: 'M16.4 18a1.6 1.6 0 1 0 3.2 0a1.6 1.6 0 1 0-3.2 0z', fill: '#1e293b' },
    ],
  },
  // JIGSAW PUZZLE PIECE, Unicode 11
  '\u{1F9E9}': {
    viewBox: '0 0 36 36',
    shapes: [
      {
        d: 'M5 11h8a4.2 4.2 0 1 1 6.5 0h8v8a4.2 4.2 0 1 1 0 6.5V33H5z',
        fill: '#22c55e',
        stroke: '#15803d',
        strokeWidth: 1.5,
      },
    ],
  },
  // SATELLITE, Unicode 7
  '\u{1F6F0}': {
    viewBox: '0 0 36 36',
    rotate: -40,
    shapes: [
      { d: 'M13 17h10v2H13z', fill: '#94a3b8' },
      { d: 'M1.5 12.5h11v11h-11zM23.5 12.5h11v11h-11z', fill: '#2563eb' },
      { d: 'M5.2 12.5v11M8.8 12.5v11M27.2 12.5v11M30.8 12.5v11M1.5 18h11M23.5 18h11', stroke: '#93c5fd', strokeWidth: 0.9 },
      { d: 'M14 11h8v14h-8z', fill: '#cbd5e1', stroke: '#64748b', strokeWidth: 1 },
      { d: 'M15.5 25h5l2 5h-9z', fill: '#e2e8f0', stroke: '#64748b', strokeWidth: 1 },
      { d: 'M18 30v3.5', stroke: '#64748b', strokeWidth: 1.2 },
    ],
  },
};

const variationSelector = '\uFE0F';

/** A drawn emoji: the picture for the eye, the emoji itself for a screen reader. */
export function Icon({ emoji }: { emoji: string }) {
  const data = svgIcons[emoji.replace(variationSelector, '')];
  if (data === undefined) return <>{emoji}</>;
  const [x, y, w, h] = data.viewBox.split(' ').map(Number);
  return (
    <span className="text-icon" role="img" aria-label={emoji}>
      <svg viewBox={data.viewBox} aria-hidden="true" focusable="false">
        <g transform={data.rotate ? `rotate(${data.rotate} ${x + w / 2} ${y + h / 2})` : undefined}>
          {data.shapes.map((s, i) => (
            <path
              key={i}
              d={s.d}
              fill={s.fill ?? 'none'}
              stroke={s.stroke}
              strokeWidth={s.strokeWidth}
              strokeLinecap={s.stroke ? 'round' : undefined}
              strokeLinejoin={s.stroke ? 'round' : undefined}
            />
          ))}
        </g>
      </svg>
    </span>
  );
}

const drawnEmoji = new RegExp(`(${Object.keys(svgIcons).join('|')})${variationSelector}?`, 'gu');

/**
 * A text as the lesson shows it, its emoji that older Windows cannot draw
 * put in as pictures. A text without one stays a plain string; one with one
 * is held in a single span, so that in a flex box it is still one item.
 */
export function IconText({ children: text }: { children: string }): ReactNode {
  const parts: ReactNode[] = [];
  let at = 0;
  for (const match of text.matchAll(drawnEmoji)) {
    const index = match.index ?? 0;
    if (index > at) parts.push(text.slice(at, index));
    parts.push(<Icon emoji={match[0]} />);
    at = index + match[0].length;
  }
  if (parts.length === 0) return text;
  if (at < text.length) parts.push(text.slice(at));
  return (
    <span className="icon-text">
      {parts.map((part, i) => (
        <Fragment key={i}>{part}</Fragment>
      ))}
    </span>
  );
}
