// Where the page's main thread spends a frame of level 10: the built-in player fights in the phone
// emulation with the CPU slowed (4x unless told), Chrome's sampling profiler runs for some seconds, and the
// samples are summed by function (self time) and by the frame's parts (total time under each). Names come
// from a build linked with --profiling-funcs; a release build shows wasm-function[N].
// With --start, a first visit on emulated 4G instead: when each file arrived, when the game's script ran,
// its runtime was ready and its first frame showed, and where the main thread's time went until then.
//   node bench/profile_web.mjs [--dist build/web/dist] [--rate 4] [--seconds 10] [--top 40] [--out profile.cpuprofile]
// With --cpu, the frames' thread time instead, from Chrome's trace (each animation frame's callback: its
// wall time and the CPU time the main thread itself spent in it, which the machine's other work does not
// lengthen), for this build and, with --against OTHER_DIST, another build's page in turn, --runs times.
//   node bench/profile_web.mjs --start [--rate 1]
//   node bench/profile_web.mjs --cpu [--rate 1] [--seconds 10] [--runs 3] [--against OTHER_DIST]
import { writeFileSync } from "node:fs";
import path from "node:path";
import { launch, option, phone, repo, serve, waitForEvent } from "../tests/web/browser.mjs";

const dist = path.resolve(option("dist", path.join(repo, "build/web/dist")));
const start = process.argv.includes("--start");
const rate = Number(option("rate", start ? "1" : "4"));
const seconds = Number(option("seconds", "10"));
const top = Number(option("top", "40"));
const out = option("out", "");
const cpu = process.argv.includes("--cpu");
const runs = Number(option("runs", "3"));
const againstDist = option("against", "");

const server = await serve(dist);
const against = againstDist ? await serve(path.resolve(againstDist)) : null;
const { browser, close } = await launch();
try {
  if (cpu) await threadTimes();
  else {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  const cdp = await page.createCDPSession();
  if (start) {
    await startTimeline(page, cdp);
  } else {
    await frameProfile(page, cdp);
  }
  }
} finally {
  await close();
  server.stop();
  if (against) against.stop();
}

async function threadTimes() {
  const builds = [{ label: "this build", url: server.url, runs: [] }];
  if (against) builds.push({ label: "--against", url: against.url, runs: [] });
  const pct = (v, p) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(p * v.length))];
  const median = (v) => pct(v, 0.5);
  for (let run = 0; run < runs; ++run)
    for (const build of builds) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
      const cdp = await page.createCDPSession();
      await page.goto(build.url + "?offline&level=10&seed=1&autoplay&no-worker", { waitUntil: "load" });
      await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
      await new Promise((r) => setTimeout(r, 2000));
      if (rate !== 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate });
      await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
      await new Promise((r) => setTimeout(r, seconds * 1000));
      const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
      await context.close();
      // The page's main thread: the one that ran the animation frames.
      const frames = trace.traceEvents.filter((e) => e.name === "FireAnimationFrame" && e.ph === "X" && e.tdur !== undefined);
      const byThread = new Map();
      for (const e of frames) byThread.set(e.tid, (byThread.get(e.tid) || 0) + 1);
      const main = [...byThread].sort((a, b) => b[1] - a[1])[0]?.[0];
      const mine = frames.filter((e) => e.tid === main);
      const wall = mine.map((e) => e.dur / 1000), thread = mine.map((e) => e.tdur / 1000);
      const gc = trace.traceEvents.filter((e) => e.tid === main && e.ph === "X" && /^(MinorGC|MajorGC|V8.GC_)/.test(e.name));
      const gcMs = gc.reduce((a, e) => a + e.dur / 1000, 0);
      build.runs.push({ wall, thread });
      console.log("run " + (run + 1) + ", " + build.label.padEnd(10) + " " + mine.length + " frames: thread time p50 " + pct(thread, 0.5).toFixed(2) +
                  " ms, p95 " + pct(thread, 0.95).toFixed(2) + " ms; wall p50 " + pct(wall, 0.5).toFixed(2) + " ms, p95 " + pct(wall, 0.95).toFixed(2) +
                  " ms; garbage collection " + gc.length + " times, " + gcMs.toFixed(1) + " ms in all");
    }
  console.log("\nmedian of the runs' figures (CPU " + (rate === 1 ? "as it is" : "slowed " + rate + "x") + ")");
  for (const build of builds)
    console.log("  " + build.label.padEnd(10) + " thread time p50 " + median(build.runs.map((r) => pct(r.thread, 0.5))).toFixed(2) + " ms, p95 " +
                median(build.runs.map((r) => pct(r.thread, 0.95))).toFixed(2) + " ms; wall p50 " +
                median(build.runs.map((r) => pct(r.wall, 0.5))).toFixed(2) + " ms, p95 " + median(build.runs.map((r) => pct(r.wall, 0.95))).toFixed(2) + " ms");
  if (against)
    console.log("  this / against, thread time p50, run by run: " +
                builds[0].runs.map((r, i) => (pct(r.thread, 0.5) / pct(builds[1].runs[i].thread, 0.5)).toFixed(2) + "x").join(", "));
}

