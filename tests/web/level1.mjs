// Level 1 played to a win with touch events only: a finger drags the joystick towards the nearest thug
// while another taps "Punch" and "Kick" (two fingers at once), reading only what the state event shows.
//   node level1.mjs --dist build/web/dist
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { browserTest, Fingers, notBlank, option, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const shots = path.resolve(option("shots", path.join(dist, "..", "web-shots")));
mkdirSync(shots, { recursive: true });
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const flat = (p) => ({ x: p[0], z: p[2] });
const yawTo = (a, b) => Math.atan2(b.x - a.x, b.z - a.z) * 180 / Math.PI;
const between = (a, b) => ((b - a + 540) % 360) - 180;

await browserTest(dist, async ({ page, problems, server }) => {
  await page.goto(server.url + "?offline&level=1&seed=1", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await tap(page, "Objective Next");
  const rect = (name) => page.evaluate((n) => window.Module.streakWidgetRect(n), name);
  const stick = await rect("Joystick");
  assert.ok(stick, "the joystick is on screen");
  const centre = { x: stick.x + stick.width / 2, y: stick.y + stick.height / 2 }, reach = stick.width * 0.45;
  const fingers = new Fingers(page);
  await fingers.put(1, centre.x, centre.y);

  let won = false, twoAtOnce = false, lastHit = 0, kick = false, shot = false;
  const deadline = Date.now() + 240000;
  while (!won && Date.now() < deadline) {
    await page.evaluate(() => window.Module.streakState());
    const [s, done] = await page.evaluate(() => [window.streakEvents.filter((e) => e.type === "state").at(-1),
                                                  window.streakEvents.some((e) => e.type === "pref" && e.key === "Levels Unlocked")]);
    if (done) { won = true; break; }
    if (!s || !s.hero) { await pause(100); continue; }
    const at = flat(s.hero.position);
    const left = s.enemies.filter((e) => e.state !== "down");
    if (!left.length) { await pause(200); continue; }
    const target = left.map((e) => ({ e, d: Math.hypot(flat(e.position).x - at.x, flat(e.position).z - at.z) }))
                       .sort((a, b) => a.d - b.d)[0];
    const goal = flat(target.e.position);
    // The stick moves the hero relative to where the camera looks.
    const yaw = (s.camera ? s.camera.facing : 0) * Math.PI / 180;
    const fwd = { x: Math.sin(yaw), z: Math.cos(yaw) }, right = { x: fwd.z, z: -fwd.x };
    const dx = goal.x - at.x, dz = goal.z - at.z, len = Math.hypot(dx, dz) || 1;
    const aimed = Math.abs(between(s.hero.facing, yawTo(at, goal))) < 40;
    // Far: run at the thug. Close: stand still when facing it, else a short push turns the hero to it.
    const m = target.d > 1.2 ? 1 : aimed ? 0 : 0.6;
    const sx = ((dx * right.x + dz * right.z) / len) * m, sy = ((dx * fwd.x + dz * fwd.z) / len) * m;
    await fingers.put(1, centre.x + sx * reach, centre.y - sy * reach);
    if (aimed && target.d < 1.7 && Date.now() - lastHit > 400) {
      const button = await rect(kick ? "Kick" : "Punch");
      if (button) {
        twoAtOnce = twoAtOnce || fingers.down.has(1);
        const bx = button.x + button.width / 2, by = button.y + button.height / 2;
        await fingers.put(2, bx, by);
        await pause(60);
        await fingers.lift(2, bx, by);
        lastHit = Date.now();
        kick = !kick;
        if (!shot) {
          shot = true;
          const picture = await page.screenshot();
          writeFileSync(path.join(shots, "fight.png"), picture);
          assert.ok((await notBlank(page, picture)) > 3, "the fight is not blank");
        }
      }
    }
    await pause(80);
  }
  await fingers.lift(1, centre.x, centre.y);
  assert.ok(won, "level 1 is won (level 2 unlocked)");
  assert.ok(twoAtOnce, "a button was tapped while the joystick was held");
  const events = await page.evaluate(() => window.streakEvents);
  assert.ok(events.some((e) => e.type === "pref" && e.key === "Current Cash"), "the win pays");
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("level1: won by touch only");
});
