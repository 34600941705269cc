// The authoritative match of a classic room: two seats, whose turn it is, the score of each side,
// the end of a game and its winner, and rematches. No networking and no clock: the room feeds it
// checked requests and asks it for its state. Each request returns null when taken or a refusal code.
import { randomInt } from 'node:crypto';

export const Phase = Object.freeze({ WAITING: 'waiting', PLAYING: 'playing', OVER: 'over' });

// Why a game ended.
export const EndReason = Object.freeze({
  FELL: 'fell', // the tower fell on a turn
  CLOCK: 'clock', // the side to play ran out of time
  LEFT: 'left', // a side left or did not come back in time
  SHUTDOWN: 'shutdown', // the server went down before the game ended
});

const other = (seat) => 1 - seat;

export class Match {
  constructor({ sticks, draw = randomInt }) {
    this.sticks = sticks;
    this.draw = draw;
    this.phase = Phase.WAITING;
    this.game = 0;
    this.seed = 0;
    this.first = 0;
    this.turn = 0;
    this.turnNumber = 0;
    this.started = false;
    this.held = -1;
    this.taken = new Set();
    this.score = [0, 0];
    this.wins = [0, 0];
    this.winner = -1;
    this.reason = '';
    this.rematch = [false, false];
    this.lastTurn = null;
  }

  /** Starts a game: a new tower seed and a drawn side to begin. */
  start() {
    this.phase = Phase.PLAYING;
    this.game += 1;
    this.seed = this.draw(0x100000000);
    this.first = this.draw(2);
    this.turn = this.first;
    this.turnNumber = 1;
    this.score = [0, 0];
    this.winner = -1;
    this.reason = '';
    this.rematch = [false, false];
    this.lastTurn = null;
    this.beginTurn();
  }

  beginTurn() {
    this.started = false;
    this.held = -1;
    this.taken.clear();
  }

  checkTurn(seat) {
    if (this.phase !== Phase.PLAYING) return 'not-playing';
    if (seat !== this.turn) return 'not-your-turn';
    return null;
  }

  checkStick(stick) {
    return Number.isInteger(stick) && stick >= 0 && stick < this.sticks ? null : 'bad-stick';
  }

  /** The side to play took a stick: its turn has started. */
  take(seat, stick) {
    const refusal = this.checkTurn(seat) ?? this.checkStick(stick);
    if (refusal) return refusal;
    this.started = true;
    this.held = stick;
    this.taken.add(stick);
    return null;
  }

  /** A pose of the held stick while it is dragged. */
  move(seat, stick) {
    const refusal = this.checkTurn(seat) ?? this.checkStick(stick);
    if (refusal) return refusal;
    return stick === this.held ? null : 'not-taken';
  }

  /**
   * The side to play ends its turn. Without a fall, `stick` is the one it took out and put on top,
   * and the turn passes. With a fall, the game ends: the side that had acted in its turn made the
   * tower fall and loses; if it had not acted yet, the tower fell from the other side's last stick.
   */
  endTurn(seat, { stick, fell, poses, hash }) {
    const refusal = this.checkTurn(seat);
    if (refusal) return refusal;
    if (!fell) {
      const stickRefusal = this.checkStick(stick);
      if (stickRefusal) return stickRefusal;
      if (!this.taken.has(stick)) return 'not-taken';
    }
    this.lastTurn = { seat, turn: this.turnNumber, stick: fell ? -1 : stick, fell, poses, hash };
    if (fell) {
      this.end(this.started ? other(seat) : seat, EndReason.FELL);
    } else {
      this.score[seat] += 1;
      this.turn = other(seat);
      this.turnNumber += 1;
      this.beginTurn();
    }
    return null;
  }

  /** The turn clock ran out: the side to play loses, as if the tower had fallen in its turn. */
  expire() {
    if (this.phase === Phase.PLAYING) this.end(other(this.turn), EndReason.CLOCK);
  }

  /** A seat left for good: in a running game the side that stayed wins. */
  forfeit(seat) {
    if (this.phase === Phase.PLAYING) this.end(other(seat), EndReason.LEFT);
    this.rematch = [false, false];
  }

  /** The game stops with no winner (the server is going down). */
  abort() {
    if (this.phase === Phase.PLAYING) this.end(-1, EndReason.SHUTDOWN);
  }

  end(winner, reason) {
    this.phase = Phase.OVER;
    this.winner = winner;
    this.reason = reason;
    if (winner >= 0) this.wins[winner] += 1;
    this.beginTurn();
  }

  /** A seat asks for another game; the second ask starts it. */
  askRematch(seat) {
    if (this.phase !== Phase.OVER) return 'not-over';
    if (this.reason === EndReason.SHUTDOWN) return 'draining';
    this.rematch[seat] = true;
    if (this.rematch[0] && this.rematch[1]) this.start();
    return null;
  }

  /** The state every client is sent. */
  snapshot() {
    return {
      phase: this.phase,
      game: this.game,
      seed: this.seed,
      first: this.first,
      turn: this.turn,
      turnNumber: this.turnNumber,
      started: this.started,
      score: [...this.score],
      wins: [...this.wins],
      winner: this.winner,
      reason: this.reason,
      rematch: [...this.rematch],
    };
  }
}
