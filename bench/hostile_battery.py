#!/usr/bin/env python3
"""Hostile input against a build of the game: damaged progress, local files that block or never end, a
scene that multiplies into millions of objects, numbers beyond a double, bad settings, bad scripts and
hostile feed servers. Each case is run on the real binary headless, with a time and memory limit, and judged
right (refused or handled with a clear line, nothing lost, nothing hanging) or wrong.

    bench/hostile_battery.py BUILD/streak [--data DIR]   (DIR: the game's data folder; default: data/)
Prints one line per case and the counts: cases tried, right, wrong."""
import http.server, json, os, shutil, socket, socketserver, stat, subprocess, sys, tempfile, threading, time, zlib, struct

binary = os.path.abspath(sys.argv[1])
data = os.path.abspath(sys.argv[sys.argv.index("--data") + 1]) if "--data" in sys.argv else \
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
work = tempfile.mkdtemp(prefix="streak-battery-")
os.chmod(work, 0o777)  # the case run as another user writes its events here
results = []

def run(args, script=None, timeout=10, env=None, user=None, data_dir=None, offline=True):
    """Runs the game headless; returns (status or 'hang', seconds, output, events)."""
    d = data_dir or tempfile.mkdtemp(dir=work)
    events = os.path.join(work, "events-%d.jsonl" % len(results))
    cmd = [binary, "--headless"] + (["--offline"] if offline else []) + ["--data-dir", d, "--events", events] + args
    if script is not None:
        sf = os.path.join(work, "script-%d.txt" % len(results))
        with open(sf, "wb") as f: f.write(script)
        cmd += ["--script", sf]
    if user: cmd = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + cmd
    full_env = dict(os.environ, STREAK_CROSSPROMO_HOST="127.0.0.1:9")
    full_env.update(env or {})
    start = time.time()
    # Memory is limited to 3 GB: a case that needs more is killed and counts as wrong.
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=full_env,
                         preexec_fn=lambda: __import__("resource").setrlimit(__import__("resource").RLIMIT_AS, (3 << 30, 3 << 30)))
    try:
        out, _ = p.communicate(timeout=timeout)
        status = p.returncode
    except subprocess.TimeoutExpired:
        p.kill(); out, _ = p.communicate(); status = "hang"
    seconds = time.time() - start
    evs = []
    if os.path.exists(events):
        for line in open(events, encoding="utf8", errors="replace"):
            try: evs.append(json.loads(line))
            except ValueError: pass
    return status, seconds, out.decode("utf8", "replace"), evs

def case(item, name, right, detail=""):
    results.append((item, name, bool(right)))
    print("%-4s %-58s %s %s" % (item, name, "right" if right else "WRONG", detail[:150].replace("\n", " ")))

def content_copy():
    d = tempfile.mkdtemp(dir=work)
    shutil.copytree(data, os.path.join(d, "c"))
    return os.path.join(d, "c")

def refused(status, out, *words):
    return status not in (0, "hang") and all(w in out for w in words)

# ---- 3: progress with one bad entry, and one without read permission
for name, entry in [("one entry \"Version\": \"2.0\"", '"Version": "2.0"'), ("one entry 300.0", '"Cars Unlocked": 300.0')]:
    d = tempfile.mkdtemp(dir=work); os.chmod(d, 0o777)
    text = '{"Current Cash": 300, "PlayFirst": 1, "PersonalAds": 1, %s}' % entry
    open(os.path.join(d, "progress.json"), "w").write(text)
    status, s, out, evs = run(["--frames", "5"], data_dir=d)
    try: kept = json.load(open(os.path.join(d, "progress.json")))
    except Exception: kept = {}
    aside = [f for f in os.listdir(d) if f.startswith("progress.json.corrupt-") and open(os.path.join(d, f)).read() == text]
    key = entry.split('"')[1]
    warned = any(key in e.get("text", "") for e in evs if e.get("type") == "log")
    case("3", name, kept.get("Current Cash") == 300 and kept.get("PlayFirst") == 1 and aside and warned,
         "kept %s, aside %d, warned %s" % (kept, len(aside), warned))
d = tempfile.mkdtemp(dir=work); os.chmod(d, 0o777)
text = '{"Current Cash": 300, "PlayFirst": 1}'
open(os.path.join(d, "progress.json"), "w").write(text); os.chmod(os.path.join(d, "progress.json"), 0o200)
status, s, out, evs = run(["--frames", "5"], user=True, data_dir=d)
pf = os.path.join(d, "progress.json")
if os.path.exists(pf): os.chmod(pf, 0o600)
left = os.path.exists(pf) and open(pf).read() == text and not [f for f in os.listdir(d) if "corrupt" in f]
case("3", "progress without read permission", left and "Permission denied" in out, out.strip().splitlines()[-1] if out.strip() else "")

