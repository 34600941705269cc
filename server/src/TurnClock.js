// The time the side to play has left. It runs only while that side is connected, so a player who
// dropped out does not lose the game on time while the engine holds the seat for it.

export class TurnClock {
  /** `timers` offers setTimeout(fn, ms) returning something with clear(); `now` gives ms. */
  constructor(timers, onExpire, now = Date.now) {
    this.timers = timers;
    this.onExpire = onExpire;
    this.now = now;
    this.left = 0;
    this.deadline = 0;
    this.timer = null;
  }

  get running() {
    return this.timer !== null;
  }

  get leftMs() {
    return Math.max(0, Math.round(this.running ? this.deadline - this.now() : this.left));
  }

  /** A new turn: the full time, stopped until run(). */
  reset(ms) {
    this.pause();
    this.left = ms;
  }

  run() {
    if (this.running || this.left <= 0) return;
    this.deadline = this.now() + this.left;
    this.timer = this.timers.setTimeout(() => {
      this.timer = null;
      this.left = 0;
      this.onExpire();
    }, this.left);
  }

  pause() {
    if (!this.running) return;
    this.left = Math.max(0, this.deadline - this.now());
    this.timer.clear();
    this.timer = null;
  }

  stop() {
    this.pause();
    this.left = 0;
  }
}
