// The page's online client against the real server: Redis and two server processes of the test's
// own on loopback ports (server/testkit), the client alone in a page (tests/web/online-probe)
// served on localhost and allowed by the server's origin list. Two pages in headless Chromium
// ask for a quick match, one through each process, and both get "hello" and the game's "match".
//   node tests/web/online.test.mjs PROBE_SITE_DIR
import assert from "node:assert/strict";
import { Cluster } from "../../server/testkit/cluster.js";
import { chromium, launchOptions, servePage, waitFor } from "./browser.mjs";

const [site] = process.argv.slice(2);
assert.ok(site, "usage: online.test.mjs PROBE_SITE_DIR");

const page = await servePage(site);
const origin = new URL(page.url).origin;
const cluster = await Cluster.start({ processes: 2, env: { ST_ORIGINS: origin } });
const browser = await chromium.launch(launchOptions());
try {
  const players = [];
  for (const i of [0, 1]) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true });
    const tab = await context.newPage();
    tab.on("pageerror", (e) => assert.fail(`page error: ${e.message}`));
    await tab.goto(`${page.url}?server=${encodeURIComponent(cluster.url(i))}`);
    players.push(tab);
    // The first waits in a room of its own before the second asks.
    if (i === 0) await waitFor("the first hello", () => tab.evaluate(() => window.stOnline ?? []), (e) => e.some((x) => x.type === "hello"), 20000);
  }
  const seen = [];
  for (const tab of players) {
    const events = await waitFor("hello and a running game", () => tab.evaluate(() => window.stOnline ?? []),
      (e) => e.some((x) => x.type === "error") || e.some((x) => x.type === "match" && x.phase === "playing"), 20000);
    assert.ok(!events.some((x) => x.type === "error"), `no error: ${JSON.stringify(events)}`);
    seen.push(events);
  }
  const hellos = seen.map((e) => e.find((x) => x.type === "hello"));
  const games = seen.map((e) => e.find((x) => x.type === "match" && x.phase === "playing"));
  assert.equal(hellos[0].roomId, hellos[1].roomId, "both in one room");
  assert.notEqual(hellos[0].seat, hellos[1].seat, "at two seats");
  assert.equal(hellos[0].sticks, 48);
  assert.equal(games[0].seed, games[1].seed, "one tower for both");
  console.log(`two pages in room ${hellos[0].roomId}, seats ${hellos[0].seat} and ${hellos[1].seat}, seed ${games[0].seed}`);
} finally {
  await browser.close();
  await cluster.stop();
  page.close();
}