async function startTimeline(page, cdp) {
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 });
  if (rate !== 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.evaluateOnNewDocument(() => {
    window.streakMarks = {};
    const mark = (name) => { window.streakMarks[name] ??= performance.now(); };
    window.onStreakEvent = (e) => {
      if (e.type === "scene") requestAnimationFrame(() => mark("first frame (" + e.name + ")"));
    };
    // The moments the runtime reports: the script running, the wasm instantiated, main() starting.
    let m;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => m,
      set: (v) => {
        m = v;
        mark("page script ran");
        const ready = v.onRuntimeInitialized;
        v.onRuntimeInitialized = () => { mark("runtime initialized"); if (ready) ready(); };
        v.preRun.push(() => mark("pre-run (data packed in)"));
      },
    });
  });
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 500 });
  await cdp.send("Profiler.start");
  await page.goto(server.url + "?offline&no-worker", { waitUntil: "load" });
  await page.waitForFunction(() => Object.keys(window.streakMarks).some((k) => k.startsWith("first frame")), { polling: 20, timeout: 60000 });
  const { profile } = await cdp.send("Profiler.stop");
  if (out) writeFileSync(out, JSON.stringify(profile));
  const marks = await page.evaluate(() => {
    const list = Object.entries(window.streakMarks);
    for (const r of performance.getEntriesByType("resource"))
      list.push([path(r.name) + " requested", r.startTime], [path(r.name) + " arrived (" + (r.encodedBodySize / 1e6).toFixed(2) + " MB)", r.responseEnd]);
    const nav = performance.getEntriesByType("navigation")[0];
    list.push(["page arrived", nav.responseEnd], ["DOM content loaded", nav.domContentLoadedEventEnd]);
    return list.sort((a, b) => a[1] - b[1]);
    function path(u) { return new URL(u).pathname.slice(1); }
  });
  console.log("first visit on 4G, CPU " + (rate === 1 ? "as it is" : "slowed " + rate + "x"));
  for (const [name, t] of marks) console.log("  " + t.toFixed(0).padStart(6) + " ms  " + name);
  summarize(profile, 1, "main thread from the navigation to the first frame (ms)");
}

async function frameProfile(page, cdp) {
  await page.goto(server.url + "?offline&level=10&seed=1&autoplay&no-worker", { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Game");
  await new Promise((r) => setTimeout(r, 2000));
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: Number(option("interval", "200")) });
  await page.evaluate(() => { window.Module.streakWork = []; });
  await cdp.send("Profiler.start");
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const { profile } = await cdp.send("Profiler.stop");
  const work = await page.evaluate(() => window.Module.streakWork);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  if (out) writeFileSync(out, JSON.stringify(profile));

  const sorted = [...work].sort((a, b) => a - b);
  const pct = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  console.log("CPU slowed " + rate + "x, " + work.length + " frames: work p50 " + pct(0.5).toFixed(2) + " ms, p95 " +
              pct(0.95).toFixed(2) + " ms, max " + sorted.at(-1).toFixed(2) + " ms");
  summarize(profile, work.length || 1, "ms per frame");
}

// The profile's samples summed by function: self time, and total time (each function once per stack).
function summarize(profile, frames, unit) {
  // Each sample's time, from the profile's time deltas.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const selfUs = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const dt = profile.timeDeltas[i + 1] ?? 0;
    selfUs.set(profile.samples[i], (selfUs.get(profile.samples[i]) || 0) + dt);
  }
  const nameOf = (n) => (n.callFrame.functionName || "(anonymous)") + (n.callFrame.url ? " " + path.basename(n.callFrame.url) + ":" + n.callFrame.lineNumber : "");
  const self = new Map(), total = new Map();
  let all = 0, idle = 0;
  for (const [id, us] of selfUs) {
    const n = byId.get(id);
    const name = nameOf(n);
    all += us;
    if (/^\((idle|program)\)/.test(name)) idle += name.startsWith("(idle") ? us : 0;
    self.set(name, (self.get(name) || 0) + us);
    // Total: once per distinct name on the stack.
    const seen = new Set();
    for (let k = id; k !== undefined; k = parent.get(k)) {
      const nm = nameOf(byId.get(k));
      if (seen.has(nm)) continue;
      seen.add(nm);
      total.set(nm, (total.get(nm) || 0) + us);
    }
  }
  const busy = all - idle;
  const show = (label, m) => {
    console.log("\n" + label + " (" + unit + "; busy " + (busy / 1000 / frames).toFixed(2) + ")");
    for (const [name, us] of [...m].sort((a, b) => b[1] - a[1]).slice(0, top))
      console.log("  " + (us / 1000 / frames).toFixed(3).padStart(8) + "  " + (100 * us / busy).toFixed(1).padStart(5) + "%  " + name);
  };
  show("self time", self);
  show("total time", total);
}
