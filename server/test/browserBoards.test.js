// Browser games on the boards: recordings the page's own WebAssembly module made (played by its
// built-in player in Node, as the page plays it) are replayed by a verifier holding that page
// build, ranked, refused when changed, and kept unverified for a page build it does not hold.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { BoardClient } from '../testkit/BoardClient.js';
import { Cluster } from '../testkit/cluster.js';
import { pageBuild, recordPageGame } from '../testkit/pageBuild.js';
import { changeFrame } from '../testkit/recordings.js';
import { startVerifier } from '../testkit/verifiers.js';

const KEY = randomBytes(32).toString('hex');
const page = pageBuild();

describe('browser games on the boards', { skip: page.missing }, () => {
  let cluster;
  let verifier;
  let url;
  const games = {};

  before(async () => {
    games.stack = recordPageGame(page.site, 'stack', 7);
    cluster = await Cluster.start({ processes: 1, env: { ST_BOARD_KEY: KEY } });
    url = cluster.url(0);
    verifier = await startVerifier(cluster.redisUrl, { builds: [`browser:${page.version}=${page.site}`], workers: 2 });
  });
  after(async () => {
    await verifier?.stop();
    await cluster?.stop();
  });

  const submit = (player, game, changes = {}) => {
    const { packed, score, seed } = games[game];
    return player.submit({ game, score, seed, version: page.version, platform: 'browser', packed, ...changes });
  };

  test('a stack game recorded by the page is replayed by its module and ranked', async () => {
    const ann = await BoardClient.register(url, 'Ann');
    const sent = await submit(ann, 'stack');
    assert.equal(sent.status, 202, JSON.stringify(sent.body));
    const settled = await ann.settled(sent.body.id);
    assert.deepEqual([settled.status, settled.reason, settled.score, settled.rank], ['ranked', '', games.stack.score, 1]);
    assert.ok(games.stack.score > 0, 'the built-in player scored');
    assert.deepEqual((await ann.board('stack')).body.me, { rank: 1, score: games.stack.score });
    const log = verifier.logs().find((l) => l.submission === sent.body.id);
    assert.equal(log?.status, 'ranked');
  });

  test('a changed browser recording or a false score is refused with its reason', async () => {
    const eve = await BoardClient.register(url, 'Eve');
    // One tap of the stack game left out: its pieces end elsewhere than recorded.
    const untapped = changeFrame(games.stack.text, / down /, (line) => line.split(' ').slice(0, 4).join(' '));
    for (const [changes, reason] of [
      [{ packed: gzipSync(untapped) }, 'replay-differs'],
      [{ score: games.stack.score + 1 }, 'different-score'],
    ]) {
      const sent = await submit(eve, 'stack', changes);
      assert.equal(sent.status, 202, JSON.stringify(sent.body));
      const settled = await eve.settled(sent.body.id);
      assert.deepEqual([settled.status, settled.reason], ['refused', reason], settled.detail);
    }
  });

  test('a page build the server does not hold is kept unverified, and a desktop build is not a page build', async () => {
    const dev = await BoardClient.register(url, 'Dev');
    for (const [changes, detail] of [
      [{ version: '9.9.9-mine' }, /no browser build 9\.9\.9-mine/],
      [{ platform: 'desktop' }, new RegExp(`no desktop build ${page.version.replaceAll('.', '\\.')}`)],
    ]) {
      const sent = await submit(dev, 'stack', changes);
      assert.equal(sent.status, 202);
      const settled = await dev.settled(sent.body.id);
      assert.deepEqual([settled.status, settled.reason], ['unverified', 'unknown-build']);
      assert.match(settled.detail, detail);
    }
    assert.deepEqual((await dev.board('stack')).body.me, null);
  });
});
