/**
 * Reading a content override that a teacher's tool leaves in local storage.
 * Each stage gives only its table of field rules; how a field is checked and
 * laid over the built-in content is written here once. A field of the wrong
 * type, or past its size limit, keeps its built-in value, as if the override
 * had not named it; fields the table does not name are never read or copied,
 * however many an override holds.
 */

/** Reads one override value; `undefined` means it has the wrong type or is past its limit. */
export type Reader = (value: unknown) => unknown;

export interface FieldRule {
  read: Reader;
  /** Fields with a default may be cleared by null; the others must hold a value. */
  hasDefault: boolean;
  /** What the field reads as while absent; without one it stays absent. */
  fallback?: unknown;
}

export type FieldRules = Readonly<Record<string, FieldRule>>;

export const required = (read: Reader): FieldRule => ({ read, hasDefault: false });
export const optional = (read: Reader, fallback?: unknown): FieldRule => ({ read, hasDefault: true, fallback });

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
 * field without a default is missing or wrong, or one with a default is wrong;
 * a null leaves a field with a default out. For records taken whole or not at all.
 */
export function readRecord(input: unknown, rules: FieldRules): Record<string, unknown> | undefined {
  if (!isRecord(input)) return undefined;
  const out: Record<string, unknown> = {};
  for (const [name, rule] of Object.entries(rules)) {
    const raw = hasOwn(input, name) ? input[name] : undefined;
    if (raw === undefined || raw === null) {
      if (!rule.hasDefault) return undefined;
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

/** How a stage keeps a field that an override clears with null. */
export type Cleared = 'null' | 'absent';

/**
 * Lays the fields of an override entry that `rules` name over `base`, each
 * replacing the base's whole. A value its rule refuses keeps the base's value;
 * a null clears a field that has a default (to null or to absent, as the stage
 * keeps it) and keeps the base's value of one that has none. An entry that is
 * not a record leaves `base` itself.
 */
export function overlay<T extends object>(base: T, entry: unknown, rules: FieldRules, cleared: Cleared): T {
  if (!isRecord(entry)) return base;
  const merged = { ...base } as Record<string, unknown>;
  for (const [name, rule] of Object.entries(rules)) {
    if (!hasOwn(entry, name)) continue;
    const raw = entry[name];
    if (raw === null) {
      if (!rule.hasDefault) continue;
      if (cleared === 'null') merged[name] = null;
      else delete merged[name];
      continue;
    }
    const value = rule.read(raw);
    if (value !== undefined) merged[name] = value;
  }
  return merged as T;
}

/** The record with each absent field that has a fallback in `rules` set to it. */
export function withFallbacks(record: object, rules: FieldRules): Record<string, unknown> {
  const out: Record<string, unknown> = { ...record };
  for (const [name, { fallback }] of Object.entries(rules)) if (fallback !== undefined) out[name] ??= fallback;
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
