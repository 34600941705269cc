// The load benchmark, run by hand: N clients of the engine's own JavaScript client in rooms of
// two, over P server processes sharing one Redis (all on loopback, started and stopped here).
// Each room plays `turns` turns; the active side replays the recorded drag (bench/drag.json) at
// its recorded rate, then ends the turn; the last turn reports the fall.
//   node bench/load.js [--clients 1000] [--processes 3] [--turns 3] [--joins-per-second 200]
// Prints join latency and move relay latency (p50, p99), moves lost, and each process's CPU time
// and resident memory, with memory per room.
import { readFileSync } from 'node:fs';
import { monitorEventLoopDelay } from 'node:perf_hooks';
import { Cluster, sleep } from '../testkit/cluster.js';
import { hashPoses } from '../src/ClientMessages.js';
import { Player } from '../testkit/Player.js';
import { towerPoses } from '../testkit/tower.js';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs), []),
);
const CLIENTS = Number(args.clients ?? 1000);
const PROCESSES = Number(args.processes ?? 3);
const TURNS = Number(args.turns ?? 3);
// Players arrive at this rate (a burst of simultaneous quick matches is queued by the engine,
// which creates one room at a time for them).
const JOINS_PER_SECOND = Number(args['joins-per-second'] ?? 200);
const DEADLINE_MS = 180_000;
const drag = JSON.parse(readFileSync(new URL('./drag.json', import.meta.url)));

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
};
const round = (v, digits = 2) => Number(v.toFixed(digits));

function procFigures(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const ticks = Number(fields[11]) + Number(fields[12]); // utime + stime
  const rssKb = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  return { cpuSeconds: ticks / 100, rssKb };
}

async function playRoom(seats, stats) {
  const pending = new Map(); // seq -> sent at
  let seq = 0;
  for (const p of seats) {
    p.room.onMessage('move', (m) => {
      const sentAt = pending.get(m.seq);
      if (sentAt === undefined) return;
      pending.delete(m.seq);
      stats.relayMs.push(performance.now() - sentAt);
      stats.received += 1;
    });
  }
  let poses = towerPoses(48);
  let match = await seats[0].waitFor('match', (m) => m.phase === 'playing', { timeoutMs: 20_000 });
  for (let t = 1; t <= TURNS; t++) {
    const active = seats[match.turn];
    const stick = 3 + t * 3;
    active.send('take', { stick });
    for (const step of drag.poses) {
      const pose = [...step];
      pending.set(seq, performance.now());
      active.send('move', { stick, pose, seq: seq++ });
      stats.sent += 1;
      await sleep(drag.intervalMs);
    }
    const fell = t === TURNS;
    poses = [...poses];
    poses[stick * 7 + 1] += 0.75 * 16;
    const message = fell ? { poses, hash: hashPoses(poses), fell } : { stick, poses, hash: hashPoses(poses), fell };
    active.send('turn', message);
    const watcher = seats[1 - match.turn];
    match = await watcher.waitFor('match', (m) => (fell ? m.phase === 'over' : m.turnNumber === t + 1), { timeoutMs: 20_000 });
  }
  await sleep(200); // the last moves' relays
  stats.lost += pending.size;
}

