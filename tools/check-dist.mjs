// Fails the build unless dist/ holds exactly the four files the launcher embeds,
// with the page document pointing at the fixed script and stylesheet names, and
// the built stylesheet holding every declaration of the source one.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserslistToTargets } from 'lightningcss';
import { floorBrowsers } from './browser-floor.mjs';
import { missingDeclarations } from './css-declarations.mjs';
import { lessonFileNames, lessonFiles } from './lesson-files.mjs';

const dist = fileURLToPath(new URL('../dist', import.meta.url));
const sourceStylesheet = fileURLToPath(new URL('../web/styles/lesson.css', import.meta.url));
const expected = [...lessonFileNames].sort();
const literal = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [relative(dist, path).split('\\').join('/')];
  });
}

const problems = [];
const found = walk(dist).sort();
if (JSON.stringify(found) !== JSON.stringify(expected)) {
  problems.push(`dist/ must hold exactly ${expected.join(', ')}; it holds ${found.join(', ') || 'nothing'}`);
}

const html = found.includes(lessonFiles.page) ? readFileSync(join(dist, lessonFiles.page), 'utf8') : '';
const document = new RegExp(
  [
    '^<!doctype html>\\s*<html lang="zh-CN">\\s*<head>',
    '\\s*<meta charset="UTF-8" />',
    '\\s*<meta name="viewport" content="width=device-width, initial-scale=1\\.0" />',
    '\\s*<title>Mossbeam · 冒泡排序试用版</title>',
    `\\s*<script type="module" crossorigin src="\\./${literal(lessonFiles.script)}"></script>`,
    `\\s*<link rel="stylesheet" crossorigin href="\\./${literal(lessonFiles.stylesheet)}">`,
    '\\s*</head>\\s*<body>\\s*<div id="root"></div>\\s*</body>\\s*</html>\\s*$',
  ].join(''),
  'i',
);
if (!document.test(html)) {
  problems.push(`dist/${lessonFiles.page} does not have the expected structure:\n${html}`);
}

if (found.includes(lessonFiles.stylesheet)) {
  const missing = missingDeclarations(
    readFileSync(sourceStylesheet, 'utf8'),
    readFileSync(join(dist, lessonFiles.stylesheet), 'utf8'),
    browserslistToTargets(floorBrowsers()),
  );
  if (missing.length > 0) {
    problems.push(`the built stylesheet lost ${missing.length} declaration(s) of web/styles/lesson.css:\n  ${missing.join('\n  ')}`);
  }
}

if (problems.length > 0) {
  console.error(`check-dist: ${problems.join('\n')}`);
  process.exit(1);
}
