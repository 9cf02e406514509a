// Every screen at phone size, measured as a finger and an eye meet it: on each screen a player reaches
// (consent, menu, settings, shop and its two popups, an interstitial, a rewarded video, level selection,
// a level's objective, its HUD and pause menu, the low-health offer and each end panel) every control has
// at least 48 x 48 CSS px where a finger presses it, and the whole of that square answers with the control
// itself (no neighbour takes part of it); every text is at least 14 CSS px and stays inside its panel and
// the screen. Prints a table of every control's touch size and every text's size. `--walk menu` takes the
// menu's side and a level's start, `--walk ends` the ends of levels (each fits a browser test's time).
//   node phonesize.mjs --dist build/web/dist --walk menu|ends
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { browserTest, consentToMenu, option, phonePage, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const walk = option("walk", "menu");
const shots = option("shots", "");  // when given, each screen's picture is saved there as phone-SCREEN.png
if (shots) mkdirSync(shots, { recursive: true });
const kTouch = 48, kText = 14, slack = 0.5;

const rows = [];      // the table: screen, what, name, size
const faults = [];

const shown = (page, name, timeout = 60000) =>
  page.waitForFunction((n) => window.Module?.streakWidgetRect?.(n), { timeout, polling: 100 }, name);

// The 48 x 48 square a finger needs, about the control's drawn middle and kept inside its touch area.
function fingerSquare(w) {
  const [dx, dy, dw, dh] = w.drawn, [tx, ty, tw, th] = w.touch;
  const side = (mid, lo, size) => Math.min(Math.max(mid - kTouch / 2, lo), lo + Math.max(size - kTouch, 0));
  return [side(dx + dw / 2, tx, tw), side(dy + dh / 2, ty, th)];
}

const inside = (a, b) => a[0] >= b[0] - slack && a[1] >= b[1] - slack &&
                         a[0] + a[2] <= b[0] + b[2] + slack && a[1] + a[3] <= b[1] + b[3] + slack;

// Measures what shows now as `screen`: each control's touch area (and who answers across its finger
// square), each text's size and place.
async function measure(page, screen) {
  const widgets = await page.evaluate(() => window.Module.streakSurvey());
  if (shots) await page.screenshot({ path: path.join(shots, "phone-" + screen.replace(/ /g, "-") + ".png") });
  const view = [0, 0, 844, 390];
  let controls = 0;
  for (const w of widgets) {
    if (w.kind === "text") {
      rows.push([screen, "text", `${w.name}: "${w.text.slice(0, 40)}"`, w.size.toFixed(1)]);
      if (w.size < kText - 0.05) faults.push(`${screen}: "${w.text}" is ${w.size.toFixed(1)} CSS px`);
      if (!inside(w.block, w.within)) faults.push(`${screen}: "${w.text}" overflows its panel (${w.block.map(Math.round)} in ${w.within.map(Math.round)})`);
      if (!inside(w.block, view)) faults.push(`${screen}: "${w.text}" overflows the screen`);
      continue;
    }
    if (!w.reachable) continue;  // under a popup or the banner: not a control a player can tap now
    ++controls;
    const [, , tw, th] = w.touch;
    rows.push([screen, w.kind, w.name, `${tw.toFixed(0)} x ${th.toFixed(0)}`]);
    if (tw < kTouch - slack || th < kTouch - slack) {
      faults.push(`${screen}: ${w.name} has ${tw.toFixed(0)} x ${th.toFixed(0)} CSS px of touch area`);
      continue;
    }
    if (w.name === "Ad Close") continue;  // the overlay's own pointer rule, not the widgets'
    const [x0, y0] = fingerSquare(w);
    const steps = [0.5, 12, 24, 36, 47.5];
    const answers = await page.evaluate((x0, y0, steps) => {
      const seen = [];
      for (const dy of steps) for (const dx of steps) seen.push(window.Module.streakPointerTarget(x0 + dx, y0 + dy));
      return seen;
    }, x0, y0, steps);
    const others = [...new Set(answers.filter((a) => a !== w.name))];
    if (others.length) faults.push(`${screen}: a finger on ${w.name} lands on ${others.map((o) => o || "the world").join(", ")} too`);
  }
  assert.ok(controls > 0 || screen === "no video", `${screen}: some control is on screen`);
}

// Waits for an ad overlay's close button (a video's once the reward is earned) and taps it.
async function closeAd(page) {
  const handle = await page.waitForFunction(() => window.Module.streakAdCloseRect(true), { timeout: 60000, polling: 100 }, { renderer: "llvmpipe" });
  const r = await handle.jsonValue();
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  await page.waitForFunction(() => !window.Module.streakAdCloseRect(), { timeout: 10000, polling: 100 }, { renderer: "llvmpipe" });
}

await browserTest(dist, async ({ page, problems, server, browser }) => {
  // A page of its own, with a profile of its own (nothing stored yet), at `query`.
  const fresh = async (query, walk) => {
    const context = await browser.createBrowserContext();
    const { page: p, problems: more } = await phonePage(context);
    await p.goto(server.url + query, { waitUntil: "load" }, { renderer: "llvmpipe" });
    await walk(p);
    problems.push(...more);
    await context.close();
  };
  async function menuSide() {
  // The menu side, by taps: consent, menu, settings, then as a player who has won a level (so that the
  // shop's interstitial shows) and has too little cash for a look.
  await page.goto(server.url + "?offline", { waitUntil: "load" }, { renderer: "llvmpipe" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  await shown(page, "Ok");
  await measure(page, "consent");
  await tap(page, "Ok");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
  await waitForEvent(page, (e) => e.call === "banner");
  await shown(page, "Play");
  await pause(500);
  await measure(page, "menu");
  await tap(page, "Settings");
  await shown(page, "Cross");
  await measure(page, "settings");
  await tap(page, "Cross");
  await page.evaluate(() => new Promise((resolve, reject) => {
    const FS = window.Module.FS, file = "/progress/progress.json";
    const values = JSON.parse(FS.readFile(file, { encoding: "utf8" }));
    values["Current Cash"] = 0;
    values["Levels Unlocked"] = 2;
    FS.writeFile(file, JSON.stringify(values));
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  await page.reload({ waitUntil: "load" }, { renderer: "llvmpipe" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
  await tap(page, "Play");
  await waitForEvent(page, (e) => e.call === "interstitial" && e.shown);
  await page.waitForFunction(() => window.Module.streakAdCloseRect(), { timeout: 30000, polling: 100 }, { renderer: "llvmpipe" });
  await measure(page, "interstitial");
  await closeAd(page);
  await shown(page, "Next Car");
  await pause(500);
  await measure(page, "shop");
  await tap(page, "Next Car");
  await pause(300);
  await tap(page, "Buy 2");
  await shown(page, "Later");
  await measure(page, "not enough cash");
  await tap(page, "Watch");
  await waitForEvent(page, (e) => e.call === "rewarded" && e.shown);
  await measure(page, "rewarded video");
  await closeAd(page);
  await tap(page, "Previous Car");  // back to the look owned, which can play
  await pause(300);
  await tap(page, "Next");
  await shown(page, "Level 1");
  await pause(500);
  const selection = await page.evaluate(() => window.streakEvents.filter((e) => e.call === "interstitial").length);
  if (selection > 1 && (await page.evaluate(() => window.Module.streakAdCloseRect()))) await closeAd(page);
  await measure(page, "level select");

  // A level: its objective, the HUD, the pause menu.
  await tap(page, "Level 1");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await shown(page, "Objective Next");
  await pause(500);
  await measure(page, "objective");
  await tap(page, "Objective Next");
  await waitForEvent(page, (e) => e.type === "timescale" && e.value === 1);
  await pause(1000);
  await measure(page, "HUD");
  await tap(page, "Pause");
  await shown(page, "Resume");
  if (await page.evaluate(() => window.Module.streakAdCloseRect())) await closeAd(page);
  await measure(page, "pause");

  // The popup with no video to show: a script (on a fresh profile) asks that the next video have none. Its
  // frames are a tenth of a second each, so that a slow software renderer still gets there in time.
  const script = "data:text/plain," + encodeURIComponent(
    ["rewarded unavailable", "frame 0.1 40", "press Ok", "frame 0.1 40", "press Play", "frame 0.1 30", "press Next Car",
     "frame 0.1 10", "press Buy 2", "frame 0.1 10", "press Watch", "frame 0.1 6000", ""].join("\n"));
  await fresh("?offline&script=" + encodeURIComponent(script), async (p) => {
    await shown(p, "No Ad", 120000);
    await measure(p, "no video");
  }, { renderer: "llvmpipe" });

  }
  async function levelEnds() {
  // The ends of a level: won (the built-in player plays level 1), the car crashed (level 5: the hero walks
  // up the street away from the superheroes round its start while the car runs some 20 s to its crash, in
  // tenth-of-a-second frames so that a slow software renderer still gets there in time), the low-health
  // offer and the game lost (level 7 left alone, among the groups round its start, the offer turned down).
  const crash = "data:text/plain," + encodeURIComponent(["frame 0.1 40", "press Objective Next", "joystick 0 1",
                                                         "frame 0.1 220", "joystick 0 0", "frame 0.1 100", ""].join("\n"));
  const ends = [
    ["?offline&level=1&autoplay", async (p) => { await shown(p, "Next", 120000); await pause(800); await measure(p, "level won"); }],
    ["?offline&level=5&script=" + encodeURIComponent(crash), async (p) => {
      await shown(p, "Level Failed Text", 120000);
      await pause(800);
      await measure(p, "level failed");
    }],
    ["?offline&level=7", async (p) => {
      await tap(p, "Objective Next");
      await shown(p, "Low Health Text", 120000);
      await pause(500);
      await measure(p, "low health offer");
      await tap(p, "Close");
      await shown(p, "Game Over Reason", 120000);
      await pause(800);
      await measure(p, "game over");
    }],
  ];
  for (const [query, walk] of ends) await fresh(query, async (p) => {
    await waitForEvent(p, (e) => e.type === "scene" && e.name === "Game");
    await walk(p);
  }, { renderer: "llvmpipe" });

  }
  if (walk === "menu") await menuSide();
  else await levelEnds();

  const width = Math.max(...rows.map((r) => r[2].length));
  console.log(["screen".padEnd(18), "kind".padEnd(9), "name".padEnd(width), "CSS px"].join(" "));
  for (const [s, k, n, v] of rows) console.log([s.padEnd(18), k.padEnd(9), n.padEnd(width), v].join(" "));
  assert.deepEqual(faults, [], "every control a finger's size, every text readable and inside its panel");
  // A tap while the page is busy with a frame gets an uncancellable touchstart, which the browser says on
  // the console (as in the shop's walk); the page's touch-action keeps gestures off such a touch anyway.
  const busy = "Ignored attempt to cancel a touchstart event with cancelable=false";
  assert.deepEqual(problems.filter((p) => !p.includes(busy)), [], "no console error, page error or failed request");
  console.log("phonesize (" + walk + "): every control has 48 x 48 CSS px of its own, every text is 14 CSS px or more");
}, { renderer: "llvmpipe" });
