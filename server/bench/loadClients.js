// One load generator process, forked by load.js: its share of the clients, each a quick match on
// the engine's own JavaScript client, then a game played on the coordinator's word. The side to
// play replays the recorded drag and stamps each move's `seq` with the shared monotonic clock, so
// a watcher in any generator process reads the relay time off its own clock.
// Messages from load.js: join {players: [{index, url}], joinsPerSecond, startAtNs, turns, lockstep}, play,
// leave. Answers: joined {joinMs, failures}, played {relayMs, sent, received, ...}, left.
import { readFileSync } from 'node:fs';
import { monitorEventLoopDelay } from 'node:perf_hooks';
import { Client } from 'colyseus.js';
import { hashPoses, POSE_LENGTH } from '../src/ClientMessages.js';
import { towerPoses } from '../testkit/tower.js';
import { msSince, msUntil, stampMicros } from './relayClock.js';

const drag = JSON.parse(readFileSync(new URL('./drag.json', import.meta.url)));
const STICKS = 48;
const GAME_TIMEOUT_MS = 120_000;
const LEAVE_CAP_MS = 3000;
const LOOP_RESOLUTION_MS = 10;
const DRAG_MS = drag.poses.length * drag.intervalMs;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

const stats = { relayMs: [], relayMsByTurn: [], sent: 0, received: 0, refused: 0, shutdown: 0, closedEarly: 0 };

// The stick taken in turn `t`, and the tower once it went on top: the same on both sides.
const stickOfTurn = (t) => 3 + 3 * t;
function posesAfterTurn(t) {
  const poses = towerPoses(STICKS);
  for (let k = 1; k <= t; k++) poses[stickOfTurn(k) * POSE_LENGTH + 1] += 0.75 * 16;
  return poses;
}

class LoadPlayer {
  constructor(room, { turns, lockstep }) {
    this.room = room;
    this.turns = turns;
    this.lockstep = lockstep;
    this.seat = null;
    this.match = null;
    this.lastPlayed = 0;
    this.finish = null;
    this.done = false;
    room.onMessage('hello', (m) => (this.seat = m.seat));
    room.onMessage('match', (m) => {
      this.match = m;
      this.step();
    });
    room.onMessage('move', (m) => {
      const ms = msSince(m.seq);
      stats.relayMs.push(ms);
      // By turn too: the first turn meets code the joins never ran, not yet optimised.
      (stats.relayMsByTurn[this.match.turnNumber - 1] ??= []).push(ms);
      stats.received += 1;
    });
    room.onMessage('refused', () => (stats.refused += 1));
    room.onMessage('shutdown', () => (stats.shutdown += 1)); // a server draining: not a fair run
    for (const type of ['take', 'turn', 'waiting']) room.onMessage(type, () => {});
    room.onLeave(() => {
      if (!this.done && this.finish) stats.closedEarly += 1;
      this.end(false);
    });
  }

  get paired() {
    return this.match !== null && this.match.phase !== 'waiting';
  }

  /** Resolves true when this player's game is over, false if it could not be played. */
  async play() {
    if (!this.paired) return false;
    // Players are not in step: each room begins at a random moment within one drag, so its turns
    // end at other times than the other rooms'. In lockstep all rooms begin (and end turns) at once.
    if (!this.lockstep) await sleep(Math.random() * DRAG_MS);
    const finished = new Promise((resolve) => (this.finish = resolve));
    const timer = setTimeout(() => this.end(false), GAME_TIMEOUT_MS);
    this.step();
    return finished.finally(() => clearTimeout(timer));
  }

  end(over) {
    if (this.done || !this.finish) return;
    this.done = true;
    this.finish(over);
  }

  step() {
    const m = this.match;
    if (!this.finish || this.done || !m) return;
    if (m.phase === 'over') this.end(true);
    else if (m.phase === 'playing' && m.turn === this.seat && m.turnNumber > this.lastPlayed) {
      this.lastPlayed = m.turnNumber;
      this.playTurn(m.turnNumber);
    }
  }

  async playTurn(t) {
    const stick = stickOfTurn(t);
    this.room.send('take', { stick });
    const start = performance.now();
    for (let i = 0; i < drag.poses.length; i++) {
      // On the recording's schedule, not after each send, so timer lag does not slow the drag.
      await sleep(start + i * drag.intervalMs - performance.now());
      this.room.send('move', { stick, pose: drag.poses[i], seq: stampMicros() });
      stats.sent += 1;
    }
    await sleep(start + DRAG_MS - performance.now());
    const fell = t >= this.turns;
    const poses = fell ? posesAfterTurn(t - 1) : posesAfterTurn(t);
    if (fell) poses[1] = -0.5; // a bottom stick knocked off the table
    const hash = hashPoses(poses);
    this.room.send('turn', fell ? { poses, hash, fell } : { stick, poses, hash, fell });
  }

  leave() {
    const cap = new Promise((resolve) => setTimeout(resolve, LEAVE_CAP_MS).unref());
    return Promise.race([this.room.leave(true).catch(() => {}), cap]);
  }
}

const players = [];

async function join({ players: assigned, joinsPerSecond, startAtNs, turns, lockstep }) {
  const startAt = BigInt(startAtNs);
  const joinMs = [];
  const failures = [];
  await Promise.all(
    assigned.map(async ({ index, url }) => {
      await sleep(msUntil(startAt + BigInt(Math.round((index * 1e9) / joinsPerSecond))));
      const start = performance.now();
      try {
        const room = await new Client(url).joinOrCreate('classic');
        joinMs.push(performance.now() - start);
        players.push(new LoadPlayer(room, { turns, lockstep }));
      } catch (error) {
        failures.push({ error: String(error?.message ?? error), afterMs: Math.round(performance.now() - start) });
      }
    }),
  );
  return { joinMs, failures };
}

async function play() {
  const loopDelay = monitorEventLoopDelay({ resolution: LOOP_RESOLUTION_MS });
  // The histogram holds whole timer intervals; how late the loop ran is what exceeds one.
  const late = (ns) => Math.max(0, ns / 1e6 - LOOP_RESOLUTION_MS);
  loopDelay.enable();
  const outcomes = await Promise.all(players.map((p) => p.play()));
  loopDelay.disable();
  return {
    ...stats,
    paired: players.filter((p) => p.paired).length,
    finished: outcomes.filter(Boolean).length,
    loopDelayMs: {
      p50: late(loopDelay.percentile(50)),
      p99: late(loopDelay.percentile(99)),
      max: late(loopDelay.max),
    },
  };
}

process.on('message', async (command) => {
  if (command.kind === 'join') process.send({ kind: 'joined', ...(await join(command)) });
  else if (command.kind === 'play') process.send({ kind: 'played', ...(await play()) });
  else if (command.kind === 'leave') {
    await Promise.allSettled(players.map((p) => p.leave()));
    process.send({ kind: 'left' }, () => process.exit(0));
  }
});
