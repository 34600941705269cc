// Hostile clients against one process, while a game between two honest players runs in the same
// process: every bad message is refused, the offender is dropped where it should be, and the
// honest game plays on to its end.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { hashPoses } from '../src/ClientMessages.js';
import { Cluster, eventually, sleep } from '../testkit/cluster.js';
import { playGame, seated } from '../testkit/games.js';
import { Player } from '../testkit/Player.js';
import { matchmake, RawClient, roomFrame } from '../testkit/RawClient.js';
import { towerPoses } from '../testkit/tower.js';

const ALLOWED_ORIGIN = 'http://127.0.0.1:8080';

describe('hostile clients', () => {
  let cluster;
  let url;
  let honest;
  before(async () => {
    cluster = await Cluster.start({ processes: 1, env: { ST_ORIGINS: ALLOWED_ORIGIN } });
    url = cluster.url(0);
    const a = await Player.quickMatch(url);
    const b = await Player.quickMatch(url);
    honest = await seated(a, b);
  });
  after(async () => {
    await Promise.allSettled((honest ?? []).map((p) => p.leave()));
    await cluster?.stop();
  });

  // A private room of a raw client and an honest one, the game begun; `rawPlays` says whether
  // the raw client should be the side to play (it plays one turn first if need be).
  async function hostileGame({ rawPlays }) {
    const { body } = await matchmake(url, 'create', 'classic', { private: true });
    const raw = await RawClient.connect(body).joined;
    const friend = await Player.joinCode(url, body.room.roomId);
    const hello = await raw.waitFor('hello');
    const match = await raw.waitFor('match', (m) => m.phase === 'playing');
    if ((match.turn === hello.seat) !== rawPlays) {
      const since = friend.mark();
      const mover = match.turn === hello.seat ? raw : friend;
      if (mover === friend) friend.playTurn({ stick: 4 });
      else {
        const poses = towerPoses(48);
        raw.send('take', { stick: 4 });
        raw.send('turn', { stick: 4, poses, hash: hashPoses(poses), fell: false });
      }
      await friend.waitFor('match', (m) => m.turnNumber === 2, { since });
    }
    return { raw, friend, seat: hello.seat };
  }

  const refusedCodes = (raw) => raw.all('refused').map((r) => r.code);

  test('single bad messages are refused and counted, and the sender stays', async () => {
    const { raw, friend } = await hostileGame({ rawPlays: false });
    const since = friend.mark();
    const poses = towerPoses(48);
    raw.send('move', { stick: 4, pose: poses.slice(0, 7) }); // out of turn
    raw.send('take', { stick: 5 }); // out of turn
    raw.send('take', { stick: -1 });
    raw.send('take', { stick: 1e9 });
    raw.send('move', { stick: 4, pose: [NaN, NaN, NaN, 0, 0, 0, 1] });
    raw.send('turn', { stick: 4, poses: poses.map(() => NaN), hash: 0, fell: false });
    raw.send('chat', { text: 'hello' });
    raw.sendRaw(roomFrame('take', { stick: 2, pad: 'x'.repeat(5000) })); // over 4 KiB
    raw.sendRaw(Buffer.from([0xde, 0xad, 0xbe, 0xef]));
    await eventually(() => raw.all('refused').length === 9, { what: 'nine refusals' });
    assert.deepEqual(refusedCodes(raw), [
      'not-your-turn',
      'not-your-turn',
      'bad-stick',
      'bad-stick',
      'not-finite',
      'not-finite',
      'unknown-type',
      'too-large',
      'unknown-frame',
    ]);
    assert.equal(raw.ws.readyState, raw.ws.OPEN);
    const relayed = friend.inbox.slice(since).filter((m) => m.type === 'move' || m.type === 'take');
    assert.deepEqual(relayed, [], 'nothing refused was relayed');
    const health = await cluster.health(0);
    assert.ok(health.refused['not-your-turn'] >= 2 && health.refused['bad-stick'] >= 2, JSON.stringify(health.refused));
    await Promise.allSettled([raw.close(), friend.leave()]);
  });

  test('a client that keeps sending garbage is dropped, and its opponent wins', async () => {
    const { raw, friend, seat } = await hostileGame({ rawPlays: true });
    let seed = 99;
    for (let i = 0; i < 30; i++) {
      const bytes = Buffer.alloc(2 + (i % 17), 0).map(() => (seed = (seed * 73 + 41) % 251));
      raw.sendRaw(bytes);
    }
    const closed = await raw.closed;
    assert.equal(closed.code, 4002);
    assert.equal(refusedCodes(raw).length, 20, 'dropped at the twentieth refusal within 10 s');
    const end = await friend.waitFor('match', (m) => m.phase === 'over');
    assert.deepEqual([end.winner, end.reason], [1 - seat, 'left'], 'a dropped offender cannot come back');
    await friend.leave();
  });

  test('a 1 MiB frame closes the connection at once', async () => {
    const { raw, friend } = await hostileGame({ rawPlays: true });
    raw.sendRaw(Buffer.concat([roomFrame('take'), Buffer.alloc(1 << 20, 0x41)]));
    const closed = await raw.closed;
    assert.equal(closed.code, 1009, `closed with ${closed.code} ${closed.reason}`);
    await friend.waitFor('waiting');
    await friend.leave();
  });

  test('1,000 messages a second: the flood is cut off and the flooder dropped within a second', async () => {
    const { raw, friend } = await hostileGame({ rawPlays: true });
    raw.send('take', { stick: 7 });
    const pose = towerPoses(48).slice(21, 28);
    const start = Date.now();
    let sent = 0;
    while (raw.ws.readyState === raw.ws.OPEN && sent < 1000) {
      for (let i = 0; i < 10; i++) raw.send('move', { stick: 7, pose, seq: sent++ });
      await sleep(10);
    }
    const closed = await raw.closed;
    const elapsed = Date.now() - start;
    assert.equal(closed.code, 4002);
    assert.ok(elapsed < 1000, `dropped after ${elapsed} ms`);
    // A full bucket of 60, plus 60 a second refilled while the flood lasted, and nothing more.
    const relayed = friend.all('move').length;
    assert.ok(relayed > 0 && relayed <= 60 + Math.ceil((60 * elapsed) / 1000), `${relayed} moves relayed in ${elapsed} ms`);
    assert.ok(sent > relayed + 20, `${sent} sent`);
    await friend.leave();
  });

  test('a forged reconnection token takes no seat', async () => {
    const { raw, friend } = await hostileGame({ rawPlays: true });
    raw.ws.terminate(); // dropped: its seat is held for it
    await friend.waitFor('waiting');
    const forged = await matchmake(url, 'reconnect', raw.roomId, { reconnectionToken: 'AAAAAAAAA' });
    assert.match(forged.body.error, /reconnection token invalid or expired/);
    assert.equal(forged.body.code, 4214);
    const noToken = await matchmake(url, 'reconnect', raw.roomId, {});
    assert.equal(noToken.body.code, 4213);
    // Straight to the socket with a made-up session and token: refused before joining.
    const intruder = RawClient.connect(
      { room: { publicAddress: cluster.address(0), processId: 'x', roomId: raw.roomId }, sessionId: 'nobody' },
      { reconnectionToken: 'forged' },
    );
    await assert.rejects(intruder.joined, /closed before joining: 4002/);
    // The real token still brings the player back.
    const back = await matchmake(url, 'reconnect', raw.roomId, { reconnectionToken: raw.reconnectionToken });
    const rejoined = await RawClient.connect(back.body, { reconnectionToken: raw.reconnectionToken }).joined;
    assert.equal((await rejoined.waitFor('match', (m) => m.seats.every((s) => s === 'present'))).phase, 'playing');
    await Promise.allSettled([rejoined.close(), friend.leave()]);
  });

  test('pages from other origins are turned away; programs without an Origin are not', async () => {
    const bad = await matchmake(url, 'joinOrCreate', 'classic', {}, { Origin: 'http://evil.test' });
    assert.equal(bad.body.code, 4403);
    const { body } = await matchmake(url, 'create', 'classic', { private: true }, { Origin: ALLOWED_ORIGIN });
    const refused = RawClient.connect(body, { headers: { Origin: 'http://evil.test' } });
    await assert.rejects(refused.opened, /Unexpected server response: 401/);
    const page = await RawClient.connect(body, { headers: { Origin: ALLOWED_ORIGIN } }).joined;
    await page.close();
  });

  test('matchmaking bodies are small JSON: a large one is refused, a broken one answered', async () => {
    const large = await fetch(`${url}/matchmake/joinOrCreate/classic`, { method: 'POST', body: 'x'.repeat(100_000) });
    assert.equal(large.status, 413);
    const res = await fetch(`${url}/matchmake/create/classic`, { method: 'POST', body: '{"private": "yes"' });
    assert.match((await res.json()).error, /JSON|private/);
    const wrongType = await matchmake(url, 'create', 'classic', { private: 'yes' });
    assert.match(wrongType.body.error, /"private" must be true or false/);
  });

  test('after all that, the honest game in the same process plays on to its end', async () => {
    const end = await playGame(honest, { turns: 4 });
    // Turns 1 and 3 were the first side's, 2 and 4 the other's, which took a stick and fell.
    const expectedScore = end.first === 0 ? [2, 1] : [1, 2];
    assert.deepEqual([end.phase, end.reason, end.winner, end.score], ['over', 'fell', end.first, expectedScore]);
    const health = await cluster.health(0);
    assert.equal(health.status, 'ok');
    assert.ok(health.dropped >= 2, `dropped ${health.dropped}`);
  });
});
