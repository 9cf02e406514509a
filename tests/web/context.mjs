// The GPU context taken away and given back, as a phone does to a page in the background: the level pauses
// when it goes, every GL resource is made again when it comes back, and the picture is the one from before.
//   node context.mjs --dist build/web/dist [--shots DIR]
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { browserTest, difference, notBlank, option, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const shots = path.resolve(option("shots", path.join(dist, "..", "web-shots")));
mkdirSync(shots, { recursive: true });
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

await browserTest(dist, async ({ page, problems, server }) => {
  await page.goto(server.url + "?offline&level=1&seed=1", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await tap(page, "Objective Next");
  await pause(1500);
  // Paused, the picture stands still: the world, the HUD's text and icons, the pause panel over them. The
  // page hidden and shown again pauses it without an ad.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await waitForEvent(page, (e) => e.type === "timescale" && e.value === 0);
  await setHidden(false);
  await pause(800);
  const before = await page.screenshot();
  assert.ok((await notBlank(page, before)) > 3, "the paused level is not blank");

  const lose = (what) => page.evaluate((w) => {
    window.streakLoseContext ??= window.Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
    window.streakLoseContext[w]();
  }, what);
  const from = await page.evaluate(() => window.streakEvents.length);
  await lose("loseContext");
  await page.waitForFunction((n) => window.streakEvents.slice(n).some((e) => e.type === "focus" && !e.focused),
                             { timeout: 30000, polling: 100 }, from);
  await pause(500);  // frames go on with nothing to draw with
  await lose("restoreContext");
  await waitForEvent(page, (e) => e.type === "gl" && e.context === "restored");
  await page.waitForFunction((n) => window.streakEvents.slice(n).some((e) => e.type === "focus" && e.focused),
                             { timeout: 30000, polling: 100 }, from);
  await pause(800);
  const after = await page.screenshot();
  writeFileSync(path.join(shots, "context-restored.png"), after);
  const events = await page.evaluate((n) => window.streakEvents.slice(n), from);
  assert.deepEqual(events.filter((e) => e.type === "error"), [], "no error while the context was away");
  const share = await difference(page, before, after);
  assert.ok(share < 0.01, "the picture after the restore is the one before (" + (share * 100).toFixed(1) + " % differ)");

  // And the game goes on drawing: resumed, the level moves again.
  await tap(page, "Resume");
  await waitForEvent(page, (e) => e.type === "timescale" && e.value === 1);
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("context: lost and restored; the picture matches (" + (share * 100).toFixed(2) + " % differ)");
});
