// A process's CPU time and resident memory, read from /proc (Linux), and summaries of samples.
import { readFileSync } from 'node:fs';

const TICKS_PER_SECOND = 100;

export function procFigures(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const ticks = Number(fields[11]) + Number(fields[12]); // utime + stime
  const rssKb = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  return { cpuSeconds: ticks / TICKS_PER_SECOND, rssKb };
}

/** CPU use between two procFigures() readings, in percent of one core. */
export function cpuPercent(before, after, seconds) {
  return round((100 * (after.cpuSeconds - before.cpuSeconds)) / seconds, 1);
}

export function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
}

export const round = (v, digits = 2) => Number(v.toFixed(digits));
