// One replay of a recording, headless in a fresh temporary folder of its own, killed when it runs
// past its time: by a native build (`sticktower --replay FILE --data-dir DIR --report FILE`), or by
// a page build's WebAssembly module in a child Node (wasmReplay.js, with the same options).
import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

/** The script that runs a page build's module headless in Node. */
export const WASM_REPLAY = fileURLToPath(new URL('./wasmReplay.js', import.meta.url));

/**
 * `build`: a native binary's path, or the catalog's {binary} or {site}. Resolves {code, signal,
 * timedOut, stderr, report (parsed, or null)}.
 */
export async function replayRecording(build, text, { timeoutMs }) {
  const { binary, site } = typeof build === 'string' ? { binary: build } : build;
  const dir = await mkdtemp(path.join(tmpdir(), 'st-replay-'));
  try {
    const recording = path.join(dir, 'recording.ilog');
    const reportFile = path.join(dir, 'report.json');
    await writeFile(recording, text, 'latin1');
    const [command, args] = site
      ? [process.execPath, [WASM_REPLAY, site, '--headless', '--replay', recording, '--report', reportFile]]
      : [binary, ['--replay', recording, '--data-dir', path.join(dir, 'data'), '--report', reportFile]];
    const child = spawn(command, args, {
      cwd: dir,
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: dir, XDG_DATA_HOME: dir, ...(process.env.GLIBC_TUNABLES ? { GLIBC_TUNABLES: process.env.GLIBC_TUNABLES } : {}) },
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => {
      if (stderr.length < 4096) stderr += chunk;
    });
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
    }, timeoutMs);
    const [code, signal] = await new Promise((resolve, reject) => {
      child.once('error', reject);
      child.once('close', (c, s) => resolve([c, s]));
    }).finally(() => clearTimeout(timer));
    let report = null;
    try {
      report = JSON.parse(await readFile(reportFile, 'utf8'));
    } catch {
      // no report: the run was refused or killed; the exit says which
    }
    return { code, signal, timedOut, stderr: stderr.trim(), report };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
