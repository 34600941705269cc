// The verifiers' benchmark, run by hand: how many replays a second one worker does for each game,
// and how long submissions wait in the queue at a given rate with a given number of workers. It
// records a game of each kind with the built-in player, starts a Redis, a server process and one
// verifier on loopback (and stops them), submits, and reads when each submission was taken.
//   node bench/verify.js [--replays 5] [--rate 10] [--seconds 20] [--workers 4] [--games stack,infinite,solo]
//                        [--seed 7] [--drain-seconds 30]
// Prints one JSON line: per game, replays a second of one worker (replayed one after another,
// outside the queue; `perWorkerBrowser` the same for the page build's module in Node, when there
// is a page build: $ST_WEB_BUILD/site or build/web/site) and, through the queue at the rate, the wait (submitted until a worker took
// it) p50/p99/max, how many were settled, and the backlog left when submitting stopped.
import { randomBytes } from 'node:crypto';
import { replayRecording } from '../src/boards/ReplayRun.js';
import { SETTLED } from '../src/boards/SubmissionStore.js';
import { BoardClient } from '../testkit/BoardClient.js';
import { Cluster, sleep } from '../testkit/cluster.js';
import { gameBuild } from '../testkit/gameBuild.js';
import { pageBuild, recordPageGame } from '../testkit/pageBuild.js';
import { recordGame } from '../testkit/recordings.js';
import { startVerifier } from '../testkit/verifiers.js';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs), []),
);
const REPLAYS = Number(args.replays ?? 5);
const RATE = Number(args.rate ?? 10);
const SECONDS = Number(args.seconds ?? 20);
const WORKERS = Number(args.workers ?? 4);
const GAMES = (args.games ?? 'stack,infinite,solo').split(',');
const SEED = Number(args.seed ?? 7);
// After submitting stops, the backlog is drained at most this long before it is counted.
const DRAIN_MS = Number(args['drain-seconds'] ?? 30) * 1000;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
};
const round = (v, digits = 2) => Number(v.toFixed(digits));

const build = gameBuild();
const recordings = Object.fromEntries(GAMES.map((game) => [game, recordGame(build.binary, game, SEED)]));

// One worker, one replay after another, as a verifier runs them.
async function timeReplays(replayBuild, text, game) {
  const started = process.hrtime.bigint();
  for (let i = 0; i < REPLAYS; i++) {
    const run = await replayRecording(replayBuild, text, { timeoutMs: 600_000 });
    if (run.code !== 0) throw new Error(`the ${game} replay failed: ${run.stderr}`);
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { replaysPerSecond: round(REPLAYS / seconds), secondsPerReplay: round(seconds / REPLAYS, 3) };
}
const perWorker = {};
for (const game of GAMES) perWorker[game] = await timeReplays(build.binary, recordings[game].text, game);
const page = pageBuild();
const perWorkerBrowser = {};
for (const game of page.missing ? [] : GAMES) {
  const recorded = recordPageGame(page.site, game, SEED);
  // gzipBytes: the recording gzipped by Node's zlib at its default level (the page packs at the best).
  perWorkerBrowser[game] = { ...(await timeReplays({ site: page.site }, recorded.text, game)), gzipBytes: recorded.packed.length };
}

async function dropQueue(url) {
  const { Redis } = await import('ioredis');
  const redis = new Redis(url);
  const keys = await redis.keys('st:queue:*');
  if (keys.length) await redis.del(...keys);
  redis.disconnect();
}

/** Submits `game` at RATE a second for SECONDS with WORKERS replaying, then reads the waits. */
async function throughQueue(cluster, player, game) {
  const verifier = await startVerifier(cluster.redisUrl, { builds: [`${build.version}=${build.binary}`], workers: WORKERS });
  try {
    const { packed, score, seed } = recordings[game];
    const ids = [];
    const start = Date.now();
    for (let i = 0; i < RATE * SECONDS; i++) {
      await sleep(Math.max(0, start + (i * 1000) / RATE - Date.now()));
      const sent = await player.submit({ game, score, seed, version: build.version, packed });
      if (sent.status !== 202) throw new Error(`submission refused: ${JSON.stringify(sent.body)}`);
      ids.push(sent.body.id);
    }
    const submittedFor = (Date.now() - start) / 1000;
    const drainEnd = Date.now() + DRAIN_MS;
    let shown;
    for (;;) {
      shown = await Promise.all(ids.map(async (id) => (await player.submission(id)).body));
      if (shown.every((s) => SETTLED.includes(s.status)) || Date.now() > drainEnd) break;
      await sleep(250);
    }
    const taken = shown.filter((s) => s.verifyingAt);
    const waits = taken.map((s) => (Date.parse(s.verifyingAt) - Date.parse(s.submittedAt)) / 1000);
    return {
      submitted: ids.length,
      submittedPerSecond: round(ids.length / submittedFor),
      // One recording submitted over and over: the first is ranked, the rest refused as the same game.
      settled: shown.filter((s) => SETTLED.includes(s.status)).length,
      notTakenAfterDrain: ids.length - taken.length,
      waitSeconds: { p50: round(percentile(waits, 50), 3), p99: round(percentile(waits, 99), 3), max: round(Math.max(...waits), 3) },
    };
  } finally {
    await verifier.stop();
    await dropQueue(cluster.redisUrl); // what is left would hold up the next game's figures
  }
}

const cluster = await Cluster.start({ processes: 1, env: { ST_BOARD_KEY: randomBytes(32).toString('hex'), ST_SUBMISSIONS_PER_HOUR: '100000' } });
const queued = {};
try {
  const player = await BoardClient.register(cluster.url(0), 'Bench');
  for (const game of GAMES) queued[game] = await throughQueue(cluster, player, game);
} finally {
  await cluster.stop();
}

console.log(JSON.stringify({ build: build.version, workers: WORKERS, rate: RATE, seconds: SECONDS, perWorker, perWorkerBrowser, queued }));
