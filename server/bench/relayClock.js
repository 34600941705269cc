// One clock for every process on this machine: CLOCK_MONOTONIC in microseconds, cut to the 32
// bits a move's `seq` carries. The sender stamps its send time in `seq`; the watcher, in any
// generator process, subtracts it from its own reading. Wraps after 71 minutes, so differences
// are taken modulo 2^32.
const WRAP = 2 ** 32;

export function stampMicros() {
  return Number((process.hrtime.bigint() / 1000n) & 0xffffffffn);
}

/** Milliseconds from `stamp` (an earlier stampMicros()) until now. */
export function msSince(stamp) {
  return (((stampMicros() - stamp) % WRAP) + WRAP) % WRAP / 1000;
}

/** Milliseconds from now until the monotonic time `atNs` (a bigint, from process.hrtime.bigint()). */
export function msUntil(atNs) {
  return Number(atNs - process.hrtime.bigint()) / 1e6;
}
