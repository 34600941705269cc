// A desktop player against a phone's page, one whole online game: Redis and two server processes
// of the test's own (server/testkit) with a short turn clock, the built desktop game's online bot
// on process 0 and the page's built-in player in headless Chromium (a phone: 390 x 844, touch) on
// process 1. Both must tell the same game: every turn once, with the same side, stick, fall and
// tower hash, and the same winner; each side played its own turns. Saves the page mid-game. A
// game still running after kPlayMs is ended by the desktop player quitting (SIGTERM: it writes its
// report and leaves the room), which the page wins.
//   node tests/web/online-game.test.mjs SITE_DIR GAME_BINARY SCREENSHOT.png
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Cluster, eventually, stopChild, track } from "../../server/testkit/cluster.js";
import { chromium, launchOptions, servePage, waitFor } from "./browser.mjs";

const [site, binary, screenshot] = process.argv.slice(2);
assert.ok(site && binary && screenshot, "usage: online-game.test.mjs SITE_DIR GAME_BINARY SCREENSHOT.png");

// The built-in player takes a number of frames per turn, and a phone-sized page in Chromium's
// software renderer draws 12 frames a second or fewer on a busy machine: a turn of the page's takes
// 13 s or more, and the clock gives it room. A careful player's tower stands for many minutes, so
// a game that has not ended (by a fall or a clock) after kPlayMs is ended by the desktop quitting.
const kTurnSeconds = "45";
const kPlayMs = 150 * 1000;
const kGameMs = kPlayMs + 3 * 60 * 1000;

/// The turns of a report's "online" object's only game, and that game.
function onlyGame(online, who) {
  assert.ok(online, `${who} has an online record`);
  assert.equal(online.games.length, 1, `${who} saw one game: ${JSON.stringify(online.games).slice(0, 400)}`);
  return online.games[0];
}

/// The watched turns' largest stick difference before easing (and the turn it was in) and after.
function largestWatched(turns) {
  const watched = turns.filter((t) => !t.mine && t.diffMm !== undefined);
  const worst = watched.reduce((a, t) => (a && a.diffMm >= t.diffMm ? a : t), null);
  const after = Math.max(0, ...watched.filter((t) => t.afterEaseMm !== undefined).map((t) => t.afterEaseMm));
  return { count: watched.length, worst, after };
}

