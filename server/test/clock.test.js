// The turn clock and coming back after a drop, with both made short through the settings.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Cluster } from '../testkit/cluster.js';
import { seated } from '../testkit/games.js';
import { Player } from '../testkit/Player.js';

const TURN_SECONDS = 1;
const RECONNECT_SECONDS = 2;

describe('turn clock and reconnection', () => {
  let cluster;
  before(async () => {
    cluster = await Cluster.start({
      processes: 1,
      env: { ST_TURN_SECONDS: String(TURN_SECONDS), ST_RECONNECT_SECONDS: String(RECONNECT_SECONDS) },
    });
  });
  after(() => cluster?.stop());

  async function game() {
    const seats = await seated(await Player.quickMatch(cluster.url(0)), await Player.quickMatch(cluster.url(0)));
    const match = await seats[0].waitFor('match', (m) => m.phase === 'playing');
    return { seats, match, leave: () => Promise.allSettled(seats.map((p) => p.leave())) };
  }

  test('a turn ended in time passes the clock on; a turn left to run out loses the game', async () => {
    const { seats, match, leave } = await game();
    const first = match.turn;
    await new Promise((resolve) => setTimeout(resolve, TURN_SECONDS * 600));
    seats[first].playTurn({ stick: 4 });
    const passed = await seats[0].waitFor('match', (m) => m.turnNumber === 2);
    assert.ok(passed.clockMs > TURN_SECONDS * 900, `the second side starts with a full clock (${passed.clockMs} ms)`);
    const since = performance.now();
    // The second side takes a stick and then dawdles: having acted does not save it.
    seats[1 - first].send('take', { stick: 7 });
    const end = await seats[first].waitFor('match', (m) => m.phase === 'over', { timeoutMs: 3000 });
    const waited = performance.now() - since;
    assert.deepEqual([end.reason, end.winner, end.score], ['clock', first, first === 0 ? [1, 0] : [0, 1]]);
    assert.ok(waited > TURN_SECONDS * 900 && waited < TURN_SECONDS * 1000 + 400, `ran out after ${Math.round(waited)} ms`);
    await leave();
  });

  test('a dropped player comes back with its token: the other waited, told the time left, with the clock held', async () => {
    const { seats, match, leave } = await game();
    const away = seats[match.turn];
    const stayed = seats[1 - match.turn];
    const since = stayed.mark();
    away.drop();
    const held = await stayed.waitFor('match', (m) => m.seats[match.turn] === 'away', { since });
    assert.equal(held.clockRunning, false, 'the clock waits for the side to play');
    const first = await stayed.waitFor('waiting', () => true, { since });
    const next = await stayed.waitFor('waiting', (w) => w.seconds < first.seconds, { since });
    assert.deepEqual([first.seat, first.seconds, next.seconds], [match.turn, RECONNECT_SECONDS, RECONNECT_SECONDS - 1]);

    const back = await Player.reconnect(cluster.url(0), away.token);
    const hello = await back.waitFor('hello');
    assert.equal(hello.seat, match.turn);
    const resumed = await stayed.waitFor('match', (m) => m.seats.every((s) => s === 'present'), { since });
    assert.equal(resumed.clockRunning, true);
    assert.ok(resumed.clockMs > TURN_SECONDS * 500, `the clock kept its time while away (${resumed.clockMs} ms)`);
    back.playTurn({ stick: 4 });
    assert.equal((await stayed.waitFor('match', (m) => m.turnNumber === 2, { since })).phase, 'playing');
    await Promise.allSettled([leave(), back.leave()]);
  });

  test('a player who leaves on purpose cannot come back, and loses', async () => {
    const { seats, match, leave } = await game();
    const token = seats[0].token;
    await seats[0].leave();
    const end = await seats[1].waitFor('match', (m) => m.phase === 'over');
    assert.deepEqual([end.reason, end.winner, end.seats], ['left', 1, ['gone', 'present']]);
    assert.equal(match.phase, 'playing');
    await assert.rejects(Player.reconnect(cluster.url(0), token), /disposed|expired/);
    await leave();
  });
});
