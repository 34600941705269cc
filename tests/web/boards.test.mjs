// A browser game on the boards end to end: the page, on a phone (touch, 390 x 844 at twice the
// pixels), plays a stack game with its built-in player against a real server of the test's own
// (Redis, a server process and a verifier holding this very page build, on loopback); the page
// records the game, sends it packed, the verifier replays it with the page's module in Node, and
// the game's popup shows its rank. Saves a screenshot of the popup with the rank.
//   node tests/web/boards.test.mjs SITE_DIR SCREENSHOT.png [WIDTHxHEIGHT@SCALE]    (default 390x844@2)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { gunzipSync } from "node:zlib";
import { WASM_REPLAY } from "../../server/src/boards/ReplayRun.js";
import { BoardClient } from "../../server/testkit/BoardClient.js";
import { Cluster } from "../../server/testkit/cluster.js";
import { startVerifier } from "../../server/testkit/verifiers.js";
import { chromium, launchOptions, servePage, waitFor } from "./browser.mjs";

const [site, screenshot, size = "390x844@2"] = process.argv.slice(2);
assert.ok(site && screenshot, "usage: boards.test.mjs SITE_DIR SCREENSHOT.png [WIDTHxHEIGHT@SCALE]");
const [, width, height, scale] = (/^(\d+)x(\d+)(?:@(\d+))?$/.exec(size) ?? []).map((n) => Number(n ?? 1));
assert.ok(width && height, `a size is WIDTHxHEIGHT or WIDTHxHEIGHT@SCALE, not ${size}`);

const version = execFileSync(process.execPath, [WASM_REPLAY, site, "--version"], { encoding: "utf8" }).trim().split(" ").at(-1);
const pageServer = await servePage(site);
const cluster = await Cluster.start({
  processes: 1,
  env: { ST_BOARD_KEY: randomBytes(32).toString("hex"), ST_ORIGINS: new URL(pageServer.url).origin },
});
const verifier = await startVerifier(cluster.redisUrl, { builds: [`browser:${version}=${site}`], workers: 1 });
const browser = await chromium.launch(launchOptions());
const failures = [];
try {
  // The player chose a name before: the page's store holds the id, token and name it was given.
  const player = await BoardClient.register(cluster.url(0), "Pip");
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  await context.addInitScript(({ id, token }) => {
    localStorage.setItem("sticktower/BoardPlayerIdToken", `s:${id}`);
    localStorage.setItem("sticktower/BoardPlayerToken", `s:${token}`);
    localStorage.setItem("sticktower/BoardPlayerName", "s:Pip");
  }, { id: player.id, token: player.token });
  const page = await context.newPage();
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  const sent = [];
  page.on("request", (request) => {
    if (request.method() === "POST" && new URL(request.url()).pathname === "/submissions") {
      sent.push({ query: new URL(request.url()).searchParams, body: request.postDataBuffer() });
    }
  });
  const probe = () => page.evaluate(() => window.stickTower.probe());
  // The built-in player waits on the popup for the boards' word, then the run ends on that frame.
  const query = `start=stack&bot&games=1&seed=7&board-server=${encodeURIComponent(cluster.url(0))}`;
  await page.goto(`${pageServer.url}?${query}`);
  await page.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
  const verifying = await waitFor("the first game sent", probe, (p) => /verifying|refused|not verified|Cannot/.test(p.board_status ?? ""), 420000);
  assert.equal(verifying.board_status, "verifying\u2026", "the game was sent and is being verified");
  const ranked = await waitFor("the game's rank", probe, (p) => !/verifying|sending/.test(p.board_status), 60000);
  await waitFor("the run's end", () => page.evaluate(() => window.stickTower.report()), (r) => r, 30000);
  await page.screenshot({ path: screenshot });
  assert.equal(ranked.board_status, "RANK #1 of all time", JSON.stringify(verifier.logs()));

  // What the page sent: a browser recording of its own build, gzip packed well below its size.
  assert.equal(sent.length, 1, "one game sent");
  const [{ query: fields, body }] = sent;
  assert.deepEqual([fields.get("platform"), fields.get("version"), fields.get("game")], ["browser", version, "stack"]);
  const text = gunzipSync(body).toString("latin1");
  assert.match(text, /^sticktower-input 1\nseed \d+\nstart stack\n/);
  // Stored blocks would leave it as large as it is; deflate packs a frame log several times over.
  assert.ok(body.length * 3 < text.length, `packed ${body.length} bytes of ${text.length}`);
  assert.deepEqual((await player.board("stack")).body.me, { rank: 1, score: Number(fields.get("score")) }, "the board holds the page's score");
  const frames = text.split("\n").filter((l) => l.startsWith("frame ")).length;
  console.log(`boards: the page's stack game of ${frames} frames, ${text.length} bytes packed to ${body.length}, ${ranked.board_status}`);
  await context.close();
} finally {
  await browser.close();
  await verifier.stop();
  await cluster.stop();
  pageServer.close();
}
assert.deepEqual(failures, [], "the page reported no errors");
console.log("boards test: passed");
