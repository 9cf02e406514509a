// Damaged records in the page's IndexedDB store: each is kept aside under another key with a warning, the
// game starts from what can be read (the bytes of a file whose record is damaged are kept), and the saves
// after it land.
//   node damaged.mjs --dist build/web/dist
import assert from "node:assert/strict";
import path from "node:path";
import { browserTest, option, phonePage, stored, tap, waitForEvent } from "./browser.mjs";

const dist = path.resolve(option("dist", "build/web/dist"));
const KEY = "/progress/progress.json";

// Clears, damages or reads the game's store from a page of the same origin that is not the game.
async function onStore(browser, origin, action, arg) {
  const { page } = await phonePage(browser);
  await page.goto(origin + "no-game-here", { waitUntil: "load" });
  const result = await page.evaluate(async (action, arg, key) => {
    const db = await new Promise((done, fail) => {
      const open = indexedDB.open("/progress", 21);
      open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
      open.onsuccess = () => done(open.result);
      open.onerror = () => fail(open.error);
    });
    const tx = db.transaction(["FILE_DATA"], "readwrite");
    const complete = new Promise((done) => { tx.oncomplete = done; });
    const store = tx.objectStore("FILE_DATA");
    const result = (request) => new Promise((done) => { request.onsuccess = () => done(request.result); });
    let out = null;
    if (action === "clear") store.clear();
    if (action === "put") {
      const contents = new TextEncoder().encode(arg.contents);
      const record = arg.kind === "string" ? "damaged beyond reading"
                   : { timestamp: arg.kind === "timestamp" ? "yesterday" : new Date(), mode: arg.kind === "mode" ? -1 : 0o100644, contents };
      store.put(record, key);
    }
    if (action === "read") {
      const [keys, main] = await Promise.all([result(store.getAllKeys()), result(store.get(key))]);
      out = { keys: keys.map(String), progress: main && main.contents ? new TextDecoder().decode(main.contents) : null,
              valid: !!(main && main.timestamp instanceof Date && main.mode === 0o100644) };
    }
    await complete;
    db.close();
    return out;
  }, action, arg, KEY);
  await page.close();
  return result;
}

await browserTest(dist, async ({ page: unused, server, browser }) => {
  await unused.close();
  const cases = [
    { kind: "timestamp", why: "its timestamp is not a date", cash: 300 },
    { kind: "mode", why: "its mode -1 is neither a file nor a folder", cash: 300 },
    { kind: "string", why: "it is not a record", cash: undefined },
  ];
  for (const c of cases) {
    await onStore(browser, server.url, "clear");
    await onStore(browser, server.url, "put", { kind: c.kind, contents: '{"Current Cash": 300}' });

    const { page, problems } = await phonePage(browser);
    await page.goto(server.url + "?offline&no-worker", { waitUntil: "load" });
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Startup");
    const warnings = await page.evaluate(() => window.streakStorageWarnings);
    assert.equal(warnings.length, 1, c.kind + ": one warning: " + JSON.stringify(warnings));
    assert.ok(warnings[0].includes(KEY + " was damaged (" + c.why + ")"), c.kind + ": " + warnings[0]);
    const read = await page.evaluate(() => { try { return JSON.parse(window.Module.FS.readFile("/progress/progress.json", { encoding: "utf8" })); } catch (e) { return null; } });
    assert.equal(read ? read["Current Cash"] : undefined, c.cash, c.kind + ": the game starts from what can be read");

    // The consent dialog shows (no answer was stored): its answer is a save, and it lands.
    await tap(page, "Ok");
    await waitForEvent(page, (e) => e.type === "scene" && e.name === "Menu");
    await stored(page);
    const after = await page.evaluate(() => ({ refused: window.streakSavesRefused, warnings: window.streakStorageWarnings.length }));
    assert.deepEqual(after, { refused: 0, warnings: 1 }, c.kind + ": the saves after it go through");
    assert.deepEqual(problems, [], c.kind + ": no console error, page error or failed request");
    await page.close();

    const store = await onStore(browser, server.url, "read");
    assert.equal(store.valid, true, c.kind + ": the stored file is a good record again");
    const saved = JSON.parse(store.progress);
    assert.equal(saved.PlayFirst, 1, c.kind + ": the answer was stored");
    assert.equal(saved["Current Cash"], c.cash, c.kind + ": what could be read was kept");
    assert.ok(store.keys.some((k) => k.startsWith(KEY + ".damaged-")), c.kind + ": the damaged record is kept aside: " + store.keys);
    console.log("damaged: " + c.kind + ": kept aside, " + (c.cash ? "its bytes kept" : "started fresh") + ", later saves landed");
  }
});
