// Real recordings for the boards' tests: one whole game of the built-in player, recorded by the
// game binary, as a client would submit it (gzip), with the score its own run reported.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

/** {text, packed, score, seed} of one `game` ("stack", "infinite", "solo") played with `seed`. */
export function recordGame(binary, game, seed) {
  const dir = mkdtempSync(path.join(tmpdir(), 'st-record-'));
  try {
    const file = path.join(dir, 'game.ilog');
    const report = path.join(dir, 'report.json');
    execFileSync(binary, ['--headless', '--start', game, '--bot', '--games', '1', '--seed', String(seed), '--record', file, '--data-dir', path.join(dir, 'data'), '--report', report], {
      stdio: 'ignore',
    });
    const text = readFileSync(file, 'latin1');
    const { scores } = JSON.parse(readFileSync(report, 'utf8'));
    if (scores.length !== 1) throw new Error(`the ${game} run ended ${scores.length} games`);
    return { text, packed: gzipSync(text), score: scores[0], seed: String(seed) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The recording with its first frame line that matches `pattern` replaced by `change(line)`. */
export function changeFrame(text, pattern, change) {
  const lines = text.split('\n');
  const at = lines.findIndex((line) => line.startsWith('frame ') && pattern.test(line));
  if (at < 0) throw new Error(`no frame matches ${pattern}`);
  lines[at] = change(lines[at]);
  return lines.join('\n');
}
