/**
 * The student's own numbers, typed into one field. The rules keep the trace
 * short enough to follow and every number short enough to draw in a bubble.
 */
export const MIN_COUNT = 2;
export const MAX_COUNT = 8;
export const MAX_VALUE = 999;

export type ParsedNumbers = { ok: true; values: number[] } | { ok: false; message: string };

// A Chinese keyboard may give full-width digits and separators; they mean the same.
const fullWidthDigit = /[\uff10-\uff19]/g;
const separators = /[\s,，、]+/;

/** A piece as quoted back in a message: a long paste is cut, so the message stays one line. */
function quoted(part: string): string {
  return `“${part.length > 12 ? `${part.slice(0, 11)}…` : part}”`;
}

export function parseNumbers(text: string): ParsedNumbers {
  const normal = text.replace(fullWidthDigit, (d) => String.fromCharCode(d.charCodeAt(0) - 0xff10 + 48));
  const parts = normal.split(separators).filter((part) => part !== '');
  if (parts.length === 0) return { ok: false, message: '请先输入数字，例如：5 2 8 1 4' };
  for (const part of parts) {
    if (/^\d+$/.test(part)) {
      if (Number(part) > MAX_VALUE) return { ok: false, message: `${quoted(part)}太大了：每个数都要在 0 到 ${MAX_VALUE} 之间` };
    } else if (/^-\d+(\.\d+)?$/.test(part)) {
      return { ok: false, message: `${quoted(part)}是负数：每个数都要在 0 到 ${MAX_VALUE} 之间` };
    } else if (/^\d*\.\d+$|^\d+\.\d*$/.test(part)) {
      return { ok: false, message: `${quoted(part)}是小数：只能输入整数` };
    } else {
      return { ok: false, message: `${quoted(part)}不是数字：只能输入整数，用空格或逗号隔开` };
    }
  }
  if (parts.length > MAX_COUNT) return { ok: false, message: `最多 ${MAX_COUNT} 个数，现在有 ${parts.length} 个` };
  if (parts.length < MIN_COUNT) return { ok: false, message: `至少要 ${MIN_COUNT} 个数，现在只有 ${parts.length} 个` };
  return { ok: true, values: parts.map(Number) };
}
