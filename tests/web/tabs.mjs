// One tab at a time saves progress: a second tab of the game says the game is open in another tab and
// starts nothing until "Play here" is pressed; then the first tab stops, says so, and no save of its own
// lands over the second one's.
//   node tabs.mjs --dist build/web/dist
import assert from "node:assert/strict";
import path from "node:path";
import { browserTest, consentToMenu, option, phonePage, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));

const storedProgress = (page) => page.evaluate(() => new Promise((done) => {
  const open = indexedDB.open("/progress");
  open.onsuccess = () => {
    const get = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").get("/progress/progress.json");
    get.onsuccess = () => { open.result.close(); done(get.result ? new TextDecoder().decode(get.result.contents) : null); };
  };
}));
const elsewhereShown = (page) => page.waitForFunction(
  () => document.getElementById("elsewhere").classList.contains("shown"), { timeout: 30000, polling: 100 });

await browserTest(dist, async ({ page: first, problems, server, browser }) => {
  const url = server.url + "?offline&no-worker";  // the offline copy's worker plays no part here
  await consentToMenu(first, url);
  assert.equal(await first.evaluate(() => window.streakHoldsLock), true, "the first tab holds the progress lock");

  const { page: second, problems: secondProblems } = await phonePage(browser);
  await second.goto(url, { waitUntil: "load" });
  await elsewhereShown(second);
  const screen = await second.evaluate(() => document.getElementById("elsewhere").innerText);
  assert.match(screen, /Streak City is open in another tab/);
  assert.match(screen, /Play here/);
  assert.equal(await second.evaluate(() => window.streakStarted === undefined && window.streakEvents.length === 0), true,
               "the second tab starts no game while the first one plays");

  await second.tap("#play-here");
  await waitForEvent(second, (e) => e.type === "scene" && e.name === "Menu");  // the stored consent: straight on
  await elsewhereShown(first);
  const note = await first.evaluate(() => document.getElementById("elsewhere").innerText);
  assert.match(note, /Streak City is open in another tab/);
  assert.match(note, /no longer saves progress/);

  // The first tab's view of the progress changes, and it tries to save it: nothing lands.
  const before = await storedProgress(second);
  await first.evaluate(() => {
    window.Module.FS.writeFile("/progress/progress.json", '{"Current Cash": 850}');
    window.Module.streakSync();
  });
  assert.equal(await first.evaluate(() => window.streakSavesRefused), 1, "the first tab refuses to save");
  assert.equal(await storedProgress(second), before, "what the second tab plays with stays stored");
  // The second tab's saves still land.
  const syncs = await second.evaluate(() => window.streakSyncs);
  await second.evaluate(() => window.Module.streakSync());
  await second.waitForFunction((n) => window.streakSyncs > n && window.streakStorageIdle(), { timeout: 30000 }, syncs);

  assert.deepEqual(problems, [], "no console error in the first tab");
  assert.deepEqual(secondProblems, [], "no console error in the second tab");
  console.log("tabs: the second tab waited, took over with Play here, and the first stopped saving");
});
