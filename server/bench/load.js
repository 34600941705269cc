// The load benchmark, run by hand: N clients of the engine's own JavaScript client in rooms of
// two, over P server processes sharing one Redis (all on loopback, started and stopped here).
// The clients are spread over G generator processes (bench/loadClients.js), so the generator is
// not what is measured. Each room plays `turns` turns; the active side replays the recorded drag
// (bench/drag.json) at its recorded rate, then ends the turn; the last turn reports the fall.
//   node bench/load.js [--clients 1000] [--processes 3] [--turns 5] [--joins-per-second 50]
//                      [--generators G] [--port P] [--redis-port R] [--lockstep] [--nice N] [--cpu-prof DIR]
// Each room begins its first turn at a random moment within one drag (0.96 s), so rooms end
// their turns at different times; --lockstep begins them all at once, so every room's turn ends
// and moves come in the same few milliseconds (the worst case).
// Prints one JSON line: join latency and move relay latency (p50, p99), moves lost, each server
// process's CPU use, event-loop lateness and memory (idle and with its rooms joined, each after a
// full garbage collection, and its resident peak during play; and per room), and the generators'
// own CPU use and event-loop lateness.
import { fork } from 'node:child_process';
import { cpus, loadavg, setPriority } from 'node:os';
import { Cluster, freePort } from '../testkit/cluster.js';
import { cpuPercent, percentile, procFigures, round } from './procStats.js';

// --name value, or --name alone (true).
const args = {};
process.argv.slice(2).forEach((arg, i, all) => {
  if (arg.startsWith('--')) args[arg.slice(2)] = all[i + 1] === undefined || all[i + 1].startsWith('--') ? true : all[i + 1];
});
const CLIENTS = Number(args.clients ?? 1000);
const PROCESSES = Number(args.processes ?? 3);
const TURNS = Number(args.turns ?? 5);
// Players arrive at this rate. The engine's quick match creates one room at a time per room
// name, so a burst of simultaneous quick matches retries and fails; see README.md.
const JOINS_PER_SECOND = Number(args['joins-per-second'] ?? 50);
// One generator for every 125 clients keeps each one's event loop well under a core.
const GENERATORS = Number(args.generators ?? Math.max(1, Math.ceil(CLIENTS / 125)));
const LOCKSTEP = args.lockstep !== undefined;
const DEADLINE_MS = 300_000;
const SETTLE_MS = 1000;
if (!(TURNS >= 1 && TURNS <= 14)) throw new Error('--turns must be 1..14 (one stick of a row each)');

const sortedMs = (arrays) => Float64Array.from(arrays.flat()).sort();
const summary = (sorted) => ({ p50: round(percentile(sorted, 50)), p99: round(percentile(sorted, 99)), max: round(sorted.at(-1) ?? NaN) });

async function startCluster() {
  const preload = (file) => `--import=${new URL(file, import.meta.url).href}`;
  const env = { NODE_OPTIONS: preload('./serverProbe.js') };
  if (args['cpu-prof']) Object.assign(env, { NODE_OPTIONS: `${env.NODE_OPTIONS} ${preload('./cpuProfile.js')}`, ST_CPU_PROFILE_DIR: args['cpu-prof'] });
  const cluster = new Cluster({ processes: PROCESSES, env });
  try {
    cluster.redisPort = args['redis-port'] !== undefined ? Number(args['redis-port']) : await freePort();
    await cluster.startRedis();
    for (let i = 0; i < PROCESSES; i++) {
      cluster.servers[i] = { port: args.port !== undefined ? Number(args.port) + i : await freePort() };
      await cluster.startServer(i);
    }
  } catch (error) {
    await cluster.stop();
    throw error;
  }
  return cluster;
}

