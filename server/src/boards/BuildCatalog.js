// The game builds a verifier holds, by the version they print and where they were built for:
// "VERSION=PATH" for a native build that replays desktop recordings, "browser:VERSION=SITE_DIR"
// for a page build (the folder with its sticktower.js, .wasm and .data) that replays browser
// recordings in Node. A recording from any other build is kept unverified, since the server
// cannot replay it exactly as it was played.
import { execFileSync } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { WASM_REPLAY } from './ReplayRun.js';

const BROWSER = 'browser:';
const PAGE_FILES = ['sticktower.js', 'sticktower.wasm', 'sticktower.data'];

export class BuildCatalog {
  /** `entries`: "1.0.0=/opt/sticktower-1.0.0/bin/sticktower", "browser:1.0.0=/srv/page-1.0.0", ...; throws for one that cannot run. */
  constructor(entries) {
    this.native = new Map();
    this.browser = new Map();
    for (const entry of entries) {
      const page = entry.trim().startsWith(BROWSER);
      const text = page ? entry.trim().slice(BROWSER.length) : entry;
      const eq = text.indexOf('=');
      const version = text.slice(0, eq).trim();
      const where = text.slice(eq + 1).trim();
      if (eq <= 0 || !where) throw new Error(`a build is VERSION=PATH or browser:VERSION=SITE_DIR, not "${entry}"`);
      if (page) {
        const site = path.resolve(where);
        for (const file of PAGE_FILES) {
          try {
            accessSync(path.join(site, file), constants.R_OK);
          } catch {
            throw new Error(`the page build ${version} at ${site} has no ${file}`);
          }
        }
        this.browser.set(version, site);
        continue;
      }
      try {
        accessSync(where, constants.X_OK);
      } catch {
        throw new Error(`the build ${version} at ${where} cannot be run`);
      }
      this.native.set(version, where);
    }
  }

  /** Throws when a build's own `--version` names another version than it is listed under. */
  checkVersions() {
    const check = (version, where, command, args) => {
      const said = execFileSync(command, args, { encoding: 'utf8', timeout: 10_000 }).trim().split(' ').at(-1);
      if (said !== version) throw new Error(`the build at ${where} is version ${said}, not ${version}`);
    };
    for (const [version, binary] of this.native) check(version, binary, binary, ['--version']);
    for (const [version, site] of this.browser) check(version, site, process.execPath, [WASM_REPLAY, site, '--version']);
  }

  get versions() {
    return [...this.native.keys(), ...[...this.browser.keys()].map((v) => BROWSER + v)];
  }

  /** {binary} or {site} to replay a recording of that build with, or {unverified: reason}. */
  find(version, platform) {
    if (platform === 'browser') {
      const site = this.browser.get(version);
      return site ? { site } : { unverified: `this server holds no browser build ${version}` };
    }
    const binary = this.native.get(version);
    return binary ? { binary } : { unverified: `this server holds no desktop build ${version}` };
  }
}
