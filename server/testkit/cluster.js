// A Redis of the test's own and server processes, all on loopback ports, started for one test
// file and stopped by it (also when it fails, and when the test process exits).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SERVER_MAIN = fileURLToPath(new URL('../src/main.js', import.meta.url));
const live = new Set();
process.on('exit', () => {
  for (const child of live) child.kill('SIGKILL');
});

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls until `probe` returns something truthy, at most `timeoutMs`. */
export async function eventually(probe, { timeoutMs = 10_000, everyMs = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(everyMs);
  }
}

export function track(child, lines) {
  live.add(child);
  child.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  child.exited.then(() => live.delete(child));
  let rest = '';
  child.stdout.on('data', (chunk) => {
    const text = rest + chunk;
    const parts = text.split('\n');
    rest = parts.pop();
    lines.push(...parts);
  });
  child.stderr.on('data', (chunk) => lines.push(String(chunk)));
  return child;
}

export async function stopChild(child, signal = 'SIGTERM', graceMs = 5000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill(signal);
  const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
  await child.exited;
  clearTimeout(timer);
}

export class Cluster {
  constructor({ processes = 2, env = {} } = {}) {
    this.count = processes;
    this.env = env;
    this.dir = mkdtempSync(path.join(tmpdir(), 'st-server-test-'));
    this.servers = [];
    this.redis = null;
  }

  static async start(options) {
    const cluster = new Cluster(options);
    try {
      cluster.redisPort = await freePort();
      await cluster.startRedis();
      for (let i = 0; i < cluster.count; i++) await cluster.startServer(i);
    } catch (error) {
      await cluster.stop();
      throw error;
    }
    return cluster;
  }

  get redisUrl() {
    return `redis://127.0.0.1:${this.redisPort}`;
  }

  async startRedis() {
    const lines = [];
    this.redisLines = lines;
    this.redis = track(
      spawn('redis-server', ['--port', String(this.redisPort), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no', '--dir', this.dir], {
        stdio: ['ignore', 'pipe', 'pipe'],
      }),
      lines,
    );
    await eventually(() => lines.some((l) => l.includes('Ready to accept connections')), { what: 'redis to start' });
  }

  async stopRedis() {
    await stopChild(this.redis, 'SIGKILL');
  }

  async startServer(i, extraEnv = {}) {
    const port = this.servers[i]?.port ?? (await freePort());
    const lines = [];
    const child = spawn(process.execPath, [SERVER_MAIN, '--port', String(port), '--redis', this.redisUrl], {
      env: { ...process.env, NODE_ENV: 'production', ...this.env, ...extraEnv },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.servers[i] = { port, child: track(child, lines), lines };
    await eventually(async () => (await this.health(i).catch(() => null))?.status === 'ok', { what: `server ${i} to start` });
    return this.servers[i];
  }

  url(i) {
    return `http://127.0.0.1:${this.servers[i].port}`;
  }

  address(i) {
    return `127.0.0.1:${this.servers[i].port}`;
  }

  async health(i) {
    const res = await fetch(`${this.url(i)}/health`, { signal: AbortSignal.timeout(2000) });
    return res.json();
  }

  /** The server's log lines, parsed. */
  logs(i) {
    return this.servers[i].lines.filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
  }

  kill(i, signal = 'SIGKILL') {
    this.servers[i].child.kill(signal);
    return this.servers[i].child.exited;
  }

  async stop() {
    await Promise.all(this.servers.map((s) => stopChild(s?.child)));
    await stopChild(this.redis);
    rmSync(this.dir, { recursive: true, force: true });
  }
}
