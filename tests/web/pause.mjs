// Hiding the page (another tab, a locked phone, another app) pauses the level as the desktop's focus loss
// does, and sound stops; showing it again says the game is back.
//   node pause.mjs --dist build/web/dist
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { browserTest, notBlank, option, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const shots = path.resolve(option("shots", path.join(dist, "..", "web-shots")));
mkdirSync(shots, { recursive: true });

// What the browser does when the page goes out of sight, and back.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

await browserTest(dist, async ({ page, problems, server }) => {
  await page.goto(server.url + "?offline&level=1", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await tap(page, "Objective Next");  // the level waits behind its objective until OK
  await waitForEvent(page, (e) => e.type === "timescale" && e.value === 1);
  await new Promise((r) => setTimeout(r, 3000));  // the level is under way
  const fight = await page.screenshot();
  writeFileSync(path.join(shots, "level1.png"), fight);
  assert.ok((await notBlank(page, fight)) > 3, "the level is not blank");
  const before = await page.evaluate(() => window.streakEvents.length);

  await setHidden(page, true);
  const lost = await waitForEvent(page, (e) => e.type === "focus" && e.focused === false);
  // The objective's stop came before: only a stop written after the level was under way counts.
  const stopAfter = (n) => window.streakEvents.slice(n).find((e) => e.type === "timescale" && e.value === 0);
  await page.waitForFunction(stopAfter, { timeout: 30000, polling: 100 }, before);
  const paused = await page.evaluate(stopAfter, before);
  assert.ok(paused.frame >= lost.frame, "the level pauses when the page is hidden");
  assert.equal(await page.evaluate(() => window.Module.streakAudio ? window.Module.streakAudio.paused : true), true, "sound stops");

  await setHidden(page, false);
  await waitForEvent(page, (e) => e.type === "focus" && e.focused === true);
  const events = await page.evaluate((n) => window.streakEvents.slice(n), before);
  assert.equal(events.filter((e) => e.type === "focus").length, 2, JSON.stringify(events));
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("pause: hidden page paused the level; back again on showing");
});
