// The phone build's figures beside the desktop build's, in one run: the download (gzip -9 of what the page
// loads), the time from navigation to the first frame in headless Chromium beside the desktop window's
// cold start, and level 10's frame time in Chromium (software WebGL 2 on SwiftShader) beside the desktop
// renderer on Mesa's software GL, both at 1280 x 720 with the same camera path. The machine's load average
// is printed with the figures. Then the phone's budget: the main thread's time per frame of level 10 in
// the phone emulation, unthrottled and under 4x CPU throttling (a mid-range phone); a first visit on an
// emulated 4G network (9 Mbit/s down, 170 ms round trip) and a second from the service worker's cache (in
// a new tab of the same browser);
// the game's heap and the page's JavaScript heap after minutes of play at level 10 and over ten levels
// loaded one after another in one page.
//   node bench/bench_web.mjs [--dist build/web/dist] [--release build/release] [--runs 5] [--frames 600]
//                            [--seconds 20] [--minutes 5] [--only budget] [--check]
//                            [--only frames|start] [--against OTHER_DIST]
// --only frames measures the main thread's frames only, --only start the 4G starts only; --against
// OTHER_DIST measures another build's page in turn with this one's, --runs times each.
// --check is the short run of the tests: one run of each, a few frames and seconds, no minutes of play, and
// the bench fails when what it measured is not what it says (level 10 on screen with its enemies, the frames
// and samples counted, the second visit served by the service worker, each level loaded).
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { launch, option, phone, repo, serve, tap, waitForEvent } from "../tests/web/browser.mjs";

const dist = path.resolve(option("dist", path.join(repo, "build/web/dist")));
const release = path.resolve(option("release", path.join(repo, "build/release")));
const only = option("only", "");
const check = process.argv.includes("--check");
const runs = check ? 1 : Number(option("runs", "5"));
const frames = check ? 50 : Number(option("frames", "600"));
const seconds = check ? 2 : Number(option("seconds", "20"));
const minutes = check ? 0 : Number(option("minutes", "5"));
// What the run found wrong with its own workload; any of it fails the run.
const faults = [];
const claim = (ok, what) => { if (!ok) { faults.push(what); console.log("  NOT AS STATED: " + what); } };
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
// "median (least to most)" of a run's figures.
const spread = (v, show) => v.length ? show(median(v)) + " (" + show(Math.min(...v)) + " to " + show(Math.max(...v)) + ")" : "-";
const load = () => "load average " + loadavg().map((l) => l.toFixed(1)).join(" ");
const ms = (v) => v.toFixed(0).padStart(6) + " ms";

console.log("web bench, " + load());

