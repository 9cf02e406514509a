// Progress in the browser's persistent store: the consent given by a tap is stored at once, survives a
// reload (the dialog is not shown again, the menu comes by itself) and is what the headless game stores
// for the same play.
//   node progress.mjs --dist build/web/dist --headless build/release/streak
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { browserTest, consentToMenu, option, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const headless = option("headless", "");

const readProgress = (page) => page.evaluate(() => {
  try { return JSON.parse(window.Module.FS.readFile("/progress/progress.json", { encoding: "utf8" })); } catch (e) { return null; }
});

// The headless game's progress after the same play: consent given on the dialog, then the menu.
function headlessProgress() {
  const dir = mkdtempSync(path.join(tmpdir(), "streak-web-progress-"));
  try {
    writeFileSync(path.join(dir, "script.txt"), "frames 2\npress Ok\nframes 30\n");
    execFileSync(headless, ["--headless", "--offline", "--data-dir", path.join(dir, "data"), "--script", path.join(dir, "script.txt")],
                 { stdio: ["ignore", "ignore", "inherit"] });
    return JSON.parse(readFileSync(path.join(dir, "data", "progress.json"), "utf8"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await browserTest(dist, async ({ page, problems, server }) => {
  await consentToMenu(page, server.url + "?offline");
  const first = await readProgress(page);
  assert.ok(first && first.PersonalAds === 1 && first.PlayFirst === 1, "consent stored: " + JSON.stringify(first));

  await page.reload({ waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
  const events = await page.evaluate(() => window.streakEvents);
  assert.equal(events.filter((e) => e.call === "consent").length, 1, "the stored consent is used, not asked again");
  const again = await readProgress(page);
  assert.deepEqual(again, first, "the progress read after the reload is what was stored");

  if (headless && existsSync(headless)) {
    assert.deepEqual(first, headlessProgress(), "the browser stores what the headless game stores");
  } else {
    console.log("progress: no headless build to compare with (" + headless + ")");
  }
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("progress: stored by a tap, kept over a reload, the same as headless: " + JSON.stringify(first));
});
