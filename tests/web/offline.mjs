// The page as an installable app that plays offline: its manifest names the game, full screen, landscape,
// with icons in the sizes phones ask for; after one visit a service worker controls the page, and with
// the network gone the page starts again from the worker's cache and level 1 plays (the promotion strip
// stays hidden, its feed out of reach).
//   node offline.mjs --dist build/web/dist
import assert from "node:assert/strict";
import path from "node:path";
import { browserTest, Fingers, option, tap, waitForEvent, widgetCentre } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// The feed's server is a closed port: the strip has nothing to show, online or not.
const feed = "feed=127.0.0.1:9";

await browserTest(dist, async ({ page, problems, server }) => {
  await page.goto(server.url + "?" + feed, { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of m.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      icons.push({ sizes: icon.sizes, purpose: icon.purpose, type: icon.type, drawn: img.width + "x" + img.height });
    }
    return { ...m, icons };
  });
  assert.equal(manifest.name, "Streak City");
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, "a short name fits under a home-screen icon");
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  assert.ok(manifest.start_url, "a start address");
  for (const icon of manifest.icons) assert.equal(icon.drawn, icon.sizes, "the icon file is the size it says");
  for (const size of ["192x192", "512x512"])
    assert.ok(manifest.icons.some((i) => i.sizes === size && i.type === "image/png" && i.purpose.includes("any")), size + " icon");
  assert.ok(manifest.icons.some((i) => i.purpose.includes("maskable")), "an icon a phone may cut its own shape from");

  // The worker is installed once the game runs, with the whole build in its cache; the next start is its.
  const cached = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const cache = await caches.open("streak-" + window.streakBuild.version);
    return { active: !!registration.active, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort() };
  });
  assert.ok(cached.active);
  for (const f of ["index.html", "streak.js", "streak.wasm", "streak.data", "manifest.webmanifest", "icon-192.png", "icon-512.png"])
    assert.ok(cached.files.includes(f), f + " is cached: " + cached.files);
  await page.reload({ waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "the service worker controls the page after a reload");
  await tap(page, "Ok");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");

  // No network: the page, the game and level 1 come from the cache.
  await page.setOfflineMode(true);
  await page.goto(server.url + "?level=1&seed=1&" + feed, { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "offline, the worker serves the page");
  assert.equal(await page.evaluate(() => window.Module.streakWidgetRect("Promo Tile 0")), null, "no promotion tile shows");
  await tap(page, "Objective Next");
  const state = async () => {
    await page.evaluate(() => window.Module.streakState());
    return page.evaluate(() => window.streakEvents.filter((e) => e.type === "state").at(-1));
  };
  const start = (await state()).hero.position;
  const stick = await widgetCentre(page, "Joystick");
  const fingers = new Fingers(page);
  await fingers.put(1, stick.x, stick.y);
  for (let i = 1; i <= 5; ++i) { await fingers.put(1, stick.x, stick.y - 10 * i); await pause(50); }
  await pause(2000);
  await fingers.lift(1, stick.x, stick.y - 50);
  const moved = (await state()).hero.position;
  assert.ok(Math.hypot(moved[0] - start[0], moved[2] - start[2]) > 1, "the hero runs offline: " + start + " -> " + moved);
  await page.setOfflineMode(false);

  const unexpected = problems.filter((p) => !p.includes("127.0.0.1:9") && !p.includes("ERR_INTERNET_DISCONNECTED"));
  assert.deepEqual(unexpected, [], "no console error, page error or failed request but the feed's");
  console.log("offline: the manifest is an app's, the worker controls the page, level 1 plays with no network");
});
