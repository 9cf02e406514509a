// The README's pictures of the phone build, taken in the phone emulation (844 x 390 CSS pixels, 3 device
// pixels each): consent, menu and level 1 with the objective read and a finger on the joystick; the
// loading bar on a slow network, the paused level after its GL context was lost and given back, the
// installed game's icon, the runaway taxi being caught and the finish gate ahead of the car; the popups,
// the pause menu and a crowd fading between the camera and the hero.
//   node screenshots.mjs --dist build/web/dist --out docs/screenshots
import { copyFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { launch, option, phonePage, serve, tap, waitForEvent, widgetCentre } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const out = path.resolve(option("out", "docs/screenshots"));
mkdirSync(out, { recursive: true });
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// Half the device pixels keeps the files small and the text sharp.
const shot = (page, name) => page.screenshot({ path: path.join(out, name), clip: { x: 0, y: 0, width: 844, height: 390, scale: 0.5 } });

const server = await serve(dist);
const { browser, close } = await launch();
try {
  const { page } = await phonePage(browser);
  await page.goto(server.url + "?offline", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  await page.waitForFunction(() => window.Module.streakWidgetRect("Ok"), { timeout: 30000 });
  await pause(1000);
  await shot(page, "phone-consent.png");
  await tap(page, "Ok");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
  await pause(2000);
  await shot(page, "phone-menu.png");

  await page.goto(server.url + "?offline&level=1", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await page.waitForFunction(() => window.Module.streakWidgetRect("Objective Next"), { timeout: 30000 });
  await pause(1000);
  await tap(page, "Objective Next");
  await pause(500);
  // A finger pushes the joystick forward and holds it there.
  const stick = await widgetCentre(page, "Joystick");
  if (stick) {
    const client = await page.createCDPSession();
    const touch = (type, y) => client.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: stick.x, y, id: 1 }] });
    await touch("touchStart", stick.y);
    for (let i = 1; i <= 5; ++i) { await touch("touchMove", stick.y - 8 * i); await pause(50); }
    await pause(2500);
    await shot(page, "phone-level1.png");
    await touch("touchEnd", stick.y - 40);
  } else {
    await shot(page, "phone-level1.png");
  }

  // The loading bar on its way, in a fresh browser context on a slow network (200 kB a second).
  const loading = await browser.createBrowserContext();
  const fresh = await loading.newPage();
  await fresh.emulate({ viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } });
  const net = await fresh.createCDPSession();
  await net.send("Network.enable");
  await net.send("Network.emulateNetworkConditions", { offline: false, latency: 50, downloadThroughput: 0.2e6, uploadThroughput: 1e6 });
  await fresh.goto(server.url + "?offline", { waitUntil: "domcontentloaded" });
  await fresh.waitForFunction(() => window.streakLoaded && window.streakLoaded.got > 0.3 * window.streakLoaded.total, { polling: 50, timeout: 60000 });
  await shot(fresh, "phone-loading.png");
  await loading.close();

  // The paused level after the GL context was taken away and given back.
  await page.goto(server.url + "?offline&level=1&seed=1", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await tap(page, "Objective Next");
  await pause(1500);
  const lose = (what) => page.evaluate((w) => {
    window.streakLoseContext ??= window.Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
    window.streakLoseContext[w]();
  }, what);
  await lose("loseContext");
  await pause(500);
  await lose("restoreContext");
  await waitForEvent(page, (e) => e.type === "gl" && e.context === "restored");
  await pause(1000);
  await shot(page, "phone-context-restored.png");
  copyFileSync(path.join(dist, "icon-192.png"), path.join(out, "phone-app-icon.png"));

  // The runaway taxi and the finish gate as the built-in player meets them: it plays the level, and the
  // picture is taken when the state event shows the moment.
  const meet = async (query, name, moment) => {
    await page.goto(server.url + "?offline&seed=3&autoplay&" + query, { waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
    const deadline = Date.now() + 420000;  // the software renderer runs the game at a fraction of real time
    while (Date.now() < deadline) {
      await page.evaluate(() => window.Module.streakState());
      const s = await page.evaluate(() => window.streakEvents.filter((e) => e.type === "state").at(-1));
      if (s && moment(s)) break;
      await pause(150);
    }
    await shot(page, name);
  };
  const apart = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
  await meet("level=5", "phone-runaway-car.png", (s) => s.hero && s.car && apart(s.hero.position, s.car.position) < 12);
  await meet("level=8", "phone-finish-marker.png", (s) => s.car && s.car.driven && s.car.position[0] > 38);

  // Popups: a failed purchase's popup seconds after it opened, title and all; the no-ad notice over it (the
  // words under it give way); the pause menu over the dimmed level; the stonemen behind the hero closing in
  // between it and the camera, fading. Each is a script that ends with a state event, when the picture is
  // taken (the software renderer runs the game far slower than real time).
  const scripted = async (query, lines, name) => {
    const address = "data:text/plain," + encodeURIComponent(lines + "state\n");
    await page.goto(server.url + "?offline&seed=3" + query + "&script=" + encodeURIComponent(address), { waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "state", 600000);
    await shot(page, name);
  };
  // Consent was given at the start: the start-up scene goes on to the menu by itself.
  const toCash = "wait 2\npress Play\nwait 0.5\npress Next Car\npress Buy 2\n";
  await scripted("", toCash + "wait 2.5\n", "phone-not-enough-cash.png");
  await scripted("", toCash + "wait 0.5\nrewarded unavailable\npress Watch\nframes 3\n", "phone-popups.png");
  await scripted("&level=7", "frames 2\npress Objective Next\nwait 1\npress Pause\nframes 3\n", "phone-pause.png");
  await scripted("&level=7", "frames 2\npress Objective Next\nwait 2.4\n", "phone-crowd-fade.png");
  console.log("screenshots in " + out);
} finally {
  await close();
  server.stop();
}
