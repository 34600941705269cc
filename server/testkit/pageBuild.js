// The page build that the browser boards' tests record with and verify against: $ST_WEB_BUILD/site,
// else the checkout's build/web/site (scripts/web-build.sh makes it; CI builds it before the
// server's tests). Its games are played and recorded by the page's own module in Node.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { WASM_REPLAY } from '../src/boards/ReplayRun.js';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));

/** {site, version} of the page build, or {missing: why} when there is none to test with. */
export function pageBuild() {
  const site = path.join(process.env.ST_WEB_BUILD ?? path.join(ROOT, 'build/web'), 'site');
  if (!existsSync(path.join(site, 'sticktower.wasm'))) {
    return { missing: `no page build at ${site}: make it with bash scripts/web-build.sh (or set ST_WEB_BUILD)` };
  }
  try {
    const said = execFileSync(process.execPath, [WASM_REPLAY, site, '--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    return { site, version: said.trim().split(' ').at(-1) };
  } catch {
    return { missing: `the page build at ${site} does not run under Node: rebuild it with bash scripts/web-build.sh` };
  }
}

/**
 * Runs the page's module in Node, headless with the options `args(dir)` gives for a fresh folder
 * `dir` (a command `prefix` such as taskset may come first); {code, stderr, report, kept}, `kept`
 * being what `keep(dir)` read before the folder went.
 */
export function runPage(site, args, { env = process.env, prefix = [], nodeFlags = [], keep = () => null } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'st-page-'));
  try {
    const report = path.join(dir, 'report.json');
    const command = [...prefix, process.execPath, ...nodeFlags, WASM_REPLAY, site, '--headless', ...args(dir), '--report', report];
    let code = 0;
    let stderr = '';
    try {
      execFileSync(command[0], command.slice(1), { env, stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (error) {
      code = error.status;
      stderr = String(error.stderr);
    }
    const parsed = existsSync(report) ? JSON.parse(readFileSync(report, 'utf8')) : null;
    return { code, stderr, report: parsed, kept: keep(dir) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** {text, packed, score, seed} of one `game` the built-in player plays in the page's module. */
export function recordPageGame(site, game, seed) {
  const run = runPage(site, (dir) => ['--start', game, '--bot', '--games', '1', '--seed', String(seed), '--record', path.join(dir, 'game.ilog')], {
    keep: (dir) => readFileSync(path.join(dir, 'game.ilog'), 'latin1'),
  });
  if (run.code !== 0) throw new Error(`the page's ${game} run failed (exit ${run.code}): ${run.stderr}`);
  if (run.report.scores.length !== 1) throw new Error(`the page's ${game} run ended ${run.report.scores.length} games`);
  return { text: run.kept, packed: gzipSync(run.kept), score: run.report.scores[0], seed: String(seed) };
}

/** Replays `text` in the page's module; {code, stderr, report}. */
export function replayInPage(site, text, options = {}) {
  return runPage(site, (dir) => {
    const file = path.join(dir, 'recording.ilog');
    writeFileSync(file, text, 'latin1');
    return ['--replay', file];
  }, options);
}