// The download: what the page loads, each file as gzip -9 sends it.
console.log("\ndownload (gzip -9), target at most 4 MB in all");
let total = 0, raw = 0;
for (const name of ["streak.wasm", "streak.js", "streak.data", "index.html", "sw.js", "manifest.webmanifest",
                    "icon-180.png", "icon-192.png", "icon-512.png"]) {
  const bytes = readFileSync(path.join(dist, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  raw += bytes.length;
  console.log("  " + name.padEnd(21) + (packed / 1e6).toFixed(2).padStart(7) + " MB   (" + (bytes.length / 1e6).toFixed(2) + " MB unpacked)");
}
console.log("  " + "total".padEnd(21) + (total / 1e6).toFixed(2).padStart(7) + " MB   (" + (raw / 1e6).toFixed(2) + " MB unpacked)");

const server = await serve(dist);
// Another build's page (its dist/), measured in turn with this one for the main thread's figures.
const againstDist = option("against", "");
const against = againstDist ? await serve(path.resolve(againstDist)) : null;
const { browser, close } = await launch();
try {
  if (only !== "budget" && only !== "frames" && only !== "start") await desktopBeside();
  await phoneBudget();
} finally {
  await close();
  server.stop();
  if (against) against.stop();
}
console.log("\ndone, " + load());
if (faults.length) {
  console.log(faults.length + " figure(s) not measured as stated");
  process.exit(1);
}

async function desktopBeside() {
  // Navigation to the first frame: a fresh browser profile each time (nothing cached, nothing stored),
  // where the first scene shows the consent dialog; then, with consent stored and the cache off, to the
  // menu's first frame (the start-up screen holds the menu back 1 s of the game's own).
  // Each browser run is followed by a desktop window's cold start (bench_coldstart, one run: launch to the
  // first frame on screen), so that the machine's load falls on both alike.
  const first = [], menu = [], desktop = [];
  const coldstart = path.join(release, "bench/bench_coldstart");
  const desktopStart = () => {
    if (!existsSync(coldstart)) return;
    const out = execFileSync(coldstart, ["--runs", "1"], { encoding: "utf8" });
    const game = out.match(/the game\s+(\d+)/);
    if (game) desktop.push(Number(game[1]));
  };
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    await page.setCacheEnabled(false);
    // The moment each scene's first frame is on screen, from the navigation's start: a scene's event comes
    // in the frame that shows it first, and an animation frame asked for then runs once that frame is shown.
    await page.evaluateOnNewDocument(() => {
      window.streakSceneAt = {};
      window.onStreakEvent = (e) => {
        if (e.type === "scene") requestAnimationFrame(() => { window.streakSceneAt[e.name] ??= performance.now(); });
      };
    });
    await page.goto(server.url + "?offline", { waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
    await page.waitForFunction(() => window.streakSceneAt.Startup, { polling: 50 });
    first.push(await page.evaluate(() => window.streakSceneAt.Startup));
    await tap(page, "Ok");
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
    await page.waitForFunction(() => window.streakSyncs > 0 && window.streakStorageIdle(), { polling: 100 });
    await page.reload({ waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
    await page.waitForFunction(() => window.streakSceneAt.Menu, { polling: 50 });
    console.log("    run " + (i + 1) + ": first frame " + first.at(-1).toFixed(0) + " ms; after the reload, start-up " +
                (await page.evaluate(() => window.streakSceneAt.Startup)).toFixed(0) + " ms, menu " +
                (await page.evaluate(() => window.streakSceneAt.Menu)).toFixed(0) + " ms");
    menu.push(await page.evaluate(() => window.streakSceneAt.Menu));
    await context.close();
    desktopStart();
  }
  console.log("\nstart, " + runs + " runs in turn with the desktop's: median (least to most), " + load());
  console.log("  browser, navigation to the first frame (consent)     " + spread(first, ms));
  console.log("  browser, navigation to the menu, consent stored      " + spread(menu, ms));
  if (desktop.length === first.length) {
    console.log("  desktop window, launch to the first frame on screen  " + spread(desktop, ms));
    console.log("  browser / desktop, run by run                        " +
                spread(first.map((f, i) => f / desktop[i]), (x) => x.toFixed(2) + " x"));
  } else {
    console.log("  desktop: no " + coldstart + " (build the release preset)");
  }

  // Level 10's frames: the page's renderer benchmark on the running level at 1280 x 720, on SwiftShader
  // (as the tests run) and on Mesa's llvmpipe (the desktop's software renderer) through the same browser.
  const level10 = async (b) => {
    const context = await b.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await page.goto(server.url + "?offline&level=10&seed=1", { waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
    const enemies = (await stateOf(page)).enemies.length;
    claim(enemies > 0, "level 10 shows its enemies (found " + enemies + ")");
    const renderer = await page.evaluate(() => {
      const gl = document.createElement("canvas").getContext("webgl2");
      return gl.getParameter(gl.getExtension("WEBGL_debug_renderer_info").UNMASKED_RENDERER_WEBGL);
    });
    // Fifty frames a call, so that the page answers in between even on a slow renderer.
    const times = [];
    let drawCalls = 0;
    for (let first = 0; first < frames; first += 50) {
      const part = await page.evaluate((f, n) => {
        window.Module.streakBenchLevel(f, n);
        return window.streakEvents.filter((e) => e.type === "bench").at(-1);
      }, first, Math.min(50, frames - first));
      if (!part || part.error) throw new Error("the page's benchmark failed: " + (part ? part.error : "no figures"));
      times.push(...part.ms);
      drawCalls = Math.max(drawCalls, part.draw_calls);
    }
    await context.close();
    claim(times.length === frames && drawCalls > 0, "level 10 drew " + frames + " frames (" + times.length + ", " + drawCalls + " draw calls)");
    times.sort((a, b) => a - b);
    const pct = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))];
    return { p50_ms: pct(0.5), p90_ms: pct(0.9), draw_calls: drawCalls, renderer };
  };
  const row = (label, f) => console.log("  " + label.padEnd(34) + f.p50_ms.toFixed(2).padStart(7) + " ms  (p90 " + f.p90_ms.toFixed(2) +
                                        ", " + f.draw_calls + " draw calls)");
  console.log("\nlevel 10 at 1280 x 720, p50 of " + frames + " frames, target: the browser within 2x the desktop, " + load());
  const web = await level10(browser);
  row("browser, WebGL 2 on SwiftShader", web);
  let mesa = null;
  const other = await launch("llvmpipe");
  try {
    mesa = await level10(other.browser);
    if (/llvmpipe/.test(mesa.renderer)) row("browser, WebGL 2 on llvmpipe", mesa);
    else { console.log("  browser on llvmpipe: the browser gave " + mesa.renderer + ", not counted"); mesa = null; }
  } finally {
    await other.close();
  }
  const render = path.join(release, "bench/bench_render");
  if (existsSync(render)) {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const out = execFileSync(render, ["--benchmark_filter=BM_Level/level:10/blur:0", "--benchmark_format=json",
                                      ...(check ? ["--benchmark_min_time=0.001"] : [])],
                             { encoding: "utf8", env, stdio: ["ignore", "pipe", "ignore"] });
    const run = JSON.parse(out).benchmarks.find((b) => b.name.startsWith("BM_Level/level:10/blur:0"));
    row("desktop, GL ES 3 on llvmpipe", run);
    console.log("  browser on SwiftShader / desktop  " + (web.p50_ms / run.p50_ms).toFixed(2).padStart(7) + "x");
    if (mesa) console.log("  browser on llvmpipe / desktop     " + (mesa.p50_ms / run.p50_ms).toFixed(2).padStart(7) + "x");
  } else {
    console.log("  desktop: no " + render + " (build the release preset)");
  }
}

// A page in the phone emulation (844 x 390 CSS pixels, 3 device pixels each) in a context of its own.
async function phoneIn(context) {
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  const cdp = await page.createCDPSession();
  return { page, cdp };
}

function pct(v, p) {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
}
// The game's state event, asked for now.
async function stateOf(page) {
  await page.evaluate(() => window.Module.streakState());
  return page.evaluate(() => window.streakEvents.filter((e) => e.type === "state").at(-1));
}
function mbOf(bytes) { return (bytes / 1e6).toFixed(1) + " MB"; }

async function phoneBudget() {
  // The main thread's share of a frame: the game's step, its sound and its drawing calls, timed inside the
  // page's frame (the GPU's own work goes on in the browser's GPU process and is not in it). Level 10 with
  // the built-in player fighting, first as the machine runs, then with the CPU slowed four times. With
  // --against, another build's page is measured in turn with this one, run by run, so that the machine's
  // load falls on both alike.
  if (only !== "start") {
  console.log("\nmain thread per frame, level 10 played by the built-in player, phone emulation, " + seconds + " s each, " + load());
  const builds = [{ label: "this build", url: server.url, runs: [] }];
  if (against) builds.push({ label: "--against", url: against.url, runs: [] });
  const both = (v) => "p50 " + pct(v, 0.5).toFixed(2).padStart(6) + " ms, p95 " + pct(v, 0.95).toFixed(2).padStart(6) + " ms";
  for (let run = 0; run < (against ? runs : 1); ++run) {
    for (const build of builds) {
      const context = await browser.createBrowserContext();
      const { page, cdp } = await phoneIn(context);
      await page.goto(build.url + "?offline&level=10&seed=1&autoplay", { waitUntil: "load" });
      await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
      await new Promise((r) => setTimeout(r, 2000));
      const figures = {};
      for (const rate of [1, 4]) {
        await cdp.send("Emulation.setCPUThrottlingRate", { rate });
        await page.evaluate(() => { window.Module.streakWork = []; window.Module.streakDrawWork = []; });
        await new Promise((r) => setTimeout(r, seconds * 1000));
        const [work, draw] = await page.evaluate(() => {
          const w = [window.Module.streakWork, window.Module.streakDrawWork];
          window.Module.streakWork = window.Module.streakDrawWork = null;
          return w;
        });
        claim(work && work.length > 0, "main-thread times sampled at " + rate + "x (" + build.label + ")");
        figures[rate] = { work, draw };
        const line = "  " + (against ? "run " + (run + 1) + ", " + build.label.padEnd(10) + " " : "") +
                     "CPU " + (rate === 1 ? "as it is  " : "slowed " + rate + "x") + "   " + both(work) + "   (" + work.length + " frames" +
                     (rate === 4 ? ", target p95 <= 8 ms)" : ")");
        console.log(line);
        // The frame's parts: its drawing calls, and the rest (the game's step with the built-in player,
        // sound). A build without the drawing figure shows the whole frame only.
        if (draw && draw.length === work.length)
          console.log("      the game's step " + both(work.map((w, i) => w - draw[i])) + ";   its drawing calls " + both(draw));
      }
      build.runs.push(figures);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      await context.close();
    }
  }
  if (against) {
    console.log("\n  " + runs + " runs in turn, median (least to most) of each run's figure, " + load());
    for (const rate of [1, 4])
      for (const p of [0.5, 0.95]) {
        const of = (b) => b.runs.map((f) => pct(f[rate].work, p));
        const ratio = builds[0].runs.map((f, i) => pct(f[rate].work, p) / pct(builds[1].runs[i][rate].work, p));
        console.log("  CPU " + (rate === 1 ? "as it is  " : "slowed " + rate + "x") + " p" + Math.round(p * 100) + ":  this build " +
                    spread(of(builds[0]), (x) => x.toFixed(1) + " ms") + ",  --against " + spread(of(builds[1]), (x) => x.toFixed(1) + " ms") +
                    ",  this / against " + spread(ratio, (x) => x.toFixed(2) + "x"));
      }
  }
  if (only === "frames") return;
  }

  // A first visit on 4G: nothing cached, nothing stored; the first frame is the consent dialog's, tapped
  // at once; then the menu. Then a second start in the same browser, from the service worker's cache.
  console.log("\nstart on emulated 4G (9 Mbit/s down, 170 ms round trip), median of " + runs + ", " + load());
  // With --against, the other build's page starts in turn with this one's, run by run.
  const starts = [{ label: "", url: server.url, firsts: [], menus: [], seconds2: [] }];
  if (against) starts.push({ label: "--against ", url: against.url, firsts: [], menus: [], seconds2: [] });
  for (let i = 0; i < runs; ++i) for (const build of starts) {
    const { firsts, menus, seconds2 } = build;
    const context = await browser.createBrowserContext();
    // A tab on 4G that notes when each scene's first frame is on screen.
    const open4G = async () => {
      const { page, cdp } = await phoneIn(context);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 });
      await page.evaluateOnNewDocument(() => {
        window.streakSceneAt = {};
        window.onStreakEvent = (e) => {
          if (e.type === "scene") requestAnimationFrame(() => { window.streakSceneAt[e.name] ??= performance.now(); });
        };
      });
      return page;
    };
    let page = await open4G();
    await page.goto(build.url + "?offline", { waitUntil: "load" });
    await page.waitForFunction(() => window.streakSceneAt.Startup, { polling: 20, timeout: 60000 });
    firsts.push(await page.evaluate(() => window.streakSceneAt.Startup));
    await tap(page, "Ok");
    await page.waitForFunction(() => window.streakSceneAt.Menu, { polling: 20, timeout: 60000 });
    menus.push(await page.evaluate(() => window.streakSceneAt.Menu));
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return r && r.active && window.streakSyncs > 0 && window.streakStorageIdle();
    }, { polling: 100, timeout: 60000 });
    // The second visit starts the game again as a player does, in a new tab of the same browser once the
    // first is closed (a reload of the running tab would count the old game's teardown as well, 0.4 to
    // 0.9 s of it on this machine).
    await page.close();
    page = await open4G();
    await page.goto(build.url + "?offline", { waitUntil: "load" });
    await page.waitForFunction(() => window.streakSceneAt.Startup, { polling: 20, timeout: 60000 });
    const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
    claim(controlled, "the second visit is served by the service worker");
    seconds2.push(await page.evaluate(() => window.streakSceneAt.Startup));
    console.log("    run " + (i + 1) + ": " + build.label + "first visit, first frame " + firsts.at(-1).toFixed(0) + " ms, menu " + menus.at(-1).toFixed(0) +
                " ms; second visit" + (controlled ? " (from the service worker)" : " (NOT from the service worker)") + ", first frame " +
                seconds2.at(-1).toFixed(0) + " ms");
    await context.close();
  }
  for (const { label, firsts, menus, seconds2 } of starts) {
    console.log("  " + label + "first visit, navigation to the first frame   " + spread(firsts, ms) + "   (target <= 2500 ms)");
    console.log("  " + label + "first visit, to the menu (consent tapped)    " + spread(menus, ms));
    console.log("  " + label + "second visit, to the first frame             " + spread(seconds2, ms) + "   (target <= 1000 ms)");
  }
  if (only === "start") return;

  // Memory: the game's heap in use and its linear memory, and the page's JavaScript heap, after minutes of
  // level 10 (the built-in player fights and wins; the level is started again each time it ends), then
  // after each of ten levels loaded one after another in the same page, and level 1 once more.
  console.log("\nmemory, " + minutes + " min of level 10, then levels 1 to 10 and 1 again in one page, " + load());
  {
    const context = await browser.createBrowserContext();
    const { page, cdp } = await phoneIn(context);
    await page.goto(server.url + "?offline&level=10&seed=1&autoplay", { waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
    const figures = async () => {
      await cdp.send("HeapProfiler.collectGarbage");
      const js = await cdp.send("Runtime.getHeapUsage");
      const wasm = await page.evaluate(() => [window.Module.streakHeapInUse(), window.Module.HEAP8.length]);
      return { heap: wasm[0], linear: wasm[1], js: js.usedSize };
    };
    const row = (label, f) => console.log("  " + label.padEnd(36) + "game heap in use " + mbOf(f.heap).padStart(8) + "   wasm memory " +
                                          mbOf(f.linear).padStart(8) + "   JS heap " + mbOf(f.js).padStart(8));
    row("level 10 at its start", await figures());
    const until = Date.now() + minutes * 60000;
    let plays = 1;
    while (Date.now() < until) {
      await new Promise((r) => setTimeout(r, 5000));
      const over = await page.evaluate(() => window.streakEvents.some((e) => e.type === "pref" && e.key === "Current Cash"));
      if (over) {
        await page.evaluate(() => { window.streakEvents = []; window.Module.streakBenchLoadLevel(10); });
        ++plays;
      }
    }
    row("level 10 after " + minutes + " min (" + plays + " plays)", await figures());
    const levels = [];
    for (const n of check ? [1, 10, 1] : [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1]) {
      await page.evaluate((k) => { window.streakEvents = []; window.Module.streakBenchLoadLevel(k); }, n);
      await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
      await new Promise((r) => setTimeout(r, 1500));
      const f = await figures();
      claim((await stateOf(page)).levelIndex === n, "level " + n + " loaded");
      levels.push(f);
      row("level " + n + " loaded", f);
    }
    const growth = levels.at(-1).heap - levels[0].heap;
    console.log("  level 1 again against level 1 first: game heap " + (growth >= 0 ? "+" : "") + (growth / 1e3).toFixed(0) + " kB, JS heap " +
                ((levels.at(-1).js - levels[0].js) / 1e3).toFixed(0) + " kB");
    await context.close();
  }
}
