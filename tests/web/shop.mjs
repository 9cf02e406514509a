// The way into a level by taps (touch events only): consent, then with cash in the stored progress the
// shop (its interstitial closed on its close button), a look bought after a rewarded video watched to its
// end, level selection and level 1 started, with the same events as the headless game writes.
//   node shop.mjs --dist build/web/dist
import assert from "node:assert/strict";
import path from "node:path";
import { browserTest, consentToMenu, option, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const adCalls = (events, call) => events.filter((e) => e.call === call && !("ended" in e));

// Waits for the ad overlay's close button to be closable (a video: watched to its end) and taps it.
async function closeAd(page, timeout = 60000) {
  const handle = await page.waitForFunction(() => window.Module.streakAdCloseRect(true), { timeout, polling: 100 });
  const r = await handle.jsonValue();
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  await page.waitForFunction(() => !window.Module.streakAdCloseRect(), { timeout: 10000, polling: 100 });
}

await browserTest(dist, async ({ page, problems, server }) => {
  await consentToMenu(page, server.url + "?offline");
  const consent = adCalls(await page.evaluate(() => window.streakEvents), "consent");
  assert.equal(consent.length, 1);
  assert.equal(consent[0].value, true, "the tap on Ok gives consent");

  // Cash for a look: written into the stored progress, read by the next start.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const FS = window.Module.FS, file = "/progress/progress.json";
    const values = JSON.parse(FS.readFile(file, { encoding: "utf8" }));
    values["Current Cash"] = 300;
    values["Levels Unlocked"] = 2;  // a player who has won a level: the interstitials are not held back
    FS.writeFile(file, JSON.stringify(values));
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  await page.reload({ waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");

  await tap(page, "Play");
  await waitForEvent(page, (e) => e.call === "interstitial" && e.shown);
  await closeAd(page);
  await tap(page, "Next Car");
  await pause(300);
  await tap(page, "Buy 2");                 // 300 is not enough: the offer of a video
  await tap(page, "Watch");
  await waitForEvent(page, (e) => e.call === "rewarded");
  await closeAd(page);                      // once the countdown has run: the reward is earned
  await waitForEvent(page, (e) => e.type === "pref" && e.key === "Current Cash" && e.value === 550);
  await tap(page, "Buy 2");
  await waitForEvent(page, (e) => e.type === "pref" && e.key === "Cars Unlocked");
  await tap(page, "Next");
  await pause(300);
  // The level selection's interstitial comes within 90 s of the shop's and is not shown; a slow machine
  // that took longer gets it shown, and closes it.
  const selection = await waitForEvent(page, (e, i, all) => e.call === "interstitial" && !("ended" in e) &&
                                                        all.slice(0, i).some((f) => f.call === "interstitial"));
  if (selection.shown) await closeAd(page);
  await tap(page, "Level 1");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await page.evaluate(() => window.Module.streakState());
  const state = await waitForEvent(page, (e) => e.type === "state");

  const events = await page.evaluate(() => window.streakEvents);
  assert.deepEqual(events.filter((e) => e.type === "scene").map((e) => e.name), ["Startup", "Menu", "Game"]);
  const interstitials = adCalls(events, "interstitial");
  assert.equal(interstitials.length, 2);
  assert.equal(interstitials[0].shown, true, "the shop's first start shows an interstitial");
  if (!interstitials[1].shown) assert.equal(interstitials[1].reason, "capped");
  const rewarded = adCalls(events, "rewarded");
  assert.equal(rewarded.length, 1);
  assert.equal(rewarded[0].shown, true);
  assert.ok(events.some((e) => e.type === "log" && e.text === "Closed rewarded from: StreakTestAds -> Completed True"),
            "the video was watched to its end");
  const untilPlay = events.slice(0, events.findIndex((e) => e.type === "scene" && e.name === "Game"));
  assert.deepEqual(untilPlay.filter((e) => e.type === "pref").map((e) => [e.key, e.value]),
                   [["Current Cash", 550], ["Current Cash", 50], ["Cars Unlocked", 2], ["First Time", 2],
                    ["Current Car", 2]]);
  assert.equal(state.scene, "Game");
  assert.equal(state.levelIndex, 1);
  assert.equal(state.characterIndex, 2, "the bought look plays");
  // A tap that comes while the page is busy with a frame (software WebGL at three device pixels per CSS
  // pixel) gets an uncancellable touchstart from the browser, which says so on the console; the page's
  // touch-action keeps the browser's gestures off such a touch anyway.
  const busy = "Ignored attempt to cancel a touchstart event with cancelable=false";
  assert.deepEqual(problems.filter((p) => !p.includes(busy)), [], "no console error, page error or failed request");
  console.log("shop: a look bought after a video, level 1 started, by taps only");
});
