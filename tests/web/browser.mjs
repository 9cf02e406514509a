// What every browser test needs: the page served on loopback by the project's server, Debian's Chromium
// (no browser is downloaded) emulating a phone held landscape, and the page's console watched.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "../..");

// A phone held landscape: 844 x 390 CSS pixels at 3 device pixels each, touch, mobile.
export const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

export function option(name, fallback) {
  const i = process.argv.indexOf("--" + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// Starts scripts/serve.py on a free loopback port for `directory`; resolves to { url, stop }.
export function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(repo, "scripts/serve.py"), directory, "--port", "0", "--quiet"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    server.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ url: m[0], stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error("the page server ended with status " + code)));
  });
}

// Software WebGL 2 from SwiftShader; `renderer` "llvmpipe" takes Mesa's software GL (the desktop's) instead.
export async function launch(renderer = "swiftshader") {
  const profile = mkdtempSync(path.join(tmpdir(), "streak-chromium-"));
  const gl = renderer === "llvmpipe" ? ["--use-gl=angle", "--use-angle=gl-egl"]
                                     : ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  const args = [
    ...gl, "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync",
    "--disable-default-apps", "--disable-extensions", "--mute-audio", "--autoplay-policy=user-gesture-required",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    userDataDir: profile,
    protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page emulating the phone, with every console error, page error and WebAssembly abort kept in `problems`.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: phone,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36",
  });
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push("console error: " + m.text()); });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url() + " " + (r.failure()?.errorText ?? "")));
  return { page, problems };
}

// One browser test: the page served from `dist`, Chromium started and a phone page opened for `body`
// ({ page, problems, server, browser }). A failure is printed and the process ends with status 1; `cleanup`
// runs after the browser and the server have gone; `renderer` as launch's.
export async function browserTest(dist, body, { cleanup, renderer } = {}) {
  const server = await serve(dist);
  const { browser, close } = await launch(renderer);
  let failed = false;
  try {
    const { page, problems } = await phonePage(browser);
    await body({ page, problems, server, browser });
  } catch (e) {
    failed = true;
    console.error(e);
  } finally {
    await close();
    server.stop();
    if (cleanup) await cleanup();
  }
  process.exit(failed ? 1 : 0);
}

// Waits until the page's progress has been written through to the browser's persistent store.
export const stored = (page) =>
  page.waitForFunction(() => window.streakSyncs > 0 && window.streakStorageIdle(), { timeout: 30000, polling: 100 });

// A first start at `url`: consent given by a tap on "Ok", the menu reached and the consent stored.
export async function consentToMenu(page, url) {
  await page.goto(url, { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  await tap(page, "Ok");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
  await stored(page);
}

// Waits until an event satisfying `match` has been written; returns it.
export async function waitForEvent(page, match, timeout = 120000) {
  const source = match.toString();
  const handle = await page.waitForFunction(
    (src) => {
      const m = eval(src);
      return (window.streakEvents || []).find(m) || (window.streakAborted ? { aborted: window.streakAborted } : false);
    },
    { timeout, polling: 100 }, source).catch(async (e) => {
    const last = await page.evaluate(() => (window.streakEvents || []).slice(-5)).catch(() => []);
    throw new Error("no event " + source + " within " + timeout / 1000 + " s; the last ones: " + JSON.stringify(last));
  });
  const event = await handle.jsonValue();
  if (event && event.aborted) throw new Error("the game aborted: " + event.aborted);
  return event;
}

// The centre of the named widget on the page, in CSS pixels (null while none is shown).
export async function widgetCentre(page, name) {
  const r = await page.evaluate((n) => window.Module.streakWidgetRect(n), name);
  return r && { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

// Waits for the named widget and taps it with a finger (touch events only).
export async function tap(page, name, timeout = 30000) {
  const handle = await page.waitForFunction((n) => window.Module?.streakWidgetRect?.(n), { timeout, polling: 100 }, name);
  const r = await handle.jsonValue();
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// True when the picture is more than one colour: a few hundred pixels sampled from a PNG's canvas.
export async function notBlank(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < 400; ++i) {
      const x = Math.floor((i % 20 + 0.5) * c.width / 20), y = Math.floor((Math.floor(i / 20) + 0.5) * c.height / 20);
      const o = (y * c.width + x) * 4;
      seen.add((d[o] >> 3) + "," + (d[o + 1] >> 3) + "," + (d[o + 2] >> 3));
    }
    return seen.size;
  }, Buffer.from(png).toString("base64"));
}

// The share of pixels (of a 40 x 20 grid sampled from two PNGs of one size) whose colour differs by more
// than a few levels in any channel.
export async function difference(page, pngA, pngB) {
  return page.evaluate(async (a64, b64) => {
    const read = async (b) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width; c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const [x, y] = [await read(a64), await read(b64)];
    if (x.width !== y.width || x.height !== y.height) return 1;
    let differ = 0, n = 0;
    for (let j = 0; j < 20; ++j)
      for (let i = 0; i < 40; ++i, ++n) {
        const o = (Math.floor((j + 0.5) * x.height / 20) * x.width + Math.floor((i + 0.5) * x.width / 40)) * 4;
        if ([0, 1, 2].some((k) => Math.abs(x.data[o + k] - y.data[o + k]) > 6)) ++differ;
      }
    return differ / n;
  }, Buffer.from(pngA).toString("base64"), Buffer.from(pngB).toString("base64"));
}

// The fingers on the canvas, by identifier: each change is one touch event with every finger that is
// down in `touches` and the finger that changed in `changedTouches`, as a phone's browser sends them.
export class Fingers {
  constructor(page) { this.page = page; this.down = new Set(); }
  async fire(type, id, x, y) {
    await this.page.evaluate((type, id, x, y) => {
      const canvas = window.Module.canvas;
      const f = (window.streakFingers = window.streakFingers || new Map());
      const touch = (i, p) => new Touch({ identifier: i, target: canvas, clientX: p.x, clientY: p.y, pageX: p.x, pageY: p.y,
                                          screenX: p.x, screenY: p.y, radiusX: 4, radiusY: 4, force: 1 });
      if (type === "touchend") f.delete(id); else f.set(id, { x, y });
      const all = [...f].map(([i, p]) => touch(i, p));
      canvas.dispatchEvent(new TouchEvent(type, { touches: all, targetTouches: all, changedTouches: [touch(id, { x, y })],
                                                  bubbles: true, cancelable: true }));
    }, type, id, x, y);
  }
  async put(id, x, y) { const was = this.down.has(id); this.down.add(id); await this.fire(was ? "touchmove" : "touchstart", id, x, y); }
  async lift(id, x = 0, y = 0) { if (!this.down.delete(id)) return; await this.fire("touchend", id, x, y); }
}
