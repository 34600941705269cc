// What the browser tests share: Chromium's launch options, the page served on a free localhost
// port, and polling the page until it shows what a step waits for.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";

const repo = join(dirname(fileURLToPath(import.meta.url)), "../..");

/// playwright-core, from where scripts/web-test.sh installs it ($ST_WEBTEST_DIR/node_modules).
export const { chromium } = createRequire(join(resolve(process.env.ST_WEBTEST_DIR ?? join(repo, "build/webtest")), "/"))(
  "playwright-core");

/// Chromium from $CHROMIUM or PATH. The machine may have no network: Chromium's own background
/// traffic is turned off so that it neither waits for it nor fills the log with its failures.
export function launchOptions() {
  let executablePath = process.env.CHROMIUM;
  if (!executablePath) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      try {
        executablePath = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
        if (executablePath) break;
      } catch {}
    }
  }
  if (!executablePath) throw new Error("no Chromium on PATH (install Debian's chromium, or set CHROMIUM)");
  return {
    executablePath,
    headless: true,
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
      "--disable-default-apps", "--mute-audio"],
  };
}

/// Serves `site` with scripts/web-serve.mjs on a free port; resolves to { url, close() }.
export function servePage(site) {
  const serve = join(repo, "scripts/web-serve.mjs");
  const child = spawn(process.execPath, [serve, site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.on("line", (line) => {
      const m = /^Serving (http:\/\/\S+)$/.exec(line);
      if (m) resolve({ url: m[1], close: () => child.kill() });
    });
    child.on("exit", (code) => reject(new Error(`the page server stopped (${code})`)));
  });
}

/// Calls `look` until `ready` accepts what it gives; fails after `timeoutMs` naming `what`.
export async function waitFor(what, look, ready, timeoutMs) {
  const until = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await look();
    if (ready(last)) return last;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last saw ${JSON.stringify(last)?.slice(0, 600)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
