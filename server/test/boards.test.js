// The boards end to end: two server processes and a verifier on one Redis, real recordings
// of the built-in player's games submitted, replayed by the game binary and ranked, or refused
// with their reason, or kept unverified; the limits on size, rate and tokens.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { Redis } from 'ioredis';
import { Boards } from '../src/boards/Boards.js';
import { BoardClient } from '../testkit/BoardClient.js';
import { Cluster, freePort } from '../testkit/cluster.js';
import { gameBuild } from '../testkit/gameBuild.js';
import { changeFrame, recordGame } from '../testkit/recordings.js';
import { startVerifier } from '../testkit/verifiers.js';

const KEY = randomBytes(32).toString('hex');
const SERVER_MAIN = fileURLToPath(new URL('../src/main.js', import.meta.url));
const SEEDS = { stack: 7, infinite: 7, solo: 3 };
const recorded = {};
/** The built-in player's game of `game`, recorded once for the whole file. */
const recording = (game) => (recorded[game] ??= recordGame(gameBuild().binary, game, SEEDS[game]));

/**
 * POSTs `bytes` bytes of zeros in 1 MiB chunks, with their length declared or chunked, and stops
 * sending once the server answers or closes. Resolves {status, code, sent}; status is null when
 * the server closed before its answer could be read.
 */
function postLarge(url, token, bytes, { declared }) {
  return new Promise((resolve) => {
    const req = http.request(`${url}/submissions?game=stack&score=1&seed=7&version=1.0.0&platform=desktop`, {
      method: 'POST',
      headers: {
        Authorization: `Bearer ${token}`,
        'Content-Type': 'application/gzip',
        ...(declared ? { 'Content-Length': String(bytes) } : { 'Transfer-Encoding': 'chunked' }),
      },
    });
    let sent = 0;
    let done = false;
    const finish = (status, code) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      req.destroy();
      resolve({ status, code, sent });
    };
    req.on('response', (res) => {
      let text = '';
      res.on('data', (c) => (text += c));
      res.on('end', () => finish(res.statusCode, JSON.parse(text).code));
      res.on('error', () => finish(res.statusCode, null));
    });
    req.on('error', () => finish(null, null));
    const timer = setTimeout(() => finish('no answer in 20 s', null), 20_000);
    req.flushHeaders();
    const chunk = Buffer.alloc(1024 * 1024);
    const pump = () => {
      while (!done && sent < bytes) {
        sent += chunk.length;
        if (!req.write(chunk)) return req.once('drain', pump);
      }
      if (!done) req.end();
    };
    // A declared length is refused from the headers alone: give the answer time to come first.
    setTimeout(pump, declared ? 500 : 0);
  });
}

