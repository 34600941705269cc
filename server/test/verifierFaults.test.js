// A verifier killed in the middle of a replay: the submission is not lost, another verifier
// takes it once the dead one's hold on it runs out (--stall-seconds), and it is ranked once.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { BoardClient } from '../testkit/BoardClient.js';
import { Cluster, eventually, sleep } from '../testkit/cluster.js';
import { gameBuild } from '../testkit/gameBuild.js';
import { recordGame } from '../testkit/recordings.js';
import { startVerifier } from '../testkit/verifiers.js';

const VERIFIER_MAIN = fileURLToPath(new URL('../src/verifier.js', import.meta.url));

let cluster;
let solo;
const verifiers = [];
before(async () => {
  solo = recordGame(gameBuild().binary, 'solo', 3);
  cluster = await Cluster.start({ processes: 1, env: { ST_BOARD_KEY: randomBytes(32).toString('hex') } });
});
after(async () => {
  await Promise.all(verifiers.map((v) => v.stop()));
  await cluster?.stop();
});

test('a submission whose verifier dies mid-replay is replayed by another and ranked', async () => {
  const { binary, version } = gameBuild();
  const builds = [`${version}=${binary}`];
  const first = await startVerifier(cluster.redisUrl, { builds, workers: 1, stallSeconds: 2 });
  verifiers.push(first);
  const player = await BoardClient.register(cluster.url(0), 'Survivor');
  const sent = await player.submit({ game: 'solo', score: solo.score, seed: solo.seed, version, packed: solo.packed });
  await eventually(async () => (await player.submission(sent.body.id)).body.status === 'verifying', { what: 'the replay to start' });
  first.kill();
  const second = await startVerifier(cluster.redisUrl, { builds, workers: 1, stallSeconds: 2 });
  verifiers.push(second);
  const settled = await player.settled(sent.body.id, 120_000);
  assert.deepEqual([settled.status, settled.rank], ['ranked', 1]);
  assert.equal(second.logs().filter((l) => l.msg === 'submission settled').length, 1, 'the second verifier settled it');
  assert.deepEqual((await player.board('solo')).body.me, { rank: 1, score: solo.score });
});

test('a verifier waits out a Redis outage, says so once each way, and verifies after it', async () => {
  const { binary, version } = gameBuild();
  const verifier = await startVerifier(cluster.redisUrl, { builds: [`${version}=${binary}`], workers: 1 });
  verifiers.push(verifier);
  await cluster.stopRedis();
  await eventually(() => verifier.logs().some((l) => l.msg.startsWith('redis unreachable')), { what: 'the outage to be noticed' });
  await sleep(2000);
  await cluster.startRedis();
  await eventually(() => verifier.logs().some((l) => l.msg === 'redis reachable'), { what: 'Redis to be found again' });
  const stack = recordGame(binary, 'stack', 7);
  await eventually(async () => (await cluster.health(0)).redis === 'ready', { what: 'the server to find Redis' });
  const player = await BoardClient.register(cluster.url(0), 'After Outage');
  const sent = await player.submit({ game: 'stack', score: stack.score, seed: stack.seed, version, packed: stack.packed });
  assert.equal((await player.settled(sent.body.id)).status, 'ranked');
  const said = verifier.logs().map((l) => l.msg);
  assert.deepEqual([said.filter((m) => m.startsWith('redis unreachable')).length, said.filter((m) => m === 'redis reachable').length], [1, 1]);
  assert.equal(said.filter((m) => m === 'queue error').length, 0, 'the outage is not logged retry by retry');
});

test('a build listed under another version than its own stops the verifier before it starts', () => {
  const { binary, version } = gameBuild();
  const run = spawnSync(process.execPath, [VERIFIER_MAIN, '--redis', cluster.redisUrl, '--build', `${version}.1=${binary}`], { encoding: 'utf8', timeout: 10_000 });
  assert.equal(run.status, 2);
  assert.match(run.stderr, new RegExp(`is version ${version.replaceAll('.', '\\.')}, not ${version.replaceAll('.', '\\.')}\\.1`));
});