// A generator child and the next answer of a kind from it.
function startGenerator() {
  const child = fork(new URL('./loadClients.js', import.meta.url), { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  const waiting = new Map();
  child.on('message', (m) => waiting.get(m.kind)?.(m));
  child.on('exit', (code) => {
    if (code) for (const reject of waiting.values()) reject({ kind: 'error', error: `generator exited with ${code}` });
  });
  const ask = (command, answer) =>
    new Promise((resolve, reject) => {
      waiting.set(answer, (m) => (m.kind === 'error' ? reject(new Error(m.error)) : resolve(m)));
      child.send(command);
    });
  return { child, ask };
}

const health = (cluster) => Promise.all(cluster.servers.map((_, i) => cluster.health(i)));

// Each server's event-loop lateness and garbage collection since the last call (serverProbe.js).
async function probe(cluster) {
  const seen = cluster.servers.map((s) => s.lines.length);
  for (const s of cluster.servers) s.child.kill('SIGWINCH');
  const line = (s, i) => s.lines.slice(seen[i]).find((l) => l.startsWith('{"probe"'));
  for (let waited = 0; waited < 2000 && !cluster.servers.every(line); waited += 20) await new Promise((r) => setTimeout(r, 20));
  return cluster.servers.map((s, i) => JSON.parse(line(s, i) ?? '{"probe":null}').probe);
}

const cluster = await startCluster();
// To tell the server's own delays from waits for a core on a busy machine (needs root to raise).
if (args.nice !== undefined) for (const s of cluster.servers) setPriority(s.child.pid, Number(args.nice));
const generators = Array.from({ length: GENERATORS }, startGenerator);
const deadline = setTimeout(() => {
  console.error(`stopped: over ${DEADLINE_MS / 1000} s`);
  for (const g of generators) g.child.kill('SIGKILL');
  cluster.stop().finally(() => process.exit(3));
}, DEADLINE_MS);
try {
  const pids = cluster.servers.map((s) => s.child.pid);
  const generatorPids = generators.map((g) => g.child.pid);
  const load = [loadavg()[0]];
  // Each probe collects the garbage first: memory is what the rooms hold, not what they dropped.
  const idle = await probe(cluster);

  // Client i joins at start + i / rate through process i mod P, from generator i mod G.
  const startAtNs = process.hrtime.bigint() + 500_000_000n;
  const joinStart = performance.now();
  const joined = await Promise.all(
    generators.map((g, k) => {
      const players = [];
      for (let i = k; i < CLIENTS; i += GENERATORS) players.push({ index: i, url: cluster.url(i % PROCESSES) });
      return g.ask({ kind: 'join', players, joinsPerSecond: JOINS_PER_SECOND, startAtNs: String(startAtNs), turns: TURNS, lockstep: LOCKSTEP }, 'joined');
    }),
  );
  const joinedIn = (performance.now() - joinStart) / 1000 - 0.5;
  load.push(loadavg()[0]);
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  const rooms = (await health(cluster)).map((h) => h.rooms);
  const seated = await probe(cluster);

  // The resident set at its highest during play: buffers and garbage included.
  const peakRssKb = pids.map((pid) => procFigures(pid).rssKb);
  const sampler = setInterval(() => {
    pids.forEach((pid, i) => (peakRssKb[i] = Math.max(peakRssKb[i], procFigures(pid).rssKb)));
  }, 250);
  const before = pids.map(procFigures);
  const generatorsBefore = generatorPids.map(procFigures);
  const playStart = performance.now();
  const played = await Promise.all(generators.map((g) => g.ask({ kind: 'play' }, 'played')));
  const playSeconds = (performance.now() - playStart) / 1000;
  cluster.servers.forEach((s, i) => {
    if (s.child.exitCode !== null || s.child.signalCode !== null) throw new Error(`server ${i} died: ${s.lines.slice(-5).join('\n')}`);
  });
  const after = pids.map(procFigures);
  const generatorsAfter = generatorPids.map(procFigures);
  clearInterval(sampler);
  load.push(loadavg()[0]);
  const playing = await probe(cluster);

  const sent = played.reduce((n, p) => n + p.sent, 0);
  const received = played.reduce((n, p) => n + p.received, 0);
  const perRoom = (grownMb, n) => (n ? round((grownMb * 1024) / n, 1) : null);
  const perProcess = pids.map((_, i) => {
    const cpu = cpuPercent(before[i], after[i], playSeconds);
    const [was, now] = [idle[i].collectedMb, seated[i].collectedMb];
    return {
      rooms: rooms[i],
      cpuPercent: cpu,
      cpuPercentPerRoom: rooms[i] ? round(cpu / rooms[i], 3) : null,
      loopLateMs: playing[i].loopLateMs,
      gc: playing[i].gc,
      memoryMb: { idle: was, seated: now, peakRss: round(peakRssKb[i] / 1024, 1) },
      // Growth over the rooms once they are joined and the garbage collected, and the resident
      // set's peak during play over the rooms.
      kbPerRoom: {
        rss: perRoom(now.rss - was.rss, rooms[i]),
        heap: perRoom(now.heapUsed - was.heapUsed, rooms[i]),
        external: perRoom(now.external - was.external, rooms[i]),
        peakRss: perRoom(peakRssKb[i] / 1024 - was.rss, rooms[i]),
      },
    };
  });
  const failures = joined.flatMap((j) => j.failures);
  const report = {
    clients: CLIENTS,
    processes: PROCESSES,
    generators: GENERATORS,
    joinsPerSecond: JOINS_PER_SECOND,
    lockstep: LOCKSTEP,
    rooms: played.reduce((n, p) => n + p.paired, 0) / 2,
    gamesFinished: played.reduce((n, p) => n + p.finished, 0) / 2,
    joinedInSeconds: round(joinedIn),
    joinMs: summary(sortedMs(joined.map((j) => j.joinMs))),
    joinFailures: failures.length,
    // Each distinct error, how often, and how long its calls took: a failure after the engine's
    // retries takes seconds.
    joinErrors: Object.values(
      failures.reduce((by, { error, afterMs }) => {
        const e = (by[error] ??= { error, count: 0, afterMs: [afterMs, afterMs] });
        e.count += 1;
        e.afterMs = [Math.min(e.afterMs[0], afterMs), Math.max(e.afterMs[1], afterMs)];
        return by;
      }, {}),
    ),
    relayMs: summary(sortedMs(played.map((p) => p.relayMs))),
    relayMsByTurn: Array.from({ length: TURNS }, (_, t) => summary(sortedMs(played.map((p) => p.relayMsByTurn[t] ?? [])))),
    moves: { sent, relayed: received, lost: sent - received },
    refused: played.reduce((n, p) => n + p.refused, 0),
    shutdownNotices: played.reduce((n, p) => n + p.shutdown, 0),
    closedEarly: played.reduce((n, p) => n + p.closedEarly, 0),
    playSeconds: round(playSeconds, 1),
    perProcess,
    generatorCpuPercent: generatorPids.map((_, k) => cpuPercent(generatorsBefore[k], generatorsAfter[k], playSeconds)),
    generatorLoopDelayMs: {
      p99: round(Math.max(...played.map((p) => p.loopDelayMs.p99))),
      max: round(Math.max(...played.map((p) => p.loopDelayMs.max))),
    },
    machine: { cores: cpus().length, loadAverage: load.map((l) => round(l, 1)) },
  };
  console.log(JSON.stringify(report));
  // What the servers said that was not routine, when something went wrong.
  if (failures.length) {
    for (const [i, s] of cluster.servers.entries()) {
      const said = s.lines.filter((l) => !l.startsWith('{') || !/"level":"info"|^\{"probe"/.test(l));
      if (said.length) console.error(`server ${i}:\n${said.join('\n')}`);
    }
  }
  await Promise.all(generators.map((g) => g.ask({ kind: 'leave' }, 'left')));
} finally {
  clearTimeout(deadline);
  for (const g of generators) g.child.kill();
  await cluster.stop();
}
