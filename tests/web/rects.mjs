// The page's test hook gives each widget where it is drawn and where a finger presses it: with the banner
// up, a point just inside each edge of a button's rectangle lands on that button, and one just outside
// does not.
//   node rects.mjs --dist build/web/dist
import assert from "node:assert/strict";
import path from "node:path";
import { browserTest, consentToMenu, option, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));

await browserTest(dist, async ({ page, problems, server }) => {
  await consentToMenu(page, server.url + "?offline");
  await waitForEvent(page, (e) => e.call === "banner");
  await page.waitForFunction(() => window.Module.streakPointerTarget(422, 5) === "banner", { timeout: 30000, polling: 100 });
  for (const name of ["Play", "Settings", "Rate Us", "More Apps", "Exit"]) {
    const r = await page.evaluate((n) => window.Module.streakWidgetRect(n), name);
    assert.ok(r, name + " is on screen");
    const at = (fx, fy) => page.evaluate((x, y) => window.Module.streakPointerTarget(x, y), r.x + fx * r.width, r.y + fy * r.height);
    const inside = [[0.5, 0.04], [0.5, 0.96], [0.04, 0.5], [0.96, 0.5]];
    const outside = [[0.5, -0.06], [0.5, 1.06], [-0.03, 0.5], [1.03, 0.5]];
    for (const [fx, fy] of inside) assert.equal(await at(fx, fy), name, `${name}: ${fx}, ${fy} of its rectangle is on it`);
    for (const [fx, fy] of outside) assert.notEqual(await at(fx, fy), name, `${name}: ${fx}, ${fy} of its rectangle is off it`);
  }
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("rects: every menu button's rectangle is where a finger presses it, banner up");
});
