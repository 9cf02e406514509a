// ?record=1 records the session in the page as --record does: a fight played by touch (a finger on the
// joystick, taps on "Punch" and "Kick"), its script read with Module.streakRecording() and played back by
// the headless game from the same start, which writes the same events the page wrote, line for line.
//   node record.mjs --dist build/web/dist --headless build/release/streak
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { browserTest, Fingers, option, tap, waitForEvent, widgetCentre } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const headless = option("headless", "");
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

await browserTest(dist, async ({ page, problems, server }) => {
  if (!headless || !existsSync(headless)) throw new Error("no headless game to play the recording back: " + headless);
  await page.goto(server.url + "?offline&level=1&seed=3&record=1", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await tap(page, "Objective Next");
  const stick = await widgetCentre(page, "Joystick"), punch = await widgetCentre(page, "Punch"), kick = await widgetCentre(page, "Kick");
  // A finger runs the hero forward, then holds the stick while the other hand punches and kicks.
  const fingers = new Fingers(page);
  await fingers.put(1, stick.x, stick.y);
  for (let i = 1; i <= 6; ++i) { await fingers.put(1, stick.x + 3 * i, stick.y - 9 * i); await pause(60); }
  await pause(1500);
  for (const [i, at] of [punch, kick, punch, punch, kick].entries()) {
    await fingers.put(1, stick.x + 18, stick.y - 54 - (i % 2) * 6);
    await fingers.put(2, at.x, at.y);
    await pause(80);
    await fingers.lift(2, at.x, at.y);
    await pause(350);
  }
  await fingers.lift(1, stick.x, stick.y);
  await pause(500);
  // The page's state after the session's last frame, beside the replay's from a "state" line at its end.
  const [script, lines] = await page.evaluate(() => {
    const recorded = window.Module.streakRecording();
    window.Module.streakState();
    return [recorded, window.streakEventLines.slice()];
  });
  assert.ok(script && /\npress Punch\n/.test(script) && /\njoystick /.test(script), "the recording holds the presses and the stick:\n" + script);

  const dir = mkdtempSync(path.join(tmpdir(), "streak-web-record-"));
  try {
    writeFileSync(path.join(dir, "session.txt"), script + "state\n");
    execFileSync(headless, ["--headless", "--offline", "--level", "1", "--data-dir", path.join(dir, "data"),
                            "--script", path.join(dir, "session.txt"), "--events", path.join(dir, "events.jsonl")],
                 { stdio: ["ignore", "ignore", "pipe"] });
    const replayed = readFileSync(path.join(dir, "events.jsonl"), "utf8").split("\n").filter((l) => l);
    const state = JSON.parse(lines.at(-1));
    assert.equal(state.type, "state");
    assert.ok(state.frame > 20, "the session ran for a while (" + state.frame + " frames)");
    console.log("record: the page's last state: " + JSON.stringify({ hero: state.hero, enemies: state.enemies }).slice(0, 600));
    assert.deepEqual(replayed, lines, "the headless game writes the events the page wrote");
    console.log("record: " + script.split("\n").length + " recorded lines played back headless, " + lines.length + " events the same");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(problems, [], "no console error, page error or failed request");
});