const cluster = await Cluster.start({ processes: PROCESSES });
const deadline = setTimeout(() => {
  console.error(`stopped: over ${DEADLINE_MS / 1000} s`);
  cluster.stop().finally(() => process.exit(3));
}, DEADLINE_MS);
try {
  const pids = cluster.servers.map((s) => s.child.pid);
  const idle = pids.map(procFigures);
  const stats = { joinMs: [], joinFailures: [], relayMs: [], sent: 0, received: 0, lost: 0 };
  // How late this generator's own event loop runs: relay times include it.
  const loopDelay = monitorEventLoopDelay({ resolution: 10 });
  const players = [];
  const joinOne = async (i) => {
    await sleep((i * 1000) / JOINS_PER_SECOND);
    const start = performance.now();
    try {
      players[i] = await Player.quickMatch(cluster.url(i % PROCESSES));
      stats.joinMs.push(performance.now() - start);
    } catch (error) {
      stats.joinFailures.push(String(error.message ?? error));
    }
  };
  const idleHeap = await Promise.all(pids.map((_, i) => cluster.health(i).then((h) => h.memoryMb.heapUsed)));
  const joinStart = performance.now();
  await Promise.all(Array.from({ length: CLIENTS }, (_, i) => joinOne(i)));
  const joinedIn = performance.now() - joinStart;
  const rooms = new Map();
  for (const p of players.filter(Boolean)) rooms.set(p.room.roomId, [...(rooms.get(p.room.roomId) ?? []), p]);
  const full = [...rooms.values()].filter((r) => r.length === 2);
  const bySeat = await Promise.all(
    full.map(async (pair) => {
      const seats = [];
      for (const p of pair) seats[(await p.waitFor('hello', () => true, { timeoutMs: 20_000 })).seat] = p;
      return seats;
    }),
  );
  let peak = pids.map(procFigures);
  const sampler = setInterval(() => {
    peak = pids.map((pid, i) => {
      const now = procFigures(pid);
      return { cpuSeconds: now.cpuSeconds, rssKb: Math.max(now.rssKb, peak[i].rssKb) };
    });
  }, 250);
  const playStart = performance.now();
  const before = pids.map(procFigures);
  loopDelay.enable();
  const heapPeak = [...idleHeap];
  const heapSampler = setInterval(async () => {
    const now = await Promise.all(pids.map((_, i) => cluster.health(i).then((h) => h.memoryMb.heapUsed).catch(() => 0)));
    now.forEach((v, i) => (heapPeak[i] = Math.max(heapPeak[i], v)));
  }, 500);
  await Promise.all(bySeat.map((seats) => playRoom(seats, stats)));
  clearInterval(heapSampler);
  loopDelay.disable();
  const playSeconds = (performance.now() - playStart) / 1000;
  clearInterval(sampler);
  const after = pids.map(procFigures);
  const roomsPerProcess = await Promise.all(pids.map((_, i) => cluster.health(i).then((h) => h.rooms)));
  const perProcess = pids.map((pid, i) => ({
    rooms: roomsPerProcess[i],
    cpuPercent: round((100 * (after[i].cpuSeconds - before[i].cpuSeconds)) / playSeconds, 1),
    rssMbIdle: round(idle[i].rssKb / 1024, 1),
    rssMbPeak: round(peak[i].rssKb / 1024, 1),
    heapMbIdle: idleHeap[i],
    heapMbPeak: heapPeak[i],
    // Growth of the resident set and of the JavaScript heap (garbage included) over the rooms.
    rssKbPerRoom: roomsPerProcess[i] ? round((peak[i].rssKb - idle[i].rssKb) / roomsPerProcess[i], 1) : null,
    heapKbPerRoom: roomsPerProcess[i] ? round(((heapPeak[i] - idleHeap[i]) * 1024) / roomsPerProcess[i], 1) : null,
  }));
  const report = {
    clients: CLIENTS,
    processes: PROCESSES,
    rooms: full.length,
    joinedInSeconds: round(joinedIn / 1000),
    joinMs: { p50: round(percentile(stats.joinMs, 50)), p99: round(percentile(stats.joinMs, 99)) },
    relayMs: { p50: round(percentile(stats.relayMs, 50)), p99: round(percentile(stats.relayMs, 99)) },
    joinFailures: stats.joinFailures.length,
    moves: { sent: stats.sent, relayed: stats.received, lost: stats.lost },
    generatorLoopDelayMs: { p50: round(loopDelay.percentile(50) / 1e6), p99: round(loopDelay.percentile(99) / 1e6) },
    playSeconds: round(playSeconds, 1),
    perProcess,
  };
  console.log(JSON.stringify(report));
  if (stats.joinFailures.length) console.error('join failures:', [...new Set(stats.joinFailures)].join('; '));
  await Promise.allSettled(players.filter(Boolean).map((p) => p.leave()));
} finally {
  clearTimeout(deadline);
  await cluster.stop();
}
