// A browser recording replays alike wherever a verifier runs the page's module: the same game
// played by the page's built-in player is replayed in Node as it is, with the C library's FMA and
// AVX2 paths off, and on one processor with V8's own threads off and only its baseline compiler,
// and each replay ends with every stick where the recording left it, the same score and figures;
// and a page replay past its time limit is killed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { replayRecording } from '../src/boards/ReplayRun.js';
import { pageBuild, recordPageGame, replayInPage } from '../testkit/pageBuild.js';

const page = pageBuild();
const WAYS = [
  ['as it is', {}],
  ['without FMA and AVX2', { env: { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-AVX2,-FMA' } }],
  ['on one processor, single-threaded, baseline code only', { prefix: ['taskset', '-c', '0'], nodeFlags: ['--single-threaded', '--liftoff-only'] }],
];
// What a replay ends with, less its own timings.
const outcome = ({ scores, frames, game_seconds, games_over, gems, sticks_live, sticks_fallen, tower_max_drift, analytics }) => ({
  scores, frames, game_seconds, games_over, gems, sticks_live, sticks_fallen, tower_max_drift, analytics,
});

test('a browser recording replays to the same end on other code paths and one processor', { skip: page.missing }, () => {
  for (const [game, seed] of [['stack', 7], ['solo', 3]]) {
    const recorded = recordPageGame(page.site, game, seed);
    const ends = WAYS.map(([way, options]) => {
      const run = replayInPage(page.site, recorded.text, options);
      assert.equal(run.code, 0, `${game} ${way}: ${run.stderr}`);
      assert.deepEqual(run.report.scores, [recorded.score], `${game} ${way}`);
      return outcome(run.report);
    });
    for (let i = 1; i < ends.length; i++) assert.deepEqual(ends[i], ends[0], `${game}: ${WAYS[i][0]} against ${WAYS[0][0]}`);
  }
});

test('a page replay still running at its time limit is killed, as a native one is', { skip: page.missing }, async () => {
  const { text } = recordPageGame(page.site, 'stack', 7);
  const run = await replayRecording({ site: page.site }, text, { timeoutMs: 50 });
  assert.deepEqual([run.timedOut, run.signal, run.report], [true, 'SIGKILL', null]);
  const whole = await replayRecording({ site: page.site }, text, { timeoutMs: 60_000 });
  assert.deepEqual([whole.timedOut, whole.code, whole.report?.games_over], [false, 0, 1]);
});
