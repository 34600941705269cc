// Faults: a server process killed under a running room, Redis stopped for ten seconds, and a
// client process killed in the middle of its turn.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { MatchmakingError } from '../src/MatchmakingGuard.js';
import { Cluster, eventually, sleep } from '../testkit/cluster.js';
import { playGame, seated } from '../testkit/games.js';
import { Player } from '../testkit/Player.js';
import { matchmake } from '../testkit/RawClient.js';

const RECONNECT_SECONDS = 3;
const MID_TURN_CLIENT = fileURLToPath(new URL('../testkit/midTurnClient.js', import.meta.url));

describe('faults', () => {
  let cluster;
  before(async () => {
    cluster = await Cluster.start({ processes: 2, env: { ST_RECONNECT_SECONDS: String(RECONNECT_SECONDS) } });
  });
  after(() => cluster?.stop());

  async function game(via = 0, secondVia = 1 - via) {
    const seats = await seated(await Player.quickMatch(cluster.url(via)), await Player.quickMatch(cluster.url(secondVia)));
    await seats[0].waitFor('match', (m) => m.phase === 'playing');
    return seats;
  }

  const hostOf = (player) => [0, 1].find((i) => cluster.address(i) === player.room.connection.transport.ws.url.split('/')[2]);

  test('the process holding a running room is killed: both players lose the connection within 5 s, and a new quick match lands on the other process', async () => {
    const seats = await game();
    const host = hostOf(seats[0]);
    const survivor = 1 - host;
    const killedAt = performance.now();
    await cluster.kill(host);
    try {
      const codes = await Promise.all(seats.map((p) => p.left));
      const noticed = performance.now() - killedAt;
      assert.ok(noticed < 5000, `told after ${Math.round(noticed)} ms`);
      assert.ok(codes.every((c) => c !== 4000), `closed as a lost connection, not a leave (${codes})`);

      const joinStart = performance.now();
      const next = await game(survivor, survivor);
      assert.ok(performance.now() - joinStart < 5000, 'matched in under 5 s despite the dead process in the listings');
      assert.deepEqual(next.map(hostOf), [survivor, survivor]);
      await Promise.allSettled(next.map((p) => p.leave()));
    } finally {
      await cluster.startServer(host);
    }
  });

  test('Redis stopped for 10 s: the running game goes on, matchmaking fails clearly, then works again', async () => {
    const seats = await game();
    const logged = [0, 1].map((i) => cluster.logs(i).length);
    await cluster.stopRedis();
    const down = performance.now();
    await eventually(async () => (await cluster.health(0)).redis === 'unreachable', { what: 'the outage to be seen' });
    for (const i of [0, 1]) {
      const asked = performance.now();
      const { body } = await matchmake(cluster.url(i), 'joinOrCreate', 'classic');
      assert.equal(body.code, MatchmakingError.UNAVAILABLE);
      assert.match(body.error, /matchmaking is unavailable: the shared store \(Redis\) cannot be reached/);
      assert.ok(performance.now() - asked < 1000, 'it fails at once rather than hanging');
    }
    // The game in progress never needed Redis: two turns during the outage.
    let match = seats[0].lastMatch();
    for (const stick of [4, 7]) {
      const turn = match.turnNumber;
      seats[match.turn].playTurn({ stick });
      match = await seats[0].waitFor('match', (m) => m.turnNumber === turn + 1);
    }
    await sleep(Math.max(0, 10_000 - (performance.now() - down)));
    await cluster.startRedis();
    const back = await eventually(
      async () => {
        // A private room, so that the seat it reserves is in nobody's way afterwards.
        const { body } = await matchmake(cluster.url(1), 'create', 'classic', { private: true });
        return body.room ? body : null;
      },
      { timeoutMs: 15_000, everyMs: 250, what: 'matchmaking to work again' },
    );
    assert.equal(back.room.name, 'classic');
    const end = await playGame(seats, { turns: 1 });
    assert.equal(end.turnNumber, 3, 'the game kept every turn played during the outage');
    for (const i of [0, 1]) {
      const errors = cluster.logs(i).slice(logged[i]).filter((l) => l.level === 'error');
      assert.deepEqual(errors, [], `process ${i} logged no error through the outage`);
      assert.deepEqual(cluster.logs(i).filter((l) => /^redis/.test(l.msg)).map((l) => l.msg).slice(-2), [
        'redis unreachable: matchmaking paused',
        'redis reachable',
      ]);
    }
    await Promise.allSettled(seats.map((p) => p.leave()));
  });

  test('a client killed in the middle of its turn: the other side waits, told the time left, then wins', async () => {
    const child = spawn(process.execPath, [MID_TURN_CLIENT, cluster.url(0)], { stdio: ['ignore', 'pipe', 'inherit'] });
    const exited = new Promise((resolve) => child.once('exit', resolve));
    try {
      const joined = new Promise((resolve) => child.stdout.once('data', (d) => resolve(JSON.parse(String(d)))));
      const other = await Player.quickMatch(cluster.url(1));
      const { seat } = await joined;
      const match = await other.waitFor('match', (m) => m.phase === 'playing');
      if (match.turn !== seat) other.playTurn({ stick: 4 });
      await other.waitFor('take');
      await other.waitFor('move', (m) => m.seq >= 3);
      child.kill('SIGKILL');
      const since = other.mark();
      const killedAt = performance.now();
      const waiting = await other.waitFor('waiting', () => true, { since });
      assert.deepEqual(waiting, { seat, seconds: RECONNECT_SECONDS });
      const end = await other.waitFor('match', (m) => m.phase === 'over', { since, timeoutMs: RECONNECT_SECONDS * 1000 + 3000 });
      const waited = performance.now() - killedAt;
      assert.deepEqual([end.reason, end.winner], ['left', 1 - seat]);
      assert.ok(waited > RECONNECT_SECONDS * 1000 - 200, `won after ${Math.round(waited)} ms, not before the time ran out`);
      const countdown = other.inbox.slice(since).filter((m) => m.type === 'waiting').map((m) => m.message.seconds);
      assert.deepEqual(countdown.slice(0, RECONNECT_SECONDS), [3, 2, 1]);
      await other.leave();
    } finally {
      child.kill('SIGKILL');
      await exited;
    }
  });
});
