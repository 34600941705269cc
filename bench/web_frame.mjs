// The classic game's frame in headless Chromium against the native headless build, on the same
// machine in one run: the built-in player plays solo with the same seed and frame count in
// both, nothing drawn, and each run reports its frames' wall times. Rounds alternate the two
// so that a change in the machine's load falls on both.
//   node bench/web_frame.mjs SITE_DIR NATIVE_EXE [FRAMES] [ROUNDS]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, launchOptions, servePage, waitFor } from "../tests/web/browser.mjs";

const [site, native, framesArg, roundsArg] = process.argv.slice(2);
if (!site || !native) throw new Error("usage: web_frame.mjs SITE_DIR NATIVE_EXE [FRAMES] [ROUNDS]");
const frames = Number(framesArg ?? 3000);
const rounds = Number(roundsArg ?? 3);
const seed = 1;

function runNative() {
  const dir = mkdtempSync(join(tmpdir(), "st-bench-"));
  try {
    const report = join(dir, "report.json");
    execFileSync(native, ["--headless", "--start", "solo", "--bot", "--games", "1000", "--seed", String(seed),
      "--frames", String(frames), "--data-dir", join(dir, "data"), "--report", report], { stdio: "inherit" });
    return JSON.parse(readFileSync(report, "utf8"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function runBrowser(browser, url) {
  const context = await browser.newContext();  // empty storage: the same first game as the native run's
  try {
    const page = await context.newPage();
    await page.goto(`${url}?headless&start=solo&bot&games=1000&seed=${seed}&frames=${frames}`);
    await page.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
    return await waitFor("the run's end", () => page.evaluate(() => window.stickTower.report()), (r) => r, 600000);
  } finally {
    await context.close();
  }
}

const server = await servePage(site);
const browser = await chromium.launch(launchOptions());
const rows = [];
try {
  for (let i = 0; i < rounds; ++i) {
    const n = runNative();
    const b = await runBrowser(browser, server.url);
    if (n.frames !== frames || b.frames !== frames) throw new Error(`runs ended early: ${n.frames}, ${b.frames}`);
    rows.push({ native: n.frame_ms, browser: b.frame_ms, scores: [n.scores, b.scores] });
    console.log(`round ${i + 1}: p50 native ${n.frame_ms.p50.toFixed(3)} ms, browser ${b.frame_ms.p50.toFixed(3)} ms` +
      ` (${(b.frame_ms.p50 / n.frame_ms.p50).toFixed(2)}x); p99 ${n.frame_ms.p99.toFixed(3)} / ` +
      `${b.frame_ms.p99.toFixed(3)} ms; scores ${JSON.stringify(n.scores)} / ${JSON.stringify(b.scores)}`);
  }
} finally {
  await browser.close();
  server.close();
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ratio = median(rows.map((r) => r.browser.p50 / r.native.p50));
const ratio99 = median(rows.map((r) => r.browser.p99 / r.native.p99));
console.log(`classic frame, browser against native (median of ${rounds} rounds of ${frames} frames): ` +
  `p50 ${ratio.toFixed(2)}x, p99 ${ratio99.toFixed(2)}x (goal: at most 3x)`);
