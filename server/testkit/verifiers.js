// Verifier processes for a test, against a Cluster's Redis; stopped with the test.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { eventually, stopChild, track } from './cluster.js';

const VERIFIER_MAIN = fileURLToPath(new URL('../src/verifier.js', import.meta.url));

export async function startVerifier(redisUrl, { builds = [], workers = 2, replaySeconds = 120, stallSeconds = 30, env = {} } = {}) {
  const lines = [];
  const args = [VERIFIER_MAIN, '--redis', redisUrl, '--workers', String(workers), '--replay-seconds', String(replaySeconds), '--stall-seconds', String(stallSeconds)];
  for (const build of builds) args.push('--build', build);
  const child = track(spawn(process.execPath, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] }), lines);
  await eventually(() => lines.some((l) => l.includes('"verifying"')) || child.exitCode !== null, { what: 'the verifier to start' });
  if (child.exitCode !== null) throw new Error(`the verifier exited: ${lines.join('\n')}`);
  return {
    lines,
    logs: () => lines.filter((l) => l.startsWith('{')).map((l) => JSON.parse(l)),
    stop: () => stopChild(child),
    kill: () => child.kill('SIGKILL'),
  };
}
