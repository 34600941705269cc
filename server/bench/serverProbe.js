// Preloaded into each server process by load.js: how late the process's event loop ran, how long
// its garbage collections took, and its memory once collected. SIGWINCH collects the garbage,
// then writes the memory and what was seen since the last SIGWINCH as one stdout line
// {"probe": {...}}, and starts counting again, so the benchmark can read the play alone.
// (Not SIGUSR2: the engine drains on it. SIGWINCH is ignored where this is not loaded.)
import { monitorEventLoopDelay, performance, PerformanceObserver } from 'node:perf_hooks';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';

const RESOLUTION_MS = 10;
setFlagsFromString('--expose-gc');
const collect = runInNewContext('gc');
let loop = monitorEventLoopDelay({ resolution: RESOLUTION_MS });
let gc = [];
let countFrom = 0; // collections before this time were the probe's own
loop.enable();
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) if (entry.startTime >= countFrom) gc.push(entry.duration);
}).observe({ entryTypes: ['gc'] });

// The histogram holds whole timer intervals; how late the loop ran is what exceeds one.
const late = (ns) => Number(Math.max(0, ns / 1e6 - RESOLUTION_MS).toFixed(2));
const mb = (bytes) => Number((bytes / 1048576).toFixed(2));

process.on('SIGWINCH', () => {
  const seen = {
    loopLateMs: { p50: late(loop.percentile(50)), p99: late(loop.percentile(99)), max: late(loop.max) },
    gc: { count: gc.length, totalMs: Number(gc.reduce((a, b) => a + b, 0).toFixed(1)), maxMs: Number(Math.max(0, ...gc).toFixed(2)) },
  };
  collect();
  const { rss, heapUsed, external } = process.memoryUsage();
  process.stdout.write(`${JSON.stringify({ probe: { ...seen, collectedMb: { rss: mb(rss), heapUsed: mb(heapUsed), external: mb(external) } } })}\n`);
  countFrom = performance.now();
  loop.disable();
  loop = monitorEventLoopDelay({ resolution: RESOLUTION_MS });
  loop.enable();
  gc = [];
});
