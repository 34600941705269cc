// Two scripted players on the engine's own client play whole games through two server processes
// that share one Redis.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Cluster } from '../testkit/cluster.js';
import { playGame, seated } from '../testkit/games.js';
import { Player } from '../testkit/Player.js';

describe('games through two processes', () => {
  let cluster;
  before(async () => {
    cluster = await Cluster.start({ processes: 2 });
  });
  after(() => cluster?.stop());

  test('a quick match across processes, played to the fall, then a rematch', async () => {
    const a = await Player.quickMatch(cluster.url(0));
    const b = await Player.quickMatch(cluster.url(1));
    try {
      assert.equal(a.room.roomId, b.room.roomId, 'the second player found the first one\'s room from the other process');
      const seats = await seated(a, b);
      const start = await a.waitFor('match', (m) => m.phase === 'playing');
      assert.deepEqual([start.turnNumber, start.seats, start.score, start.clockRunning], [1, ['present', 'present'], [0, 0], true]);
      assert.ok(start.clockMs > 59_000 && start.clockMs <= 60_000, `clock ${start.clockMs}`);

      const end = await playGame(seats, { turns: 5 });
      // Turns alternate from the first side; the fifth is the first side's again, it had taken a
      // stick when the tower fell, so it loses; each side scored its two sticks put on top.
      assert.deepEqual(
        [end.phase, end.reason, end.winner, end.turnNumber, end.score],
        ['over', 'fell', 1 - start.first, 5, [2, 2]],
      );
      assert.deepEqual(end.wins, start.first === 0 ? [0, 1] : [1, 0]);

      seats[0].send('rematch');
      await seats[1].waitFor('match', (m) => m.rematch[0] === true);
      seats[1].send('rematch');
      const again = await seats[0].waitFor('match', (m) => m.game === 2 && m.phase === 'playing');
      assert.deepEqual([again.score, again.wins, again.turnNumber], [[0, 0], end.wins, 1]);
      assert.notEqual(again.seed, start.seed);
      const second = await playGame(seats, { turns: 2, game: 2 });
      assert.equal(second.winner, again.first, 'the tower fell on the second side\'s turn');
    } finally {
      await Promise.allSettled([a.leave(), b.leave()]);
    }
  });

  test('a private room is found by its code only, and played to the end', async () => {
    const host = await Player.createPrivate(cluster.url(1));
    const stranger = await Player.quickMatch(cluster.url(0));
    let friend;
    try {
      const hello = await host.waitFor('hello');
      assert.match(hello.code, /^[ABCDEFGHJKMNPRSTVWXYZ]{6}$/);
      assert.equal(host.room.roomId, hello.code);
      assert.notEqual(stranger.room.roomId, hello.code, 'a quick match never lands in a private room');

      await assert.rejects(Player.joinCode(cluster.url(0), 'ZZZZZZ' === hello.code ? 'YYYYYY' : 'ZZZZZZ'), /not found/);
      friend = await Player.joinCode(cluster.url(0), hello.code);
      assert.equal((await friend.waitFor('hello')).code, hello.code);
      const end = await playGame(await seated(host, friend), { turns: 3 });
      assert.equal(end.reason, 'fell');
      await assert.rejects(Player.joinCode(cluster.url(1), hello.code), /locked|not found/, 'a third player is not let in');
    } finally {
      await Promise.allSettled([host.leave(), stranger.leave(), friend?.leave()]);
    }
  });
});
