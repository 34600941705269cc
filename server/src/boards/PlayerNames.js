// Display names: 3 to 16 characters of letters, digits, space, "_", "-" and ".", beginning and
// ending with a letter or digit, no two spaces in a row. A name is refused when its folded form
// (lower case, look-alike digits read as letters, separators dropped) holds a word of
// server/refused-names.txt; two names that fold alike are the same name, so one can be taken once.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const SHAPE = /^[A-Za-z0-9](?:[A-Za-z0-9_.-]| (?! ))*[A-Za-z0-9]$/;
const LOOK_ALIKES = { 0: 'o', 1: 'i', 3: 'e', 4: 'a', 5: 's', 7: 't', 8: 'b', l: 'i' };
const REFUSED_FILE = fileURLToPath(new URL('../../refused-names.txt', import.meta.url));

/** The name as it is compared: "P1ayer_One" and "pIayer one" fold alike. */
export function foldName(name) {
  return [...name.toLowerCase().replace(/[ _.-]/g, '')].map((c) => LOOK_ALIKES[c] ?? c).join('');
}

export function loadRefusedWords(file = REFUSED_FILE) {
  return readFileSync(file, 'utf8')
    .split('\n')
    .map((line) => line.replace(/#.*/, '').trim())
    .filter(Boolean)
    .map(foldName);
}

export class PlayerNames {
  constructor(refusedWords = loadRefusedWords()) {
    this.refused = refusedWords;
  }

  /** Empty when `name` may be taken, else the reason: "bad-name" or "refused-name". */
  problem(name) {
    if (typeof name !== 'string' || name.length < 3 || name.length > 16 || !SHAPE.test(name)) return 'bad-name';
    const folded = foldName(name);
    return this.refused.some((word) => folded.includes(word)) ? 'refused-name' : '';
  }
}
