// Per-client limits on what reaches a room: the size of a message, how many come in a second,
// and how many may be refused before the client is dropped. Time is passed in, in milliseconds.

export const GUARD_LIMITS = Object.freeze({
  maxBytes: 4096,
  perSecond: 60,
  // A client whose refusals reach this count within the window is disconnected. One late move
  // after the turn passed is ordinary; a stream of them is not.
  strikeLimit: 20,
  strikeWindowMs: 10_000,
});

export class MessageGuard {
  constructor(limits = GUARD_LIMITS) {
    this.limits = limits;
    this.tokens = limits.perSecond;
    this.refilledAt = -Infinity;
    this.strikes = [];
    this.refused = 0;
  }

  /** Null when a message of this size may be read now, or why not (the message is dropped). */
  admit(byteLength, now) {
    // A bucket of a second's allowance, refilled continuously: bursts up to the rate pass.
    const { perSecond, maxBytes } = this.limits;
    this.tokens = Math.min(perSecond, this.tokens + ((now - this.refilledAt) * perSecond) / 1000);
    this.refilledAt = now;
    if (this.tokens < 1) return 'rate';
    this.tokens -= 1;
    return byteLength > maxBytes ? 'too-large' : null;
  }

  /** Counts a refused message; true once the client has earned disconnection. */
  strike(now) {
    const { strikeLimit, strikeWindowMs } = this.limits;
    this.refused += 1;
    this.strikes.push(now);
    while (this.strikes.length && this.strikes[0] <= now - strikeWindowMs) this.strikes.shift();
    return this.strikes.length >= strikeLimit;
  }
}
