// Draws the program's icon and writes it as a Windows .ico holding one PNG
// per size. Each size is drawn from the shapes themselves rather than scaled
// from the largest, so the small ones stay crisp in Explorer's lists.
// The motif: three number bubbles, smallest to largest from left to right,
// the way one pass leaves the largest at the right end, which is locked in
// the lesson's green.
// Usage: node tools/make-icon.mjs OUTPUT.ico [PREVIEW.png]
import { writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export const SIZES = [16, 24, 32, 48, 64, 256];

// The lesson's theme colours.
const colours = {
  background: [0x0a, 0x0f, 0x1f],
  card: [0x0f, 0x16, 0x29],
  accent: [0x00, 0xd9, 0xa3],
  bubble: [0x0f, 0x29, 0x42],
  success: [0x26, 0xc2, 0x81],
  error: [0xff, 0x98, 0x00],
};

// Shapes on a 0..1 square, painted in order. Ring widths have a floor in
// pixels so that they survive at 16 px.
function shapes(size) {
  const px = 1 / size;
  const ring = (w) => Math.max(w, 1.15 * px);
  return [
    { kind: 'rounded', x0: 0, y0: 0, x1: 1, y1: 1, r: 0.2, colour: colours.accent },
    { kind: 'rounded', x0: ring(0.035), y0: ring(0.035), x1: 1 - ring(0.035), y1: 1 - ring(0.035), r: 0.17, colour: colours.card },
    // The swap that carried the larger value right: an orange arrow over the first two bubbles.
    { kind: 'arc', cx: 0.295, cy: 0.53, r: 0.19, width: ring(0.045), from: Math.PI * 1.1, to: Math.PI * 1.78, colour: colours.error },
    {
      kind: 'triangle',
      points: [
        [0.4, 0.33],
        [0.52, 0.4],
        [0.39, 0.46],
      ],
      colour: colours.error,
    },
    { kind: 'bubble', cx: 0.18, cy: 0.63, r: 0.08, ring: ring(0.03), edge: colours.accent },
    { kind: 'bubble', cx: 0.41, cy: 0.58, r: 0.12, ring: ring(0.035), edge: colours.accent },
    { kind: 'bubble', cx: 0.73, cy: 0.49, r: 0.17, ring: ring(0.045), edge: colours.success },
  ];
}

function insideRounded(s, x, y) {
  if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) return false;
  const cx = Math.min(Math.max(x, s.x0 + s.r), s.x1 - s.r);
  const cy = Math.min(Math.max(y, s.y0 + s.r), s.y1 - s.r);
  return (x - cx) ** 2 + (y - cy) ** 2 <= s.r ** 2;
}

function insideTriangle([a, b, c], x, y) {
  const side = (p, q) => (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
  const s1 = side(a, b);
  const s2 = side(b, c);
  const s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// The colour of one sample point, or null where nothing is painted.
function sample(list, x, y) {
  let colour = null;
  for (const s of list) {
    if (s.kind === 'rounded') {
      if (insideRounded(s, x, y)) colour = s.colour;
    } else if (s.kind === 'bubble') {
      const d = Math.hypot(x - s.cx, y - s.cy);
      if (d <= s.r) colour = d >= s.r - s.ring ? s.edge : colours.bubble;
    } else if (s.kind === 'arc') {
      const d = Math.hypot(x - s.cx, y - s.cy);
      let a = Math.atan2(y - s.cy, x - s.cx);
      if (a < 0) a += 2 * Math.PI;
      if (Math.abs(d - s.r) <= s.width / 2 && a >= s.from && a <= s.to) colour = s.colour;
    } else if (s.kind === 'triangle' && insideTriangle(s.points, x, y)) {
      colour = s.colour;
    }
  }
  return colour;
}

/** One size of the icon as a PNG (RGBA, 4 × 4 samples per pixel). */
export function renderIcon(size) {
  const png = new PNG({ width: size, height: size });
  const list = shapes(size);
  const n = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let covered = 0;
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const c = sample(list, (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size);
          if (!c) continue;
          r += c[0];
          g += c[1];
          b += c[2];
          covered++;
        }
      }
      const i = (py * size + px) * 4;
      if (covered > 0) {
        png.data[i] = Math.round(r / covered);
        png.data[i + 1] = Math.round(g / covered);
        png.data[i + 2] = Math.round(b / covered);
      }
      png.data[i + 3] = Math.round((255 * covered) / (n * n));
    }
  }
  return PNG.sync.write(png);
}

/** An .ico file: header, one 16-byte entry per image, then the PNGs. */
export function buildIco(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, k) => {
    const e = 6 + 16 * k;
    header.writeUInt8(size >= 256 ? 0 : size, e);
    header.writeUInt8(size >= 256 ? 0 : size, e + 1);
    header.writeUInt16LE(1, e + 4);
    header.writeUInt16LE(32, e + 6);
    header.writeUInt32LE(png.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((i) => i.png)]);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [out, preview] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node tools/make-icon.mjs OUTPUT.ico [PREVIEW.png]');
    process.exit(2);
  }
  const images = SIZES.map((size) => ({ size, png: renderIcon(size) }));
  writeFileSync(out, buildIco(images));
  if (preview) writeFileSync(preview, images[images.length - 1].png);
}