# ---- 4: content files and scripts that block or never end
def special(kind, path):
    if os.path.lexists(path): os.remove(path)
    if kind == "fifo": os.mkfifo(path)
    elif kind == "zero": os.symlink("/dev/zero", path)
    elif kind == "sparse":
        with open(path, "wb") as f: f.truncate(2 << 30)
for kind in ["fifo", "zero", "sparse"]:
    for what in ["scene", "prefab", "settings"]:
        c = content_copy()
        target = {"scene": os.path.join(c, "scenes", "Startup.json"), "prefab": os.path.join(c, "prefabs", "Hero.json"),
                  "settings": os.path.join(c, "settings.json")}[what]
        special(kind, target)
        args = ["--content-dir", c, "--frames", "3"] + (["--level", "1"] if what == "prefab" else [])
        status, s, out, _ = run(args, timeout=15)
        case("4", "%s as a %s" % (kind, what), refused(status, out, os.path.basename(target)) and s < 5,
             "status %s in %.1f s: %s" % (status, s, out.strip()[-120:]))
for kind in ["fifo", "zero"]:
    p = os.path.join(work, "script-" + kind)
    special(kind, p)
    d = tempfile.mkdtemp(dir=work)
    cmd_status, s, out, _ = run(["--script", p, "--frames", "3"], timeout=15, data_dir=d)
    case("4", "script that is a " + kind, refused(cmd_status, out, p) and s < 5, "status %s in %.1f s: %s" % (cmd_status, s, out.strip()[-120:]))

# ---- 5: eight small prefabs, ten children each
c = content_copy()
open(os.path.join(c, "prefabs", "Q0.json"), "w").write('{"name": "Leaf"}')
for k in range(1, 8):
    kids = ", ".join('{"prefab": "Q%d"}' % (k - 1) for _ in range(10))
    open(os.path.join(c, "prefabs", "Q%d.json" % k), "w").write('{"name": "Q", "children": [%s]}' % kids)
open(os.path.join(c, "scenes", "Huge.json"), "w").write('{"objects": [{"prefab": "Q7"}]}')
status, s, out, _ = run(["--content-dir", c, "--scene", "Huge", "--frames", "1"], timeout=30)
case("5", "10^7 objects from eight prefabs under 1 KB", refused(status, out, "Huge.json", "objects") and s < 5,
     "status %s in %.1f s: %s" % (status, s, out.strip()[-120:]))

# ---- 6: numbers beyond a double
c = content_copy()
open(os.path.join(c, "scenes", "Big.json"), "w").write('{"objects": [{"name": "A", "position": [0, 1e400, 0]}]}')
status, s, out, _ = run(["--content-dir", c, "--scene", "Big", "--frames", "1"])
case("6", "1e400 in a scene", refused(status, out, "Big.json", "byte"), out.strip()[-120:])
open(os.path.join(c, "scenes", "Cut.json"), "w").write('{"objects": 99e99998A9~')
status, s, out, _ = run(["--content-dir", c, "--scene", "Cut", "--frames", "1"])
case("6", "the fuzz target's crash input as a scene", refused(status, out, "Cut.json", "byte"), out.strip()[-120:])
c = content_copy()
settings = json.load(open(os.path.join(c, "settings.json")))
raw = json.dumps(settings)[:-1] + ', "interstitialCapSeconds2": 1e400}'
open(os.path.join(c, "settings.json"), "w").write(raw.replace('"interstitialCapSeconds": 30', '"interstitialCapSeconds": 1e400').replace(', "interstitialCapSeconds2": 1e400', ''))
status, s, out, _ = run(["--content-dir", c, "--frames", "1"])
case("6", "1e400 in settings", refused(status, out, "settings.json", "byte"), out.strip()[-120:])

# ---- 7: settings checked as scene data
for name, change in [("a scene of \"../../etc/passwd\"", lambda j: j["scenes"].append("../../etc/passwd")),
                     ("interstitialCapSeconds \"30\"", lambda j: j.__setitem__("interstitialCapSeconds", "30")),
                     ("a misspelt key", lambda j: j.__setitem__("interstitialCapSecs", 30))]:
    c = content_copy()
    j = json.load(open(os.path.join(c, "settings.json"))); change(j)
    json.dump(j, open(os.path.join(c, "settings.json"), "w"))
    status, s, out, _ = run(["--content-dir", c, "--frames", "1"])
    case("7", name, refused(status, out, "settings.json: /"), "status %s: %s" % (status, out.strip()[-120:]))