const dir = mkdtempSync(join(tmpdir(), "st-online-game-"));
const served = await servePage(site);
let cluster, browser, desktop;
const seen = {};  // what each side recorded, printed when a check fails
const desktopLines = [];
try {
  const origin = new URL(served.url).origin;
  cluster = await Cluster.start({ processes: 2, env: { ST_ORIGINS: origin, ST_TURN_SECONDS: kTurnSeconds } });

  // The desktop player waits in a room of its own first; the page's quick match then finds it
  // through the other process.
  const reportFile = join(dir, "desktop.json");
  desktop = track(spawn(binary, ["--headless", "--start", "online", "--bot", "--games", "1", "--server", cluster.url(0),
    "--report", reportFile, "--data-dir", join(dir, "desktop-data")], { stdio: ["ignore", "pipe", "pipe"] }), desktopLines);
  // The engine makes the room on whichever process it picks.
  const rooms = async () => (await Promise.all([0, 1].map((i) => cluster.health(i).catch(() => ({}))))).reduce(
    (n, h) => n + (h.rooms ?? 0), 0);
  await eventually(async () => (await rooms()) === 1, { timeoutMs: 30000, what: "the desktop player's room" });

  const started = Date.now();
  browser = await chromium.launch(launchOptions());
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
    hasTouch: true });
  const page = await context.newPage();
  const failures = [];
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  await page.goto(`${served.url}?start=online&bot&server=${encodeURIComponent(cluster.url(1))}`);
  await page.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
  const probe = () => page.evaluate(() => window.stickTower.probe());

  // The page's run ends when its player has seen the game end and left. Each turn is told as it
  // ends, and the page is saved once a few turns are played with the tower still up.
  let told = 0, saved = false, quit = false;
  const pageReport = await waitFor("the page's run to end", async () => {
    if (!quit && Date.now() - started > kPlayMs) {
      quit = true;
      console.log(`${((Date.now() - started) / 1000).toFixed(1)} s: the game goes on; the desktop player quits`);
      desktop.kill("SIGTERM");
    }
    const report = await page.evaluate(() => window.stickTower.report());
    const game = report ? null : (await probe()).online?.games?.[0];
    const turns = game?.turns ?? [];
    for (; told < turns.length; ++told)
      console.log(`${((Date.now() - started) / 1000).toFixed(1)} s: turn ${turns[told].turn}, side ${turns[told].side}` +
        `${turns[told].mine ? " (the page's)" : ""}${turns[told].fell ? ", the tower fell" : ""}`);
    if (!saved && turns.length >= 3 && game.winner < 0) {
      await page.screenshot({ path: screenshot });
      saved = true;
      console.log(`the page mid-game after ${turns.length} turns: ${screenshot}`);
    }
    return report;
  }, (r) => r, kGameMs);
  if (!saved) console.log("the game ended within three turns: no mid-game screenshot");
  let timer;
  const exited = await Promise.race([desktop.exited, new Promise((r) => (timer = setTimeout(() => r(null), 60000)))]);
  clearTimeout(timer);  // else it holds the test's process open
  assert.deepEqual(exited, { code: 0, signal: null }, `the desktop run ended well:\n${desktopLines.slice(-20).join("\n")}`);
  assert.deepEqual(failures, []);
  const desktopReport = JSON.parse(readFileSync(reportFile, "utf8"));

  const web = pageReport.online, native = desktopReport.online;
  Object.assign(seen, { page: web, desktop: native });
  const gw = onlyGame(web, "the page"), gn = onlyGame(native, "the desktop");
  assert.equal(web.room, native.room, "one room");
  assert.notEqual(web.seat, native.seat, "two seats");
  assert.ok(gw.winner === 0 || gw.winner === 1, `a winner: ${JSON.stringify(gw).slice(0, 300)}`);
  const pick = (turns) => turns.map(({ turn, side, stick, fell, hash }) => ({ turn, side, stick, fell, hash }));
  assert.ok(gw.turns.length > 0, "turns were played");
  assert.deepEqual(gw.turns.map((t) => t.turn), gw.turns.map((_, i) => i + 1), "the page has each turn once, in order");
  if (quit) {
    // The desktop left mid-game: the page won, and the desktop's list may stop a turn short.
    assert.equal(gw.reason, "left");
    assert.ok(gw.iWon, "the page won when the desktop player quit");
    assert.equal(gw.winner, web.seat);
    const common = Math.min(gw.turns.length, gn.turns.length);
    assert.ok(Math.abs(gw.turns.length - gn.turns.length) <= 1, `${gw.turns.length} turns against ${gn.turns.length}`);
    assert.deepEqual(pick(gw.turns).slice(0, common), pick(gn.turns).slice(0, common), "both saw the same turns");
  } else {
    assert.equal(web.finalStage, native.finalStage);
    assert.equal(gw.winner, gn.winner, "one winner");
    assert.equal(gw.reason, gn.reason);
    assert.notEqual(gw.iWon, gn.iWon, "one of them won");
    assert.deepEqual(pick(gw.turns), pick(gn.turns), "both saw the same turns");
  }
  for (const [report, game, who] of [[web, gw, "the page"], [native, gn, "the desktop"]]) {
    for (const t of game.turns)
      assert.equal(t.mine, t.side === report.seat, `${who} plays its own turns and watches the others: ${JSON.stringify(t)}`);
    assert.ok(game.turns.some((t) => t.mine), `${who} played a turn`);
  }

  for (const [report, game, who] of [[web, gw, "the page"], [native, gn, "the desktop"]]) {
    const { count, worst, after } = largestWatched(game.turns);
    console.log(`${who} (seat ${report.seat}): ${count} turns watched to their end; largest difference before easing ` +
      (worst ? `${worst.diffMm.toFixed(2)} mm (turn ${worst.turn}, stick ${worst.diffStick})` : "none") +
      `, after easing ${after.toFixed(4)} mm`);
  }
  console.log(`one game, ${gw.turns.length} turns, won by seat ${gw.winner} (${gw.reason}); the page's run took ` +
    `${pageReport.wall_seconds.toFixed(1)} s`);
} catch (error) {
  const log = (() => { try { return readFileSync(join(dir, "desktop-data", "debug.log"), "utf8"); } catch { return ""; } })();
  console.error(`the desktop game's last lines:\n${[...desktopLines, ...log.split("\n").filter((l) => !l.startsWith("Analytics"))]
    .slice(-15).join("\n")}`);
  for (const [who, online] of Object.entries(seen)) console.error(`${who}'s online record: ${JSON.stringify(online)}`);
  throw error;
} finally {
  await stopChild(desktop);
  await browser?.close();
  await cluster?.stop();
  served.close();
  rmSync(dir, { recursive: true, force: true });
}
