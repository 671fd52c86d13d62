// The four files of the built lesson, by role, from lesson-files.json: the
// build writes them, the launcher embeds them, the release ships them and the
// tests fetch them. Their names never change: the page document refers to the
// script and the stylesheet by name, and a browser may hold them in its cache.
// Run as a program, it prints them one a line for the shell scripts, or only
// the roles it is given (`node tools/lesson-files.mjs script`).
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const lessonFiles = JSON.parse(readFileSync(new URL('../lesson-files.json', import.meta.url), 'utf8'));

/** Every name, in the list's order. */
export const lessonFileNames = Object.values(lessonFiles);

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const roles = process.argv.slice(2);
  for (const role of roles) {
    if (!Object.prototype.hasOwnProperty.call(lessonFiles, role)) {
      console.error(`lesson-files: no file has the role '${role}'; the roles are ${Object.keys(lessonFiles).join(', ')}`);
      process.exit(1);
    }
  }
  console.log((roles.length > 0 ? roles.map((role) => lessonFiles[role]) : lessonFileNames).join('\n'));
}
