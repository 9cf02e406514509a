// The loading screen: on a slow network its bar moves as the game's files arrive (bytes of the wasm and
// the data counted against the build's own sizes), and a download that fails says so with a button that
// tries again, which then starts the game.
//   node loading.mjs --dist build/web/dist [--shots DIR]
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { browserTest, option, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const shots = path.resolve(option("shots", path.join(dist, "..", "web-shots")));
mkdirSync(shots, { recursive: true });
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

await browserTest(dist, async ({ page, problems, server }) => {
  // About 1.5 MB a second: the three files take a couple of seconds.
  const client = await page.createCDPSession();
  await client.send("Network.enable");
  await client.send("Network.emulateNetworkConditions", { offline: false, latency: 50, downloadThroughput: 1.5e6, uploadThroughput: 1e6 });
  await page.goto(server.url + "?offline", { waitUntil: "domcontentloaded" });
  const seen = [];
  let shot = false;
  for (let i = 0; i < 200; ++i) {
    const p = await page.evaluate(() => window.streakLoaded || null);
    if (p) seen.push(p);
    if (p && !shot && p.got > 0.3 * p.total) {
      writeFileSync(path.join(shots, "loading.png"), await page.screenshot());
      shot = true;
    }
    if (p && p.got >= p.total) break;
    await pause(100);
  }
  const total = seen.at(-1).total;
  assert.ok(total > 3e6, "the total is the build's own sizes: " + total);
  const steps = new Set(seen.map((p) => p.got));
  assert.ok(steps.size >= 5, "the bar moves: " + [...steps].join(", "));
  for (let i = 1; i < seen.length; ++i) assert.ok(seen[i].got >= seen[i - 1].got, "and never back");
  assert.equal(seen.at(-1).got, total, "it ends full");
  assert.ok(shot, "a picture of the bar on its way");
  const width = await page.evaluate(() => document.querySelector("#loading .fill").style.width);
  assert.equal(parseFloat(width), 100, "the bar is full: " + width);
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  await client.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // The data file's download fails: the page says so and offers to try again, and trying again starts.
  const fresh = await page.browser().createBrowserContext();
  const second = await fresh.newPage();
  await second.setRequestInterception(true);
  let refuse = true;
  second.on("request", (r) => (refuse && r.url().endsWith("/streak.data") ? r.abort("connectionreset") : r.continue()));
  await second.goto(server.url + "?offline", { waitUntil: "load" });
  await second.waitForFunction(() => window.streakLoadFailed, { timeout: 30000, polling: 100 });
  const failure = await second.evaluate(() => ({
    text: document.querySelector("#loading .amount").textContent,
    retry: getComputedStyle(document.querySelector("#loading .retry")).display !== "none",
  }));
  assert.match(failure.text, /could not be downloaded/);
  assert.ok(failure.retry, "a Retry button shows");
  writeFileSync(path.join(shots, "loading-failed.png"), await second.screenshot());
  refuse = false;
  await second.click("#loading .retry");
  await waitForEvent(second, (e) => e.type === "scene" && e.name === "Startup");
  assert.equal(await second.evaluate(() => window.streakLoadFailed), null);
  await fresh.close();

  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("loading: the bar moved through " + steps.size + " steps to " + (total / 1e6).toFixed(1) + " MB; a failed download offered Retry, which started the game");
});
