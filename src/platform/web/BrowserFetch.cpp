/*
 * Runs a transfer through the page's fetch and hands it to C++ by number. Starting files a record
 * in a table on Module and returns at once; the promise callbacks and two timers later move its
 * state from 0 to 1 (body) or 2 (error) through `end`, where the first outcome wins. The C++
 * object polls that state, copies out the body or the reason with Take, and drops the record in
 * its destructor.
 */
#include "platform/web/BrowserFetch.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// The page's side: a table of transfers by number, each with its abort controller and timers.
EM_JS(int, streak_fetch_start, (const char* url, double connectMs, double totalMs, double maxBytes), {
    const table = (Module.streakFetches = Module.streakFetches || { next: 1, all: new Map() });
    const id = table.next++;
    const ctl = new AbortController();
    const t = { state: 0, status: 0, body: null, error: "", ctl: ctl, timers: [] };
    table.all.set(id, t);
    const end = (state, value) => {
        if (t.state !== 0) return;
        t.timers.forEach(clearTimeout);
        t.state = state;
        if (state === 1) t.body = value; else t.error = value;
        if (state === 2) ctl.abort();
    };
    t.timers.push(setTimeout(() => end(2, "timed out (no response within " + connectMs / 1000 + " s)"), connectMs));
    t.timers.push(setTimeout(() => end(2, "timed out (not finished within " + totalMs / 1000 + " s)"), totalMs));
    const tooBig = "body larger than " + maxBytes + " bytes";
    const asked = UTF8ToString(url);
    fetch(asked, { signal: ctl.signal, redirect: "follow", credentials: "omit", cache: "no-store" })
        .then(async (r) => {
            clearTimeout(t.timers[0]);
            t.status = r.status;
            // The browser follows redirects itself: one that left the host and port asked for is not used.
            if (r.redirected && new URL(r.url).host !== new URL(asked).host)
                return end(2, "redirected to " + r.url + ", off the host and port asked for");
            if (r.status < 200 || r.status > 299) return end(2, "HTTP status " + r.status);
            if (Number(r.headers.get("content-length") || 0) > maxBytes) return end(2, tooBig);
            const reader = r.body.getReader();
            const parts = [];
            let n = 0;
            for (;;) {
                const step = await reader.read();
                // A timer or a drop may have ended the transfer during the await; the bytes just
                // read are then discarded.
                if (t.state !== 0) return reader.cancel();
                if (step.done) break;
                n += step.value.length;
                // Received bytes are counted as well, because content-length may be absent, which
                // reads as 0 above, or differ from the decoded size. A body of exactly maxBytes
                // passes.
                if (n > maxBytes) { reader.cancel(); return end(2, tooBig); }
                parts.push(step.value);
            }
            const all = new Uint8Array(n);
            let at = 0;
            for (const p of parts) { all.set(p, at); at += p.length; }
            end(1, all);
        })
        .catch((e) => end(2, String((e && e.message) || e)));
    return id;
});
// A number no longer in the table reads as failed, so a caller never waits on it forever.
EM_JS(int, streak_fetch_state, (int id), {
    const t = Module.streakFetches.all.get(id);
    return t ? t.state : 2;
});
// Stays 0 until a response arrives. It is kept on failure, so a 404 can still be read after the
// transfer has failed.
EM_JS(int, streak_fetch_status, (int id), {
    const t = Module.streakFetches.all.get(id);
    return t ? t.status : 0;
});
// The error is measured in UTF-8 bytes, not JavaScript characters, to match what the copy writes.
// While running it is empty, giving 0.
EM_JS(int, streak_fetch_size, (int id), {
    const t = Module.streakFetches.all.get(id);
    if (!t) return 0;
    return t.state === 1 ? t.body.length : lengthBytesUTF8(t.error);
});
// stringToUTF8 counts its closing zero within the limit, hence size + 1; the buffer must have that
// extra byte. A body is copied without a zero.
EM_JS(void, streak_fetch_copy, (int id, char* out, int size), {
    const t = Module.streakFetches.all.get(id);
    if (!t) return;
    if (t.state === 1) HEAPU8.set(t.body, out);
    else stringToUTF8(t.error, out, size + 1);
});
// State 2 is set before the abort, so the rejection that the abort causes finds the transfer ended
// and changes nothing.
EM_JS(void, streak_fetch_drop, (int id), {
    const t = Module.streakFetches.all.get(id);
    if (!t) return;
    t.timers.forEach(clearTimeout);
    if (t.state === 0) { t.state = 2; t.ctl.abort(); }
    Module.streakFetches.all.delete(id);
});

}  // namespace

namespace platform {

// The address is turned into a JavaScript string during the call, so its pointer need not outlive
// it. Seconds become milliseconds: 5.0 is passed as 5000.
BrowserFetch::BrowserFetch(const std::string& address, const DownloadLimits& limits)
    : id_(streak_fetch_start(address.c_str(), limits.connectSeconds * 1000.0, limits.totalSeconds * 1000.0,
                             double(limits.maxBytes))) {}

BrowserFetch::~BrowserFetch() { streak_fetch_drop(id_); }

BrowserFetch::State BrowserFetch::Poll() const {
    switch (streak_fetch_state(id_)) {
        case 0: return State::Running;
        case 1: return State::Succeeded;
        default: return State::Failed;
    }
}

long BrowserFetch::Status() const { return streak_fetch_status(id_); }

std::string BrowserFetch::Take() const {
    int n = streak_fetch_size(id_);
    // One spare byte takes the closing zero of an error text and is cut off again below. The
    // record stays in the table, so Take can be repeated.
    std::string out(size_t(n) + 1, '\0');
    streak_fetch_copy(id_, out.data(), n);
    out.resize(size_t(n));
    return out;
}

}  // namespace platform
#endif
