/**
 * Reading a content override that a teacher's tool leaves in local storage.
 * Each stage gives only its table of field rules, as data: each field's type
 * and size, whether it may be cleared, its default; how a field is checked,
 * laid over the built-in content, and resolved to what the stage plays once
 * when the stage is entered is written here once. A field of the wrong type,
 * or past its size limit, keeps its built-in value, as if the override had not
 * named it; fields the table does not name are never read or copied, however
 * many an override holds.
 */

/** Reads one override value; `undefined` means it has the wrong type or is past its limit. */
export type Reader = (value: unknown) => unknown;

/** One field of a stage's table: how an override's value is checked, and what the stage plays. */
export interface FieldRule {
  read: Reader;
  /** An optional field may be absent or cleared by null; a required one must hold a value. */
  optional: boolean;
  /** What an absent or cleared field reads as in play; without one it stays absent. */
  fallback?: unknown;
  /** How a value that was taken is played, where that differs from the value itself. */
  play?: (value: unknown) => unknown;
}

export type FieldRules = Readonly<Record<string, FieldRule>>;

export const required = (read: Reader): FieldRule => ({ read, optional: false });
export const optional = (read: Reader, fallback?: unknown, play?: (value: unknown) => unknown): FieldRule => ({
  read,
  optional: true,
  fallback,
  play,
});

/** `Object.hasOwn`, which the oldest browsers the lesson serves lack. */
export function hasOwn(record: object, key: PropertyKey): boolean {
  return Object.prototype.hasOwnProperty.call(record, key);
}

export const isList = (value: unknown): value is unknown[] => Array.isArray(value);

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/* --- Readers of one value -------------------------------------------------- */

export const isTextUpTo =
  (chars: number) =>
  (value: unknown): value is string =>
    typeof value === 'string' && value.length <= chars;

export const textUpTo = (chars: number): Reader => {
  const fits = isTextUpTo(chars);
  return (value) => (fits(value) ? value : undefined);
};

/**
 * The texts both stages show alike, and how long each may be. A heading of 24
 * characters, which the stage header does not break between Chinese
 * characters, still leaves the header's buttons in reach on a 1280-px screen;
 * a line or a detail longer than these is more than a student reads at once.
 * Ids, kinds and layout names are never shown but kept and compared.
 */
export const textLimits = {
  titleChars: 24,
  /** Lines of one brief. */
  briefLines: 6,
  /** One brief line, an emphasised line, a mission, hint or note. */
  lineChars: 120,
  /** One detail text behind a verdict. */
  detailChars: 300,
  nameChars: 40,
} as const;

export const readTitle = textUpTo(textLimits.titleChars);
export const readLine = textUpTo(textLimits.lineChars);
export const readDetail = textUpTo(textLimits.detailChars);
export const readName = textUpTo(textLimits.nameChars);

export const readFlag: Reader = (value) => (typeof value === 'boolean' ? value : undefined);

/** A whole number from 0 up to, not including, `end`: a position in a row of `end` places. */
export const isIndexBelow =
  (end: number) =>
  (value: unknown): value is number =>
    Number.isInteger(value) && (value as number) >= 0 && (value as number) < end;

/** A copy of a list whose every entry passes; the length is checked first, so a list far too long costs no look at its entries. */
export function listOf(entries: number, item: (value: unknown) => boolean): Reader {
  return (value) => (isList(value) && value.length <= entries && value.every(item) ? [...value] : undefined);
}

/** Looks no deeper than `depth`, so a value nested a hundred thousand times costs nothing. */
export function nestsWithin(value: unknown, depth: number): boolean {
  if (typeof value !== 'object' || value === null) return true;
  return depth > 0 && Object.values(value).every((inner) => nestsWithin(inner, depth - 1));
}

/* --- Records ---------------------------------------------------------------- */

/**
 * The fields of `input` that `rules` name, each checked: `undefined` when a
 * required field is missing or wrong, or an optional one is wrong; a null
 * leaves an optional field out. For records taken whole or not at all.
 */
export function readRecord(input: unknown, rules: FieldRules): Record<string, unknown> | undefined {
  if (!isRecord(input)) return undefined;
  const out: Record<string, unknown> = {};
  for (const [name, rule] of Object.entries(rules)) {
    const raw = hasOwn(input, name) ? input[name] : undefined;
    if (raw === undefined || raw === null) {
      if (!rule.optional) return undefined;
      continue;
    }
    const value = rule.read(raw);
    if (value === undefined) return undefined;
    out[name] = value;
  }
  return out;
}

/** A list of records is taken whole or not at all. */
export function listOfRecords(entries: number, rules: FieldRules): Reader {
  return (value) => {
    if (!Array.isArray(value) || value.length > entries) return undefined;
    const out: Array<Record<string, unknown>> = [];
    for (const item of value) {
      const record = readRecord(item, rules);
      if (record === undefined) return undefined;
      out.push(record);
    }
    return out;
  };
}

/**
 * Lays the fields of an override entry that `rules` name over `base`, each
 * replacing the base's whole. A value its rule refuses keeps the base's value;
 * a null clears an optional field (it then reads as its default) and keeps the
 * base's value of a required one. An entry that is not a record leaves `base` itself.
 */
export function overlay<T extends object>(base: T, entry: unknown, rules: FieldRules): T {
  if (!isRecord(entry)) return base;
  const merged = { ...base } as Record<string, unknown>;
  for (const [name, rule] of Object.entries(rules)) {
    if (!hasOwn(entry, name)) continue;
    const raw = entry[name];
    const value = raw === null ? (rule.optional ? null : undefined) : rule.read(raw);
    if (value !== undefined) merged[name] = value;
  }
  return merged as T;
}

/**
 * A stage's content with an override laid over it: the top-level fields that
 * `rules` name, and `steps` level by level by position through `mergeStep`.
 * The levels stay the built-in ones in number and order; nothing else of the
 * override's top level is read or kept.
 */
export function overlayLevels<Step, Content extends { steps: Step[] }>(
  builtIn: Content,
  override: unknown,
  rules: FieldRules,
  mergeStep: (base: Step, entry: unknown) => Step,
): Content {
  if (!isRecord(override)) return builtIn;
  const entries = Array.isArray(override.steps) ? override.steps : [];
  const steps = builtIn.steps.map((step, n) => mergeStep(step, entries[n]));
  return { ...overlay(builtIn, override, rules), steps };
}

/**
 * A record as a stage plays it, resolved once when the stage is entered: every
 * field `rules` name at its value, or at its default while absent or null, and
 * no other field. The record is read field by field, never listed or copied.
 */
export function resolve(record: object, rules: FieldRules): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [name, { fallback, play }] of Object.entries(rules)) {
    const value: unknown = hasOwn(record, name) ? (record as Record<string, unknown>)[name] : undefined;
    if (value !== undefined && value !== null) out[name] = play ? play(value) : value;
    else if (fallback !== undefined) out[name] = fallback;
  }
  return out;
}

/**
 * The built-in content with the override stored under `key` laid over it by
 * `merge`; the built-in content itself when nothing is stored, or when reading
 * the storage, parsing or merging fails in any way. Nothing is ever written.
 */
export function readStoredOverride<T>(
  key: string,
  builtIn: T,
  merge: (parsed: unknown) => T,
  storage: () => Pick<Storage, 'getItem'> = () => window.localStorage,
): T {
  try {
    const text = storage().getItem(key);
    if (text === null || text === '') return builtIn;
    return merge(JSON.parse(text));
  } catch {
    return builtIn;
  }
}