describe('boards', () => {
  let cluster;
  let verifier;
  let build;
  let url;
  let redis;
  const games = {};

  before(async () => {
    build = gameBuild();
    for (const game of Object.keys(SEEDS)) games[game] = recording(game);
    cluster = await Cluster.start({ processes: 2, env: { ST_BOARD_KEY: KEY } });
    url = cluster.url(0);
    verifier = await startVerifier(cluster.redisUrl, { builds: [`${build.version}=${build.binary}`], workers: 3 });
    redis = new Redis(cluster.redisUrl);
  });
  after(async () => {
    redis?.disconnect();
    await verifier?.stop();
    await cluster?.stop();
  });

  const submit = (player, game, changes = {}) => {
    const { packed, score, seed } = games[game];
    return player.submit({ game, score, seed, version: build.version, packed, ...changes });
  };

  test('a whole game of each board, recorded by the built-in player, is replayed and ranked', async () => {
    const ann = await BoardClient.register(url, 'Ann');
    const bob = await BoardClient.register(url, 'Bob the 2nd');
    for (const game of ['stack', 'infinite', 'solo']) {
      const sent = await submit(ann, game);
      assert.equal(sent.status, 202, JSON.stringify(sent.body));
      const settled = await ann.settled(sent.body.id);
      assert.deepEqual([settled.status, settled.reason, settled.score, settled.rank], ['ranked', '', games[game].score, 1], game);
    }
    // Bob sends Ann's very game: it was ranked once, for her, and is not ranked again.
    const copy = await bob.settled((await submit(bob, 'stack')).body.id);
    assert.deepEqual([copy.status, copy.reason], ['refused', 'already-ranked']);
    const again = await ann.settled((await submit(ann, 'stack', { packed: gzipSync(games.stack.text, { level: 1 }) })).body.id);
    assert.equal(again.reason, 'already-ranked', 'packed otherwise, it is the same game');
    // An equal score reached later ranks below; the week's and the day's boards rank alike.
    await new Boards(redis).enter('stack', bob.id, games.stack.score, new Date(Date.now() + 1000));
    for (const period of ['all', 'week', 'day']) {
      const { status, body } = await bob.board('stack', period);
      assert.equal(status, 200);
      assert.deepEqual(body.entries, [
        { rank: 1, name: 'Ann', score: games.stack.score },
        { rank: 2, name: 'Bob the 2nd', score: games.stack.score, me: true },
      ], period);
      assert.deepEqual(body.me, { rank: 2, score: games.stack.score });
    }
    await new Boards(redis).enter('stack', bob.id, games.stack.score - 1, new Date(Date.now() + 2000));
    assert.equal((await bob.board('stack')).body.me.score, games.stack.score, 'a lower score leaves the best standing');
    const day = (await ann.board('solo', 'day')).body;
    assert.equal(day.board, new Date().toISOString().slice(0, 10));
    assert.deepEqual([day.entries.length, day.me], [1, { rank: 1, score: games.solo.score }]);
    assert.deepEqual((await new BoardClient(url).board('infinite')).body.me, null, 'no token, no rank of one\'s own');
    // The other process knows the player by the same token, and shows the same boards.
    const elsewhere = new BoardClient(cluster.url(1), { token: ann.token });
    assert.deepEqual((await elsewhere.board('solo')).body.me, { rank: 1, score: games.solo.score });
    assert.equal((await elsewhere.call('GET', '/players/me')).body.name, 'Ann');
  });

  test('an altered recording, a false score or a cut file is refused with its reason', async () => {
    const eve = await BoardClient.register(url, 'Eve');
    // One drag frame of the classic game moved 40 px: the sticks end elsewhere than recorded.
    const nudged = changeFrame(games.solo.text, / move /, (line) => line.replace(/ move (\S+)/, (_, x) => ` move ${Number(x) + 40}`));
    const cases = [
      { what: 'one input frame changed', game: 'solo', changes: { packed: gzipSync(nudged) }, reason: 'replay-differs' },
      { what: 'a score higher than played', game: 'infinite', changes: { score: games.infinite.score + 1 }, reason: 'different-score' },
      { what: 'a score lower than played', game: 'stack', changes: { score: games.stack.score - 1 }, reason: 'different-score' },
    ];
    const sent = [];
    for (const c of cases) sent.push({ c, res: await submit(eve, c.game, c.changes) });
    for (const { c, res } of sent) {
      assert.equal(res.status, 202, c.what);
      const settled = await eve.settled(res.body.id);
      assert.deepEqual([settled.status, settled.reason], ['refused', c.reason], `${c.what}: ${settled.detail}`);
    }
    const cut = await submit(eve, 'stack', { packed: games.stack.packed.subarray(0, games.stack.packed.length / 2) });
    assert.deepEqual([cut.status, cut.body.status, cut.body.reason], [422, 'refused', 'damaged']);
    const cutText = await submit(eve, 'stack', { packed: gzipSync(games.stack.text.slice(0, games.stack.text.length / 2)) });
    assert.deepEqual([cutText.status, cutText.body.reason], [422, 'damaged']);
    assert.match(cutText.body.detail, /cut short/);
    const otherGame = await submit(eve, 'stack', { packed: games.infinite.packed });
    assert.deepEqual([otherGame.status, otherGame.body.reason], [422, 'wrong-game']);
    assert.deepEqual((await eve.board('stack')).body.me, null, 'nothing of Eve\'s is ranked');
  });

  test('a 50 MiB body is refused without being read to its end', async () => {
    const mallory = await BoardClient.register(url, 'Mallory');
    const size = 50 * 1024 * 1024;
    const declared = await postLarge(url, mallory.token, size, { declared: true });
    assert.deepEqual([declared.status, declared.code, declared.sent], [413, 'too-large', 0], 'refused from its length, before any of it');
    // Without a length the server reads up to the limit, answers and closes: the rest is never sent.
    const chunked = await postLarge(url, mallory.token, size, { declared: false });
    assert.ok(chunked.status === 413 || chunked.status === null, `status ${chunked.status}`);
    assert.ok(chunked.sent < size, `the server stopped the upload (${chunked.sent} bytes sent)`);
    const packed = Buffer.concat([games.stack.packed, randomBytes(2 * 1024 * 1024)]);
    const overLimit = await submit(mallory, 'stack', { packed });
    assert.deepEqual([overLimit.status, overLimit.body.code], [413, 'too-large']);
    assert.equal((await cluster.health(0)).status, 'ok');
  });

  test('a recording from a build the server does not hold is kept unverified, unranked', async () => {
    const dev = await BoardClient.register(url, 'Dev');
    for (const [version, platform, detail] of [
      ['9.9.9-mine', 'desktop', /no desktop build 9\.9\.9-mine/],
      [build.version, 'browser', /browser/],
    ]) {
      const sent = await submit(dev, 'stack', { version, platform });
      assert.equal(sent.status, 202);
      const settled = await dev.settled(sent.body.id);
      assert.deepEqual([settled.status, settled.reason], ['unverified', 'unknown-build']);
      assert.match(settled.detail, detail);
    }
    assert.deepEqual((await dev.board('stack')).body.me, null);
  });

  test('a flood of submissions is refused past ten an hour', async () => {
    const flood = await BoardClient.register(url, 'Flood');
    const statuses = [];
    for (let i = 0; i < 13; i++) statuses.push((await submit(flood, 'stack', { version: 'flood' })).status);
    assert.deepEqual(statuses, [...Array(10).fill(202), 429, 429, 429]);
    const other = await BoardClient.register(url, 'Calm');
    assert.equal((await submit(other, 'stack', { version: 'flood' })).status, 202, 'another player is not held back');
  });

  test('nobody submits or reads as someone else', async () => {
    const owner = await BoardClient.register(url, 'Owner');
    const mine = (await submit(owner, 'stack', { version: 'mine' })).body.id;
    const otherKey = randomBytes(32);
    const { createHmac } = await import('node:crypto');
    const forged = `${owner.id}.${createHmac('sha256', otherKey).update(`player:${owner.id}`).digest('base64url')}`;
    const [, signature] = owner.token.split('.');
    const tokens = {
      'signed with another key': forged,
      'another id under this signature': `${BoardClient.newId()}.${signature}`,
      'a signature cut short': owner.token.slice(0, -2),
      'no signature': owner.id,
      'empty': '',
    };
    for (const [what, token] of Object.entries(tokens)) {
      const as = new BoardClient(url, { token });
      const res = await as.submit({ game: 'stack', score: 1, seed: 7, version: 'x', packed: games.stack.packed });
      assert.deepEqual([res.status, res.body.code], [401, 'bad-token'], what);
      assert.equal((await as.submission(mine)).status, 401, what);
    }
    // The owner's id cannot be registered again to get a token for it.
    const again = await new BoardClient(url).call('POST', '/players', { id: owner.id, name: 'Owner Again' });
    assert.deepEqual([again.status, again.body.code], [409, 'id-taken']);
    const stranger = await BoardClient.register(url, 'Stranger');
    assert.equal((await stranger.submission(mine)).status, 404, 'a submission is shown to its player only');
    assert.equal((await owner.call('GET', '/players/me')).body.name, 'Owner');
  });

  test('pages of allowed origins may call the boards; others are turned away', async () => {
    const allowed = 'http://127.0.0.1:8080';
    const preflight = await fetch(`${url}/submissions`, {
      method: 'OPTIONS',
      headers: { Origin: allowed, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization' },
    });
    assert.equal(preflight.status, 204);
    assert.equal(preflight.headers.get('access-control-allow-origin'), allowed);
    assert.match(preflight.headers.get('access-control-allow-headers'), /Authorization/);
    const page = await fetch(`${url}/boards/stack/all`, { headers: { Origin: allowed } });
    assert.deepEqual([page.status, page.headers.get('access-control-allow-origin')], [200, allowed]);
    const foreign = await fetch(`${url}/boards/stack/all`, { headers: { Origin: 'http://evil.test' } });
    assert.deepEqual([foreign.status, (await foreign.json()).code, foreign.headers.get('access-control-allow-origin')], [403, 'origin-refused', null]);
  });

  test('names: chosen once, from the safe set, none refused, none taken twice', async () => {
    const cases = [
      ['ab', 422, 'bad-name'],
      ['seventeen chars!!', 422, 'bad-name'],
      ['<script>', 422, 'bad-name'],
      [' Ann', 422, 'bad-name'],
      ['a  b', 422, 'bad-name'],
      ['St1ckT0wer', 422, 'refused-name'],
      ['ADM1N_x', 422, 'refused-name'],
      ['ann', 409, 'name-taken'],
      ['A.n-n', 409, 'name-taken'],
    ];
    for (const [name, status, code] of cases) {
      const res = await new BoardClient(url).call('POST', '/players', { id: BoardClient.newId(), name });
      assert.deepEqual([res.status, res.body.code], [status, code], name);
    }
    const bad = await new BoardClient(url).call('POST', '/players', { id: 'short', name: 'Fine Name' });
    assert.deepEqual([bad.status, bad.body.code], [400, 'bad-id']);
  });
});

describe('a replay that runs too long', () => {
  let cluster;
  let verifier;
  let solo;
  before(async () => {
    const { binary, version } = gameBuild();
    solo = recording('solo');
    cluster = await Cluster.start({ processes: 1, env: { ST_BOARD_KEY: KEY } });
    verifier = await startVerifier(cluster.redisUrl, { builds: [`${version}=${binary}`], workers: 1, replaySeconds: 1 });
  });
  after(async () => {
    await verifier?.stop();
    await cluster?.stop();
  });

  test('is killed at the verifier\'s limit and refused', async () => {
    const player = await BoardClient.register(cluster.url(0), 'Slow');
    const sent = await player.submit({ game: 'solo', score: solo.score, seed: solo.seed, version: gameBuild().version, packed: solo.packed });
    const settled = await player.settled(sent.body.id);
    assert.deepEqual([settled.status, settled.reason], ['refused', 'too-long']);
    assert.match(settled.detail, /over 1 s/);
  });
});

describe('the board key', () => {
  test('without one the boards are off and online play goes on; one that others may read stops the start', async () => {
    const cluster = await Cluster.start({ processes: 1 });
    try {
      assert.equal((await cluster.health(0)).boards, 'off');
      assert.equal((await fetch(`${cluster.url(0)}/boards/stack/all`)).status, 404);
      assert.ok(cluster.logs(0).some((l) => l.msg.startsWith('boards off')));
      const dir = mkdtempSync(path.join(tmpdir(), 'st-key-'));
      const keyFile = path.join(dir, 'board.key');
      writeFileSync(keyFile, KEY, { mode: 0o644 });
      const run = spawnSync(process.execPath, [SERVER_MAIN, '--port', String(await freePort()), '--redis', cluster.redisUrl, '--board-key-file', keyFile], { encoding: 'utf8', timeout: 10_000 });
      rmSync(dir, { recursive: true, force: true });
      assert.equal(run.status, 2);
      assert.match(run.stderr, /may be read by others \(mode 644\); make it 0600/);
      assert.doesNotMatch(run.stdout + run.stderr, new RegExp(KEY), 'the key is never written out');
    } finally {
      await cluster.stop();
    }
  });
});
