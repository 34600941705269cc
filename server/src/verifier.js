// A verifier process: takes submissions off the shared queue and replays each with the build that
// recorded it, up to --workers at once, settling it and putting a verified score on the boards.
// Any number of these may run, on any machine that reaches the Redis. SIGTERM or SIGINT lets the
// replays under way finish, then exits.
import { setTimeout as sleep } from 'node:timers/promises';
import { Worker } from 'bullmq';
import { Redis } from 'ioredis';
import { Boards } from './boards/Boards.js';
import { BuildCatalog } from './boards/BuildCatalog.js';
import { SubmissionStore } from './boards/SubmissionStore.js';
import { readVerifierSettings, VERIFIER_USAGE } from './boards/VerifierSettings.js';
import { verify } from './boards/Verification.js';
import { QUEUE_NAME, QUEUE_PREFIX } from './boards/VerifyQueue.js';
import { log, setLogFields } from './log.js';
import { redisOptions } from './redisOptions.js';

let settings;
let catalog;
try {
  settings = readVerifierSettings(process.argv.slice(2), process.env);
  catalog = new BuildCatalog(settings.builds);
  catalog.checkVersions();
  redisOptions(settings.redis);
} catch (error) {
  // A bad flag, a build that cannot run or a URL that is not Redis's: say so before starting.
  process.stderr.write(`${error.message}\n${VERIFIER_USAGE}\n`);
  process.exit(2);
}
setLogFields({ verifier: process.pid });

const redis = new Redis(redisOptions(settings.redis));
let redisWasReady = true; // said once per change, not per retry
redis.on('error', () => {});
redis.on('ready', () => {
  if (!redisWasReady) log.info('redis reachable', { redis: settings.redis });
  redisWasReady = true;
});
redis.on('close', () => {
  if (redisWasReady) log.warn('redis unreachable: verifying paused', { redis: settings.redis });
  redisWasReady = false;
});
const submissions = new SubmissionStore(redis);
const boards = new Boards(redis);
const timeoutMs = settings.replaySeconds * 1000;

async function settle(id, submission, outcome, startedAt) {
  if (outcome.status === 'ranked' && !(await boards.claimGame(outcome.game, id))) {
    outcome = { status: 'refused', reason: 'already-ranked', detail: 'this very game was ranked already, for another submission' };
  }
  if (outcome.status === 'ranked') {
    await boards.enter(submission.game, submission.player, submission.score, new Date(submission.submittedAt));
    const place = await boards.rankOf(submission.game, 'all', submission.player);
    outcome = { ...outcome, rank: place?.rank ?? 0 };
  }
  const { score: _, game: __, ...fields } = outcome;
  await submissions.settle(id, fields);
  log.info('submission settled', {
    submission: id,
    game: submission.game,
    score: submission.score,
    status: outcome.status,
    reason: outcome.reason,
    replayMs: Date.now() - startedAt,
  });
}

const worker = new Worker(
  QUEUE_NAME,
  async (job) => {
    const id = job.data.submission;
    const submission = await submissions.get(id);
    if (!submission || !['queued', 'verifying'].includes(submission.status)) return 'settled already';
    const startedAt = Date.now();
    await submissions.markVerifying(id);
    let outcome;
    try {
      outcome = await verify(submission, await submissions.recording(id), { catalog, timeoutMs });
    } catch (error) {
      // A fault of the verifier's own: the job is tried again, and refused only when that fails too.
      if (job.attemptsMade + 1 < (job.opts.attempts ?? 1)) throw error;
      outcome = { status: 'refused', reason: 'not-replayed', detail: String(error.message ?? error) };
      log.error('replay failed', { submission: id, error: outcome.detail });
    }
    await settle(id, submission, outcome, startedAt);
    return outcome.status;
  },
  {
    connection: redisOptions(settings.redis),
    prefix: QUEUE_PREFIX,
    concurrency: settings.workers,
    // A running replay's hold on its job is renewed at half this; a verifier that died loses it.
    lockDuration: settings.stallSeconds * 1000,
    stalledInterval: settings.stallSeconds * 1000,
  },
);
worker.on('error', (error) => {
  if (redis.status === 'ready') log.warn('queue error', { error: String(error?.message ?? error) });
});

let stopping = false;
for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, async () => {
    if (stopping) return;
    stopping = true;
    log.info('stopping: replays under way finish');
    // Without Redis the replays under way cannot be settled, and closing would wait for it.
    const graceMs = redis.status === 'ready' ? timeoutMs + 5000 : 5000;
    const closed = await Promise.race([worker.close().then(() => true), sleep(graceMs).then(() => false)]);
    redis.disconnect();
    log.info(closed ? 'stopped' : 'stopped without settling the replays under way');
    process.exit(closed ? 0 : 1);
  });
}
await worker.waitUntilReady();
log.info('verifying', { redis: settings.redis, workers: settings.workers, builds: catalog.versions, replaySeconds: settings.replaySeconds });
