// The cross-promotion feed through the browser's fetch: a publisher's server on loopback (the page's
// query string names it) fills the menu's four tiles with their links and icons; tapping a tile opens its
// link in a new tab.
//   node feed.mjs --dist build/web/dist
import assert from "node:assert/strict";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { browserTest, option, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const link = (c) => "https://play.example.com/store/apps/details?id=com.kelmogames." + c;

// A square PNG of `side` pixels, one colour.
function png(side) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => { let c = 0xffffffff; for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8); head.writeUInt32BE(data.length, 0); head.write(type, 4, "ascii");
    const tail = Buffer.alloc(4); tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(side, 0); ihdr.writeUInt32BE(side, 4); ihdr[8] = 8; ihdr[9] = 2;
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(side * 3, 0x60)]);
  const raw = Buffer.concat(Array.from({ length: side }, () => row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", ihdr),
                        chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

// The publisher's server: the KelmoGames feed and icons of 11, 22, 33 and 44 pixels. The page is on another
// port (another origin), so the answers say any page may read them.
function startPromo() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      const cors = { "Access-Control-Allow-Origin": "*", "Cache-Control": "no-store" };
      const base = "http://127.0.0.1:" + server.address().port;
      if (req.url === "/CrossPromotion/kelmogames.html") {
        const icons = [11, 22, 33, 44].map((n) => base + "/icons/" + n + ".png").join("|");
        res.writeHead(200, { ...cors, "Content-Type": "text/html" });
        return res.end(["A", "B", "C", "D"].map(link).join("|") + "\r\n" + icons + "\r\n");
      }
      const m = req.url.match(/^\/icons\/(\d+)\.png$/);
      if (m) { res.writeHead(200, { ...cors, "Content-Type": "image/png" }); return res.end(png(Number(m[1]))); }
      res.writeHead(404, cors); res.end();
    });
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

const promo = await startPromo();
await browserTest(dist, async ({ page, problems, server, browser }) => {
  const host = "127.0.0.1:" + promo.address().port;
  await page.goto(server.url + "?online&feed=" + host, { waitUntil: "load" });
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
  await tap(page, "Ok");
  await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");

  // Asks for the state until the four tiles have their pictures.
  let slots = null;
  for (let i = 0; i < 120 && !(slots && slots.every((s) => s.picture)); ++i) {
    await new Promise((r) => setTimeout(r, 500));
    await page.evaluate(() => window.Module.streakState());
    slots = await page.evaluate(() => window.streakEvents.filter((e) => e.type === "state").at(-1)?.slots ?? null);
  }
  assert.ok(slots, "a state event");
  assert.deepEqual(slots.map((s) => s.link), ["A", "B", "C", "D"].map(link), "the four links");
  assert.deepEqual(slots.map((s) => s.picture), [11, 22, 33, 44].map((n) => ({ width: n, height: n })), "the four icons");

  const opened = new Promise((resolve) => browser.once("targetcreated", (t) => resolve(t.url())));
  await new Promise((r) => setTimeout(r, 500));
  await tap(page, "Promo Tile 2");
  const url = await waitForEvent(page, (e) => e.type === "url");
  assert.equal(url.address, link("C"), "tile 2 (the third, counted from 0) opens its link: " + JSON.stringify(url));
  const tab = await Promise.race([opened, new Promise((r) => setTimeout(() => r(null), 5000))]);
  assert.ok(tab !== null, "a new tab opened for the link");
  // A download the game lets go of (a tile's icon asked for again) is cancelled: the browser calls that aborted.
  assert.deepEqual(problems.filter((p) => !p.includes("play.example.com") && !p.endsWith("net::ERR_ABORTED")), [],
                   "no console error, page error or failed request");
  console.log("feed: the loopback feed filled the four tiles; tile 2 opened " + link("C"));
}, { cleanup: () => promo.close() });
