// The page's test hooks give each widget where it is drawn and where a finger presses it: with the banner
// up, each button's touch area holds its drawn rectangle, a point just inside each edge of the touch area
// lands on that button, and one just outside does not.
//   node rects.mjs --dist build/web/dist
import assert from "node:assert/strict";
import path from "node:path";
import { browserTest, consentToMenu, option, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));

await browserTest(dist, async ({ page, problems, server }) => {
  await consentToMenu(page, server.url + "?offline");
  await waitForEvent(page, (e) => e.call === "banner");
  await page.waitForFunction(() => window.Module.streakPointerTarget(422, 5) === "banner", { timeout: 30000, polling: 100 });
  const survey = await page.evaluate(() => window.Module.streakSurvey());
  for (const name of ["Play", "Settings", "Rate Us", "More Apps", "Exit"]) {
    const r = await page.evaluate((n) => window.Module.streakWidgetRect(n), name);
    assert.ok(r, name + " is on screen");
    const w = survey.find((s) => s.name === name && s.kind !== "text");
    assert.ok(w, name + " is in the survey");
    const [tx, ty, tw, th] = w.touch;
    const near = (a, b) => Math.abs(a - b) < 1.5;
    assert.ok(near(w.drawn[0], r.x) && near(w.drawn[1], r.y) && near(w.drawn[2], r.width) && near(w.drawn[3], r.height),
              `${name}: the survey draws it where streakWidgetRect says`);
    assert.ok(tx <= r.x + 0.5 && ty <= r.y + 0.5 && tx + tw >= r.x + r.width - 0.5 && ty + th >= r.y + r.height - 0.5,
              `${name}: its touch area holds its drawn rectangle`);
    const at = (fx, fy) => page.evaluate((x, y) => window.Module.streakPointerTarget(x, y), tx + fx * tw, ty + fy * th);
    const inside = [[0.5, 0.04], [0.5, 0.96], [0.04, 0.5], [0.96, 0.5]];
    const outside = [[0.5, -0.06], [0.5, 1.06], [-0.03, 0.5], [1.03, 0.5]];
    for (const [fx, fy] of inside) assert.equal(await at(fx, fy), name, `${name}: ${fx}, ${fy} of its touch area is on it`);
    for (const [fx, fy] of outside) assert.notEqual(await at(fx, fy), name, `${name}: ${fx}, ${fy} of its touch area is off it`);
  }
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("rects: every menu button's touch area holds its drawing and is where a finger presses it, banner up");
});
