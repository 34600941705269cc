// A verifier killed in the middle of a replay: the submission is not lost, another verifier
// takes it once the dead one's hold on it runs out (--stall-seconds), and it is ranked once.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { BoardClient } from '../testkit/BoardClient.js';
import { Cluster, eventually } from '../testkit/cluster.js';
import { gameBuild } from '../testkit/gameBuild.js';
import { recordGame } from '../testkit/recordings.js';
import { startVerifier } from '../testkit/verifiers.js';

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
