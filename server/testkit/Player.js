// A scripted player on the engine's own JavaScript client: joins, keeps every room message it
// gets, and waits for the ones a test expects (each wait bounded in time).
import { Client } from 'colyseus.js';
import { hashPoses, POSE_LENGTH } from '../src/ClientMessages.js';
import { towerPoses } from './tower.js';

export class Player {
  constructor(room, client) {
    this.room = room;
    this.client = client;
    this.inbox = [];
    this.waiters = new Set();
    this.closeCode = null;
    this.left = new Promise((resolve) => {
      room.onLeave((code) => {
        this.closeCode = code;
        resolve(code);
      });
    });
    room.onMessage('*', (type, message) => {
      this.inbox.push({ type, message, at: performance.now() });
      for (const waiter of this.waiters) waiter();
    });
    this.poses = null;
  }

  static async quickMatch(url) {
    const client = new Client(url);
    return new Player(await client.joinOrCreate('classic'), client);
  }

  static async createPrivate(url) {
    const client = new Client(url);
    return new Player(await client.create('classic', { private: true }), client);
  }

  static async joinCode(url, code) {
    const client = new Client(url);
    return new Player(await client.joinById(code), client);
  }

  static async reconnect(url, token) {
    const client = new Client(url);
    return new Player(await client.reconnect(token), client);
  }

  get token() {
    return this.room.reconnectionToken;
  }

  mark() {
    return this.inbox.length;
  }

  /** The first message of `type` (from index `since` on) for which `test` holds. */
  waitFor(type, test = () => true, { since = 0, timeoutMs = 5000 } = {}) {
    const find = () => this.inbox.slice(since).find((m) => m.type === type && test(m.message))?.message;
    const found = find();
    if (found !== undefined) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const waiter = () => {
        const message = find();
        if (message === undefined) return;
        clearTimeout(timer);
        this.waiters.delete(waiter);
        resolve(message);
      };
      const timer = setTimeout(() => {
        this.waiters.delete(waiter);
        const seen = this.inbox.slice(since).map((m) => m.type).join(', ');
        reject(new Error(`no "${type}" message as expected within ${timeoutMs} ms (got: ${seen || 'nothing'})`));
      }, timeoutMs);
      this.waiters.add(waiter);
    });
  }

  all(type) {
    return this.inbox.filter((m) => m.type === type).map((m) => m.message);
  }

  lastMatch() {
    return this.all('match').at(-1);
  }

  send(type, message) {
    this.room.send(type, message);
  }

  /**
   * Plays one turn as the side to play: takes `stick`, drags it in `moves` steps, puts it on top
   * and ends the turn (or reports that the tower fell). Returns the end-of-turn message sent.
   */
  playTurn({ stick, moves = 3, fell = false, sticks = 48 }) {
    this.poses ??= towerPoses(sticks);
    this.send('take', { stick });
    for (let seq = 0; seq < moves; seq++) {
      const base = stick * POSE_LENGTH;
      const pose = this.poses.slice(base, base + POSE_LENGTH);
      pose[0] += 0.1 * (seq + 1);
      this.send('move', { stick, pose, seq });
    }
    if (!fell) {
      // The stick goes on top of the tower: higher than every other.
      const top = Math.max(...this.poses.filter((_, i) => i % POSE_LENGTH === 1));
      this.poses[stick * POSE_LENGTH + 1] = top + 0.75;
    } else {
      this.poses[1] = -0.5; // a bottom stick knocked off the table
    }
    const poses = [...this.poses];
    const message = fell ? { poses, hash: hashPoses(poses), fell } : { stick, poses, hash: hashPoses(poses), fell };
    this.send('turn', message);
    return message;
  }

  /** Leaves on purpose; resolves with the close code (at once if already gone, at most in 3 s). */
  leave() {
    if (this.closeCode !== null) return this.left;
    const cap = new Promise((resolve) => setTimeout(resolve, 3000).unref());
    return Promise.race([this.room.leave(true), this.left, cap]);
  }

  drop() {
    this.room.connection.close();
  }
}
