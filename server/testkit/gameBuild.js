// The game binary that the boards' tests record with and verify against: $ST_GAME, else the
// checkout's test build (CI builds it before the server's tests), else its release build, which
// scripts/sticktower makes when it is missing.
import { execFileSync } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import { fileURLToPath } from 'node:url';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));

function runnable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

let found;

/** {binary, version}, building the release game first when no build is there. */
export function gameBuild() {
  if (found) return found;
  const candidates = [process.env.ST_GAME, `${ROOT}build/test/sticktower`, `${ROOT}build/release/sticktower`].filter(Boolean);
  let binary = candidates.find(runnable);
  if (!binary) {
    execFileSync('bash', [`${ROOT}scripts/sticktower`, '--version'], { stdio: ['ignore', 'ignore', 'inherit'] });
    binary = `${ROOT}build/release/sticktower`;
  }
  const version = execFileSync(binary, ['--version'], { encoding: 'utf8' }).trim().split(' ').at(-1);
  found = { binary, version };
  return found;
}
