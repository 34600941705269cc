// The browser page end to end in headless Chromium, as a phone would use it: served from
// localhost, a solo game started with a tap, a stick dragged out with touches until the score
// shows it, and the gems a game earned still there after reloads. Saves a screenshot of the
// page in a phone-sized viewport.
//   node tests/web/page.test.mjs SITE_DIR SCREENSHOT.png
// Chromium is the one on PATH, or $CHROMIUM; scripts/web-test.sh installs playwright-core.
import assert from "node:assert/strict";
import { chromium, launchOptions, servePage, waitFor } from "./browser.mjs";

const [site, screenshot] = process.argv.slice(2);
assert.ok(site && screenshot, "usage: page.test.mjs SITE_DIR SCREENSHOT.png");

const server = await servePage(site);
const browser = await chromium.launch(launchOptions());
const failures = [];
try {
  // A phone: 390 x 844 CSS pixels at twice the pixels, touch only.
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().includes("favicon")) failures.push(`console: ${m.text()}`);
  });
  const probe = () => page.evaluate(() => window.stickTower.probe());
  const loaded = async () => {
    await page.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
    return waitFor("the home page", probe, (p) => p.home && p.controls.solo, 60000);
  };

  // A game played to its end by the built-in player, headless in the page, earns the gems.
  await page.goto(`${server.url}?headless&start=solo&bot&games=1&seed=3`);
  await page.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
  const report = await waitFor("the headless game's end", () => page.evaluate(() => window.stickTower.report()), (r) => r, 240000);
  assert.equal(report.games_over, 1, "the headless game ended once");
  assert.ok(report.gems > 0, `a game of ${report.scores} earned gems`);
  console.log(`headless game: score ${report.scores[0]}, ${report.gems} gems, ${report.frames} frames`);

  // The page as a player opens it: the gems are there, and the canvas fills it at the device's pixels.
  await page.goto(server.url);
  let home = await loaded();
  assert.equal(home.gems, report.gems, "the gems survive the reload");
  assert.equal(await page.evaluate(() => localStorage.getItem("sticktower/GemsAmount")), `i:${report.gems}`,
    "the store keeps an integer as its kind and value");
  // The analytics services' files live in the page's IndexedDB with the rest of the data.
  const saved = await page.evaluate(() => ({
    files: Module.FS.readdir("/data"),
    primary: Module.FS.readFile("/data/analytics-primary.jsonl", { encoding: "utf8" }),
  }));
  assert.ok(saved.files.includes("analytics-secondary.jsonl"), `data files: ${saved.files}`);
  assert.match(saved.primary, /"GameOver"/, "the headless game's analytics were kept");
  // The ad networks' reports reach the game without threads: the home page's banner loads.
  await waitFor("an advertisement to load", probe, (p) => (p.report.analytics.AdLoaded ?? 0) >= 1, 30000);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { width: c.width, height: c.height, css: c.getBoundingClientRect().toJSON() };
  });
  assert.equal(canvas.css.height, 844, "the canvas is as tall as the page");
  assert.equal(canvas.height, 844 * 2, "the canvas is drawn at the device's pixel ratio");
  assert.ok(Math.abs(canvas.width - Math.round(canvas.css.width * 2)) <= 1, "its width too");

  // A tap on SOLO starts a game.
  await page.touchscreen.tap(home.controls.solo[0], home.controls.solo[1]);
  let game = await waitFor("the solo game", probe, (p) => p.game && p.mode === "solo" && p.stick, 30000);
  assert.equal(game.score, 0);

  // The tower settles; then a finger drags a side stick out along its length.
  await page.waitForTimeout(1500);
  game = await probe();
  const touch = await context.newCDPSession(page);
  const finger = (type, [x, y]) =>
    touch.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  const { from, to } = game.stick;
  for (const [x, y] of [from, to])
    assert.ok(x >= 0 && x <= 390 && y >= 0 && y <= 844, `the drag from ${from} to ${to} stays on the screen`);
  await finger("touchStart", from);
  const steps = 60;
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await finger("touchMove", [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]);
    await page.waitForTimeout(25);  // about a second and a half for the whole pull, as a person pulls
  }
  await finger("touchEnd", to);
  game = await waitFor("the score to count the stick", probe, (p) => p.score >= 1, 30000);
  assert.equal(game.over, false, "one careful pull does not end the game");
  assert.equal(game.score, 1, "one stroke, one stick");
  await page.screenshot({ path: screenshot });
  console.log(`pulled a stick of row ${game.stick ? game.stick.row : "?"}: score ${game.score}`);

  // Two fingers spread apart bring the view closer to the tower.
  const before = (await probe()).view_distance;
  const [top, bottom] = [[195, 200], [195, 280]];
  await touch.send("Input.dispatchTouchEvent", { type: "touchStart",
    touchPoints: [{ x: top[0], y: top[1], id: 2 }, { x: bottom[0], y: bottom[1], id: 3 }] });
  for (let i = 1; i <= 30; ++i) {
    await touch.send("Input.dispatchTouchEvent", { type: "touchMove",
      touchPoints: [{ x: top[0], y: top[1] - 3 * i, id: 2 }, { x: bottom[0], y: bottom[1] + 3 * i, id: 3 }] });
    await page.waitForTimeout(20);
  }
  await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const closer = await waitFor("the view to come closer", probe, (p) => p.view_distance < before - 0.5, 10000);
  console.log(`pinched: the view from ${before.toFixed(1)} to ${closer.view_distance.toFixed(1)} units away`);

  // Reloaded in the middle of the game, the page opens at home with the gems as they were.
  await page.reload();
  home = await loaded();
  assert.equal(home.gems, report.gems, "the gems survive a reload during a game");
  const picture = await page.screenshot({ clip: { x: 0, y: 0, width: 64, height: 64 } });

  // The GPU taken away and given back, as a phone does to a page in the background: it starts again.
  const reloaded = page.waitForEvent("load", { timeout: 30000 });
  await page.evaluate(() => {
    const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    lose.loseContext();
    setTimeout(() => lose.restoreContext(), 200);
  });
  await reloaded;
  home = await loaded();
  assert.equal(home.gems, report.gems, "the gems survive the lost graphics context");
  await context.close();

  // With a mouse in a wide window, which the game fills in its landscape layout: a click on SOLO
  // and a stick dragged out.
  const desk = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const deskPage = await desk.newPage();
  deskPage.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  const deskProbe = () => deskPage.evaluate(() => window.stickTower.probe());
  await deskPage.goto(server.url);
  await deskPage.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
  const deskHome = await waitFor("the home page", deskProbe, (p) => p.home && p.controls.solo, 60000);
  const deskCanvas = await deskPage.evaluate(() => {
    const c = document.getElementById("canvas");
    return { width: c.width, height: c.height, css: c.getBoundingClientRect().toJSON() };
  });
  assert.deepEqual([deskCanvas.css.left, deskCanvas.css.top, deskCanvas.css.width, deskCanvas.css.height],
    [0, 0, 1280, 800], "the canvas is the whole window");
  assert.deepEqual([deskCanvas.width, deskCanvas.height], [1280, 800], "and draws at its size");
  assert.ok(Math.abs(deskHome.controls.solo[0] - 640) < 1, `SOLO in the middle (${deskHome.controls.solo})`);
  const left = 0;
  await deskPage.mouse.click(left + deskHome.controls.solo[0], deskHome.controls.solo[1]);
  await waitFor("the solo game", deskProbe, (p) => p.game && p.stick, 30000);
  await deskPage.waitForTimeout(1500);
  const pull = (await deskProbe()).stick;
  // Half as far again as the probe's pull, kept in the window.
  const end = [pull.from[0] + 1.5 * (pull.to[0] - pull.from[0]), pull.from[1] + 1.5 * (pull.to[1] - pull.from[1])]
    .map((v, i) => Math.min(Math.max(v, 1), (i ? 800 : 1280) - 1));
  await deskPage.mouse.move(left + pull.from[0], pull.from[1]);
  await deskPage.mouse.down();
  for (let i = 1; i <= 60; ++i) {
    const t = i / 60;
    await deskPage.mouse.move(left + pull.from[0] + (end[0] - pull.from[0]) * t, pull.from[1] + (end[1] - pull.from[1]) * t);
    await deskPage.waitForTimeout(25);
  }
  await deskPage.mouse.up();
  await waitFor("the mouse's stick to count", deskProbe, (p) => p.score >= 1, 30000);
  console.log(`mouse: pulled from ${pull.from.map(Math.round)} to ${end.map(Math.round)} on a canvas 1280 x 800`);
  await desk.close();

  // The promotion comes over the browser's fetch: its document and picture from a server that
  // the routes below stand in for, on another origin. A link may name only a loopback host for it.
  const promo = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true });
  const cors = { "Access-Control-Allow-Origin": "*" };
  const asked = [];
  await promo.route("http://127.0.0.1:9/**", (route) => {
    const url = route.request().url();
    asked.push(url);
    if (url.endsWith("/ad/android.json"))
      return route.fulfill({ status: 200, headers: cors, contentType: "application/json", body: JSON.stringify({
        active: true, image: "http://127.0.0.1:9/ad/picture.png", text: "Try it", redirect: "https://promo.test/app" }) });
    if (url.endsWith("/ad/picture.png"))
      return route.fulfill({ status: 200, headers: cors, contentType: "image/png", body: picture });
    return route.fulfill({ status: 404, headers: cors });
  });
  const promoPage = await promo.newPage();
  promoPage.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  await promoPage.goto(`${server.url}?promo-host=promo.test`);
  await waitFor("the refusal", () => promoPage.textContent("#status"), (t) => /promotion host/.test(t), 30000);
  assert.equal(await promoPage.evaluate(() => window.stickTower.probe().frame), undefined, "no game runs");
  await promoPage.goto(`${server.url}?promo-host=127.0.0.1:9`);
  await promoPage.waitForFunction(() => window.stickTower, null, { timeout: 60000 });
  await waitFor("the promotion", () => promoPage.evaluate(() => window.stickTower.probe()), (p) => p.promo, 30000);
  assert.deepEqual(asked, ["http://127.0.0.1:9/ad/android.json", "http://127.0.0.1:9/ad/picture.png"]);
  await promo.close();
} finally {
  await browser.close();
  server.close();
}
assert.deepEqual(failures, [], "the page reported no errors");
console.log("page test: passed");
