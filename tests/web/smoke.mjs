// The phone build's first run in Chromium: the page loads with no console error and no WebAssembly abort,
// WebGL 2 works, the consent dialog is tapped away and the menu is reached; the pictures are not blank.
//   node smoke.mjs --dist build/web/dist [--shots DIR]
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { browserTest, notBlank, option, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const shots = path.resolve(option("shots", path.join(dist, "..", "web-shots")));
mkdirSync(shots, { recursive: true });

await browserTest(dist, async ({ page, problems, server }) => {
  await page.goto(server.url + "?offline", { waitUntil: "load" });

  const startup = await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  assert.ok(startup, "the start-up scene loads");
  const gl = await page.evaluate(() => {
    const c = document.createElement("canvas");
    return !!c.getContext("webgl2");
  });
  assert.ok(gl, "the browser gives WebGL 2");
  const size = await page.evaluate(() => [window.Module.canvas.width, window.Module.canvas.height]);
  assert.deepEqual(size, [844 * 3, 390 * 3], "the canvas is drawn at the device pixel ratio");

  await page.waitForFunction(() => window.Module.streakWidgetRect("Ok"), { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 500));
  const consent = await page.screenshot();
  writeFileSync(path.join(shots, "consent.png"), consent);
  assert.ok((await notBlank(page, consent)) > 3, "the consent screen is not blank");

  await tap(page, "Ok");
  await waitForEvent(page, (e) => e.call === "consent");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
  await page.waitForFunction(() => window.Module.streakWidgetRect("Play"), { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 1000));
  const menu = await page.screenshot();
  writeFileSync(path.join(shots, "menu.png"), menu);
  assert.ok((await notBlank(page, menu)) > 3, "the menu is not blank");

  assert.equal(await page.evaluate(() => window.streakAborted ?? null), null, "no WebAssembly abort");
  assert.deepEqual(problems, [], "no console error, page error or failed request");
  console.log("smoke: page loaded, consent tapped, menu reached; pictures in " + shots);
});