# ---- 8: scripts, all or nothing
status, s, out, evs = run([], script=b"frames 2\npress Ok\nframes 30\nstate\ndance\n")
case("8", "a bad last line after a press", status == 2 and not [e for e in evs if e.get("type") == "pref"],
     "status %s, %d pref writes" % (status, len([e for e in evs if e.get("type") == "pref"])))
for name, line in [("wait 1e9", b"wait 1e9\n"), ("frames 2000000000", b"frames 2000000000\n"),
                   ("look 1e39 1e39", b"look 1e39 1e39\nframes 2\nstate\n"), ("state now", b"state now\n")]:
    status, s, out, evs = run([], script=line, timeout=20)
    states = [e for e in evs if e.get("type") == "state"]
    nan = any("nan" in json.dumps(e).lower() or "null" in json.dumps(e.get("camera")) for e in states)
    case("8", name, status == 2 and s < 5, "status %s in %.1f s%s" % (status, s, ", camera NaN" if nan else ""))
status, s, out, evs = run([], script=b"\xef\xbb\xbfframes 2\nstate\n")
case("8", "a byte-order mark before the first line", status == 0 and len([e for e in evs if e.get("type") == "state"]) == 1,
     "status %s: %s" % (status, out.strip()[-100:]))

# ---- 9: hostile feed servers
def png_of(w, h):
    raw = b"\x00" + b"\x00\x00\x00" * 1
    def chunk(t, b): return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xffffffff)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")

hits = {"other": 0}
class Other(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        hits["other"] += 1
        self.send_response(200); self.end_headers(); self.wfile.write(b"x")
    def log_message(self, *a): pass
other = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Other)
threading.Thread(target=other.serve_forever, daemon=True).start()
mode = {"now": ""}
class Feed(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        host = "http://127.0.0.1:%d" % self.server.server_address[1]
        links = "|".join("https://play.example.com/store/apps/details?id=x%d" % i for i in range(4))
        m = mode["now"]
        if self.path.startswith("/icon"):
            body = png_of(30000, 30000) if m == "huge" else png_of(4, 4)
            self.send_response(200); self.send_header("Content-Length", str(len(body))); self.end_headers(); self.wfile.write(body); return
        if m == "redirect":
            self.send_response(302); self.send_header("Location", "http://127.0.0.1:%d/steal" % other.server_address[1])
            self.send_header("Content-Length", "0"); self.end_headers(); return
        body = {"empty": b"", "one": links.encode(), "lying": (links + "\n" + "|".join(host + "/icon%d.png" % i for i in range(4))).encode(),
                "huge": (links + "\n" + "|".join(host + "/icon%d.png" % i for i in range(4))).encode()}[m]
        self.send_response(200)
        self.send_header("Content-Length", str(len(links) if m == "lying" else len(body)))
        self.end_headers(); self.wfile.write(body)
    def log_message(self, *a): pass
feed = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Feed)
threading.Thread(target=feed.serve_forever, daemon=True).start()
for m, name, words in [("empty", "an empty feed", ["failed"]), ("one", "a feed of one line", ["failed"]),
                       ("lying", "a Content-Length shorter than the body", ["failed"]),
                       ("huge", "a 30000 x 30000 PNG icon", ["30000 x 30000"]),
                       ("redirect", "a redirect to another port of the host", ["failed"])]:
    mode["now"] = m
    hits["other"] = 0
    d = tempfile.mkdtemp(dir=work)
    status, s, out, evs = run(["--online", "--scene", "Menu", "--frames", "120"], data_dir=d, offline=False,
                              env={"STREAK_CROSSPROMO_HOST": "127.0.0.1:%d" % feed.server_address[1]})
    logs = [e.get("text", "") for e in evs if e.get("type") == "log" and "ross-promotion" in e.get("text", "")]
    ok = any(all(w in l for w in words) for l in logs) and (m != "redirect" or hits["other"] == 0)
    case("9", name, ok, "; ".join(logs)[:150] or "no log line" + (", other port reached" if hits["other"] else ""))

tried = len(results); right = sum(1 for r in results if r[2])
print("\ncases tried %d, right %d, wrong %d" % (tried, right, tried - right))
for item in sorted(set(r[0] for r in results)):
    rs = [r for r in results if r[0] == item]
    print("  item %s: %d tried, %d right, %d wrong" % (item, len(rs), sum(r[2] for r in rs), sum(not r[2] for r in rs)))
shutil.rmtree(work, ignore_errors=True)
