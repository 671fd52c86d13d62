// Reads the icon group and the version information back out of a Windows
// program's resource section, the way Explorer finds them, and fails unless
// they are the ones the handed-out program must carry.
// Usage: node tools/check-windows-resources.mjs PROGRAM.exe [LARGEST-ICON.png]
import { readFileSync, writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';

const RT_ICON = 3;
const RT_GROUP_ICON = 14;
const RT_VERSION = 16;

export const expectedStrings = {
  ProductName: 'Mossbeam · 冒泡排序试用版',
  FileDescription: 'Mossbeam 冒泡排序互动课程',
  LegalCopyright: '© 2026 Mossbeam',
  OriginalFilename: 'mossbeam-windows-x64.exe',
};
export const expectedIconSizes = [16, 24, 32, 48, 64, 256];

/** type id → name id → language id → bytes, from the PE file's .rsrc. */
export function readResources(file) {
  const fail = (what) => {
    throw new Error(`not a Windows program with resources: ${what}`);
  };
  if (file.toString('latin1', 0, 2) !== 'MZ') fail('no MZ header');
  const pe = file.readUInt32LE(0x3c);
  if (file.toString('latin1', pe, pe + 4) !== 'PE\0\0') fail('no PE signature');
  const sections = file.readUInt16LE(pe + 6);
  const optionalSize = file.readUInt16LE(pe + 20);
  const optional = pe + 24;
  const magic = file.readUInt16LE(optional);
  const directories = optional + (magic === 0x20b ? 112 : 96);
  const rsrcRva = file.readUInt32LE(directories + 2 * 8);
  if (rsrcRva === 0) fail('no resource directory');
  const table = optional + optionalSize;
  const toOffset = (rva) => {
    for (let k = 0; k < sections; k++) {
      const s = table + 40 * k;
      const virtualAddress = file.readUInt32LE(s + 12);
      const size = Math.max(file.readUInt32LE(s + 8), file.readUInt32LE(s + 16));
      if (rva >= virtualAddress && rva < virtualAddress + size) return rva - virtualAddress + file.readUInt32LE(s + 20);
    }
    return fail(`address ${rva.toString(16)} in no section`);
  };
  const base = toOffset(rsrcRva);
  const directory = (offset) => {
    const count = file.readUInt16LE(offset + 12) + file.readUInt16LE(offset + 14);
    return Array.from({ length: count }, (_, k) => {
      const name = file.readUInt32LE(offset + 16 + 8 * k);
      const target = file.readUInt32LE(offset + 20 + 8 * k);
      // Named entries (high bit) are none of ours; they keep their offset as key.
      return { id: name & 0x80000000 ? `name@${name & 0x7fffffff}` : name, target };
    });
  };
  const tree = new Map();
  for (const type of directory(base)) {
    const names = new Map();
    for (const name of directory(base + (type.target & 0x7fffffff))) {
      const languages = new Map();
      for (const language of directory(base + (name.target & 0x7fffffff))) {
        const entry = base + language.target;
        const at = toOffset(file.readUInt32LE(entry));
        languages.set(language.id, file.subarray(at, at + file.readUInt32LE(entry + 4)));
      }
      names.set(name.id, languages);
    }
    tree.set(type.id, names);
  }
  return tree;
}

const firstLanguage = (languages) => [...languages.values()][0];

/** The icon group's entries, each with the image it names. */
export function readIconGroup(resources) {
  const groups = resources.get(RT_GROUP_ICON);
  if (!groups || groups.size === 0) throw new Error('no icon group');
  const group = firstLanguage([...groups.values()][0]);
  const icons = resources.get(RT_ICON) ?? new Map();
  const count = group.readUInt16LE(4);
  return Array.from({ length: count }, (_, k) => {
    const e = 6 + 14 * k;
    const id = group.readUInt16LE(e + 12);
    const image = icons.get(id);
    return {
      size: group.readUInt8(e) || 256,
      bitCount: group.readUInt16LE(e + 6),
      id,
      data: image ? firstLanguage(image) : undefined,
    };
  });
}

/** The fixed file version and the strings of every string table. */
export function readVersion(resources) {
  const versions = resources.get(RT_VERSION);
  if (!versions || versions.size === 0) throw new Error('no version information');
  const data = firstLanguage([...versions.values()][0]);
  const align = (n) => (n + 3) & ~3;
  // Every block is: length, value length, type (1 = text), a UTF-16 key, the value, children.
  const block = (at) => {
    const length = data.readUInt16LE(at);
    const valueLength = data.readUInt16LE(at + 2);
    const text = data.readUInt16LE(at + 4) === 1;
    let end = at + 6;
    while (data.readUInt16LE(end) !== 0) end += 2;
    const key = data.toString('utf16le', at + 6, end);
    const valueAt = align(end + 2);
    const valueBytes = text ? valueLength * 2 : valueLength;
    const value = data.subarray(valueAt, valueAt + valueBytes);
    const children = [];
    for (let c = align(valueAt + valueBytes); c < at + length; c = align(c + data.readUInt16LE(c))) {
      if (data.readUInt16LE(c) === 0) break;
      children.push(block(c));
    }
    return { key, text, value, children };
  };
  const root = block(0);
  if (root.key !== 'VS_VERSION_INFO' || root.value.readUInt32LE(0) !== 0xfeef04bd) throw new Error('malformed version information');
  const word = (n) => [root.value.readUInt16LE(n + 2), root.value.readUInt16LE(n)];
  const tables = {};
  for (const info of root.children.filter((c) => c.key === 'StringFileInfo')) {
    for (const table of info.children) {
      tables[table.key] = Object.fromEntries(table.children.map((s) => [s.key, s.value.toString('utf16le').replace(/\0+$/, '')]));
    }
  }
  return { fileVersion: [...word(8), ...word(12)], productVersion: [...word(16), ...word(20)], tables };
}

function check(path, previewPath) {
  const problems = [];
  const resources = readResources(readFileSync(path));
  const version = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8')).version;

  const icons = readIconGroup(resources);
  const sizes = icons.map((i) => i.size);
  if (JSON.stringify(sizes) !== JSON.stringify(expectedIconSizes)) problems.push(`icon sizes ${sizes.join(', ')}`);
  let largest;
  for (const icon of icons) {
    if (!icon.data) {
      problems.push(`icon group names image ${icon.id}, which is missing`);
      continue;
    }
    try {
      const png = PNG.sync.read(icon.data);
      if (png.width !== icon.size || png.height !== icon.size) problems.push(`the ${icon.size} px icon is ${png.width} × ${png.height}`);
      if (!largest || icon.size > largest.size) largest = icon;
    } catch (e) {
      problems.push(`the ${icon.size} px icon is no readable PNG: ${e.message}`);
    }
  }
  if (previewPath && largest) writeFileSync(previewPath, largest.data);

  const info = readVersion(resources);
  const want = { ...expectedStrings, FileVersion: version, ProductVersion: version };
  const strings = info.tables['080404b0'];
  if (!strings) problems.push(`no Simplified Chinese string table; found ${Object.keys(info.tables).join(', ') || 'none'}`);
  for (const [key, value] of Object.entries(want)) {
    if (strings && strings[key] !== value) problems.push(`${key} is ${JSON.stringify(strings[key])}, not ${JSON.stringify(value)}`);
  }
  const numbers = `${version}.0`;
  for (const [name, got] of [
    ['file version', info.fileVersion],
    ['product version', info.productVersion],
  ]) {
    if (got.join('.') !== numbers) problems.push(`${name} is ${got.join('.')}, not ${numbers}`);
  }

  if (problems.length > 0) {
    console.error(`${path}:\n  ${problems.join('\n  ')}`);
    process.exit(1);
  }
  console.log(
    `${path}: icon ${sizes.join('/')} px; ${strings.ProductName}, ${strings.FileDescription}, ${version}, ${strings.LegalCopyright}`,
  );
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [path, preview] = process.argv.slice(2);
  if (!path) {
    console.error('usage: node tools/check-windows-resources.mjs PROGRAM.exe [LARGEST-ICON.png]');
    process.exit(2);
  }
  try {
    check(path, preview);
  } catch (e) {
    console.error(`${path}: ${e.message}`);
    process.exit(1);
  }
}
