// Stopping a process with SIGTERM: no new rooms there, running games finish or are told the
// server is going down; and scripts/server.sh starting and stopping a whole server.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { Cluster, eventually, freePort } from '../testkit/cluster.js';
import { playGame, seated } from '../testkit/games.js';
import { Player } from '../testkit/Player.js';
import { matchmake } from '../testkit/RawClient.js';

const DRAIN_SECONDS = 2;
const SERVER_SH = fileURLToPath(new URL('../../scripts/server.sh', import.meta.url));

describe('draining on SIGTERM', () => {
  let cluster;
  before(async () => {
    // One process at first, so that the first test's rooms are all in it.
    cluster = await Cluster.start({ processes: 1, env: { ST_DRAIN_SECONDS: String(DRAIN_SECONDS) } });
  });
  after(() => cluster?.stop());

  // Rooms go to the process with the fewest; which one holds a room is read from its address.
  const hostOf = (player) => [0, 1].find((i) => cluster.address(i) === player.room.connection.transport.ws.url.split('/')[2]);

  async function game() {
    const seats = await seated(await Player.quickMatch(cluster.url(0)), await Player.quickMatch(cluster.url(1)));
    await seats[0].waitFor('match', (m) => m.phase === 'playing');
    return { seats, host: hostOf(seats[0]) };
  }

  test('a running game finishes, a waiting player is told and let go, and no room starts there', async () => {
    const seats = await seated(await Player.quickMatch(cluster.url(0)), await Player.quickMatch(cluster.url(0)));
    await seats[0].waitFor('match', (m) => m.phase === 'playing');
    const lone = await Player.createPrivate(cluster.url(0));
    const host = 0;
    await cluster.startServer(1);
    const stopping = cluster.servers[host].child;
    stopping.kill('SIGTERM');
    assert.deepEqual(await seats[1].waitFor('shutdown'), { seconds: DRAIN_SECONDS });
    assert.equal(await lone.left, 4201, 'nothing to finish: closed as the server going down');
    assert.deepEqual(lone.all('shutdown'), [{ seconds: DRAIN_SECONDS }]);
    const refused = await matchmake(cluster.url(host), 'joinOrCreate', 'classic').catch((e) => ({ status: String(e.cause?.code ?? e) }));
    assert.equal(refused.status, 503, 'matchmaking there is refused while the game goes on');
    const elsewhere = await Player.createPrivate(cluster.url(1 - host));
    assert.equal(hostOf(elsewhere), 1 - host, 'new rooms start on the other process');

    const end = await playGame(seats, { turns: 2 });
    assert.deepEqual([end.reason, end.draining], ['fell', true]);
    assert.deepEqual(await Promise.all(seats.map((p) => p.left)), [4201, 4201]);
    assert.deepEqual(await stopping.exited, { code: 0, signal: null });
    await elsewhere.leave();
    await cluster.startServer(host);
  });

  test('a game still running when the drain time is up ends with no winner', async () => {
    const { seats, host } = await game();
    cluster.servers[host].child.kill('SIGTERM');
    const end = await seats[0].waitFor('match', (m) => m.phase === 'over', { timeoutMs: DRAIN_SECONDS * 1000 + 3000 });
    assert.deepEqual([end.reason, end.winner, end.wins], ['shutdown', -1, [0, 0]]);
    assert.deepEqual(await Promise.all(seats.map((p) => p.left)), [4201, 4201]);
    await cluster.servers[host].child.exited;
    await cluster.startServer(host);
  });
});

test('scripts/server.sh starts Redis and two processes, says where, and stops them on SIGTERM', async () => {
  const data = mkdtempSync(path.join(tmpdir(), 'st-server-sh-'));
  const [port, redisPort] = [await freePort(), await freePort()];
  const script = spawn('bash', [SERVER_SH, '--processes', '2', '--port', String(port), '--redis-port', String(redisPort)], {
    env: { ...process.env, ST_SERVER_DATA: data, ST_DRAIN_SECONDS: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true, // its own process group, so a failed test can stop Redis and the processes too
  });
  const exited = new Promise((resolve) => script.once('exit', (code) => resolve(code)));
  let said = '';
  script.stderr.on('data', (d) => (said += d));
  script.stdout.resume();
  try {
    await eventually(() => said.includes('redis:'), { timeoutMs: 60_000, what: 'server.sh to start' });
    assert.match(said, new RegExp(`server 0: http://127\\.0\\.0\\.1:${port} .*health http://127\\.0\\.0\\.1:${port}/health`));
    assert.match(said, new RegExp(`server 1: http://127\\.0\\.0\\.1:${port + 1} `));
    for (const p of [port, port + 1]) {
      const health = await (await fetch(`http://127.0.0.1:${p}/health`)).json();
      assert.deepEqual([health.status, health.redis, health.publicAddress], ['ok', 'ready', `127.0.0.1:${p}`]);
    }
    script.kill('SIGTERM');
    assert.equal(await exited, 0);
    assert.match(said, /server stopped/);
    await assert.rejects(fetch(`http://127.0.0.1:${port}/health`));
  } finally {
    try {
      process.kill(-script.pid, 'SIGKILL');
    } catch {
      // already gone
    }
    rmSync(data, { recursive: true, force: true });
  }
});
