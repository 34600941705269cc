// The game builds a verifier holds, by the version they print and where they were built for:
// "VERSION=PATH" for a native build that replays desktop recordings. A recording from any other
// build is kept unverified, since the server cannot replay it exactly as it was played.
import { execFileSync } from 'node:child_process';
import { accessSync, constants } from 'node:fs';

export class BuildCatalog {
  /** `entries`: "1.0.0=/opt/sticktower-1.0.0/bin/sticktower", ...; throws for one that cannot run. */
  constructor(entries) {
    this.native = new Map();
    for (const entry of entries) {
      const eq = entry.indexOf('=');
      const version = entry.slice(0, eq).trim();
      const binary = entry.slice(eq + 1).trim();
      if (eq <= 0 || !binary) throw new Error(`a build is VERSION=PATH, not "${entry}"`);
      try {
        accessSync(binary, constants.X_OK);
      } catch {
        throw new Error(`the build ${version} at ${binary} cannot be run`);
      }
      this.native.set(version, binary);
    }
  }

  /** Throws when a build's own `--version` names another version than it is listed under. */
  checkVersions() {
    for (const [version, binary] of this.native) {
      const said = execFileSync(binary, ['--version'], { encoding: 'utf8', timeout: 10_000 }).trim().split(' ').at(-1);
      if (said !== version) throw new Error(`the build at ${binary} is version ${said}, not ${version}`);
    }
  }

  get versions() {
    return [...this.native.keys()];
  }

  /** {binary} to replay a recording of that build with, or {unverified: reason}. */
  find(version, platform) {
    if (platform === 'browser') {
      return { unverified: 'browser recordings are not replayed yet: the page\'s build runs only in a browser' };
    }
    const binary = this.native.get(version);
    return binary ? { binary } : { unverified: `this server holds no desktop build ${version}` };
  }
}
