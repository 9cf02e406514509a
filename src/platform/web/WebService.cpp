/*
 * Runs downloads beside the game and hands over their results from a frame pump. In the native
 * build, Start queues a shared DownloadState, the worker thread in Run drives it through libcurl,
 * Conclude fills in the result and Finish passes it to Pump, which sets `done`. The mutex guards
 * the queue, running and finished lists, and passing a state through them is what lets its plain
 * fields change threads. In the browser build there is no worker: Pump polls the fetches and
 * decodes their results itself. Both builds count a transfer from NewTransfer until it is handed
 * over or dropped.
 */
#include "platform/web/WebService.hpp"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <cctype>
#include <chrono>

#include <map>
#include <regex>
#include <optional>

#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"
#include "platform/web/ImageDecoder.hpp"
#include "platform/web/WebAddress.hpp"

namespace platform {

namespace {

#ifndef __EMSCRIPTEN__
// Any return value other than `n` makes libcurl stop the transfer. The size is checked before the
// append, so the body never grows past maxBytes, and `tooBig` lets Conclude tell this stop from
// other write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<DownloadState*>(user);
    size_t n = size * count;
    if (s->abandoned) return 0;
    if (s->body.size() + n > s->limits.maxBytes) {
        s->tooBig = true;
        return 0;  // ends the transfer with a write error
    }
    s->body.append(data, n);
    return n;
}

// Called by libcurl during a transfer, also while it waits for data: a non-zero answer aborts it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<DownloadState*>(user)->abandoned ? 1 : 0;
}

// What the worker keeps for one libcurl handle. The handle holds raw pointers to `errorText` and
// to the state, so a Transfer must stay at its address and outlive its handle; Run therefore keeps
// it behind a unique_ptr.
struct Transfer {
    std::shared_ptr<DownloadState> state;
    char errorText[CURL_ERROR_SIZE] = {};
    int redirects = 0;
    std::string url;  // the address now being fetched, once a redirect has been followed
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

CURL* MakeHandle(Transfer& t) {
    CURL* h = curl_easy_init();
    if (!h) return nullptr;
    DownloadState& s = *t.state;
    curl_easy_setopt(h, CURLOPT_URL, s.address.c_str());
    curl_easy_setopt(h, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorText);
    // Without this, libcurl may use signals for name lookup time-outs, which is not safe in a
    // program with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by hand (FollowRedirect), each checked before it is taken.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // libcurl takes whole milliseconds: 2.5 seconds become 2500.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(s.limits.connectSeconds * 1000.0));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(s.limits.totalSeconds * 1000.0));
    // This stops a body whose declared length is too large; OnBody catches one that declares no
    // length and grows too long.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s.limits.maxBytes));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "StreakCity/1.0");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
    // libcurl calls the progress function only when NOPROGRESS is off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);
    return h;
}

// libcurl's messages tell how long a step took ("after 5 ms", "after 300 milliseconds"): real time, which
// must not reach the game (a log line of it would differ from run to run), so it is left out.
std::string WithoutTimings(const std::string& text) {
    // "timed out after 300 milliseconds with 0 bytes" becomes "timed out with 0 bytes".
    static const std::regex elapsed(R"( after [0-9]+ (ms|milliseconds))");
    return std::regex_replace(text, elapsed, "");
}

// A finished transfer that answered with a redirect: true when it was sent on to the new address (the same
// handle, the time left of the whole transfer), false when it is over (the error says why, or it was no
// redirect). A redirect stays on the host and port of the address the game asked for, so a feed server can
// never send the game to another service, on its own machine or elsewhere.
bool FollowRedirect(Transfer& t, CURL* h) {
    DownloadState& s = *t.state;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    // libcurl gives the redirect target as an absolute address, or null when the answer names
    // none. A 304 without a target thus returns false with no error set, and Conclude reports it
    // as an HTTP status.
    if (status < 300 || status > 399 || !location) return false;
    // The text belongs to the handle, so it is copied before the handle is used again.
    const std::string next = location;
    s.status = status;
    // With a limit of 3, counts 0, 1 and 2 are followed and the fourth redirect is refused.
    if (t.redirects >= s.limits.maxRedirects) {
        s.error = "more than " + std::to_string(s.limits.maxRedirects) + " redirects";
        return false;
    }
    std::string reason, ignored;
    std::optional<WebAddress> to = WebAddress::Parse(next, reason);
    if (!to) {
        s.error = "redirected to an address that is not http or https (" + next + ": " + reason + ")";
        return false;
    }
    // The comparison is with the address first asked for, not the last hop, so a chain cannot
    // drift away step by step. A move from http to https on default ports is refused too, since 80
    // and 443 differ.
    std::optional<WebAddress> from = WebAddress::Parse(s.address, ignored);
    if (!from || to->Host() != from->Host() || to->Port() != from->Port()) {
        s.error = "redirected to " + to->Text() + ", off the host and port asked for (" +
                  (from ? from->Host() + ":" + std::to_string(from->Port()) : s.address) + ")";
        return false;
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t.started);
    const long left = long(s.limits.totalSeconds * 1000.0) - long(spent.count());
    // The time-out starts afresh for each hop, so only the remainder is given: 4000 ms spent of
    // 10000 leaves 6000. Zero must not get through, because libcurl reads it as no time-out.
    if (left <= 0) {
        s.error = "timed out (while redirected)";
        return false;
    }
    ++t.redirects;
    // The redirect's own body must not precede the real one or count towards its size limit.
    s.body.clear();
    t.url = to->Text();
    curl_easy_setopt(h, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, left);
    return true;
}

// Turns a finished transfer into the download's result (worker thread).
void Conclude(Transfer& t, CURL* h, CURLcode rc) {
    DownloadState& s = *t.state;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    s.status = status;
    // The body is taken out first, so a failed download does not keep its bytes.
    std::string body = std::move(s.body);
    s.body.clear();
    if (!s.error.empty()) return;  // a redirect that was refused
    if (rc != CURLE_OK) {
        // A stop by OnBody arrives as a plain write error, so the flag is tested as well as
        // libcurl's own size error.
        if (s.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
            s.error = "body larger than " + std::to_string(s.limits.maxBytes) + " bytes";
        else if (rc == CURLE_OPERATION_TIMEDOUT)
            s.error = "timed out (" + WithoutTimings(t.errorText) + ")";
        else if (rc == CURLE_TOO_MANY_REDIRECTS)
            s.error = "more than " + std::to_string(s.limits.maxRedirects) + " redirects";
        else if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_WEIRD_SERVER_REPLY ||
                 rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING)
            s.error = std::string("the server's answer is not an HTTP response (") +
                      (t.errorText[0] ? t.errorText : curl_easy_strerror(rc)) + ")";
        else
            s.error = WithoutTimings(t.errorText[0] ? t.errorText : curl_easy_strerror(rc));
        return;
    }
    if (status < 200 || status > 299) {
        s.error = "HTTP status " + std::to_string(status);
        return;
    }
    if (s.kind == DownloadKind::Image) {
        Texture decoded;
        // DecodeImage sets the error itself, and the image goes into the state only after it has
        // succeeded.
        if (!DecodeImage(body, s.limits.maxWidth, s.limits.maxHeight, decoded, s.error)) return;
        s.image = std::move(decoded);
    } else {
        s.text = std::move(body);
    }
    s.ok = true;
}

// libcurl's global set-up is for the whole process, while each engine may have its own service.
std::once_flag g_curlInit;
#endif
}  // namespace

WebService& WebService::Of(Engine& engine) {
    return engine.Attached<WebService>([&engine] {
        auto web = std::make_shared<WebService>();
        Engine* e = &engine;
        // The pump holds plain pointers, so the service and the engine must both be alive whenever
        // it is called.
        engine.AddFramePump([kept = web.get(), e] { kept->Pump(e->services->waitForDownloads, e->clock.FrameCount()); });
        return web;
    });
}

// A transfer's record with its address checked; a refused address leaves it with its error set.
std::shared_ptr<DownloadState> WebService::NewTransfer(const std::string& address, DownloadKind kind,
                                                       const DownloadLimits& limits) {
    auto s = std::make_shared<DownloadState>();
    std::string refusal;
    std::optional<WebAddress> checked = WebAddress::Parse(address, refusal);
    s->address = checked ? checked->Text() : address;
    s->kind = kind;
    s->limits = limits;
    // A weak reference, so a download still held by the game does not keep the service alive. It
    // needs the service to be owned by a shared_ptr, as Of does.
    s->service = weak_from_this();
    // With no current engine the start frame stays 0.
    if (Engine::HasCurrent()) s->startFrame = Engine::Current().clock.FrameCount();
    // Refused addresses are counted too, because Pump takes one off for them when it hands them
    // over.
    transfers_++;
    if (!checked) {
        s->error = "refused address: " + refusal;
    }
    return s;
}

#ifdef __EMSCRIPTEN__
WebService::WebService() = default;
WebService::~WebService() = default;  // fetches still running are cancelled as they go
// There is no thread to wake; Pump notices abandoned downloads on its next pass.
void WebService::Wake() {}
void WebService::Run() {}

std::shared_ptr<DownloadState> WebService::Start(const std::string& address, DownloadKind kind,
                                                 const DownloadLimits& limits) {
    std::shared_ptr<DownloadState> s = NewTransfer(address, kind, limits);
    if (!s->error.empty()) {
        finished_.push_back(s);  // fails like any other download, in a later frame
        return s;
    }
    browser_.emplace_back(s, std::make_unique<BrowserFetch>(s->address, limits));
    return s;
}

// The page cannot wait for the network inside a frame: results are handed over as they come.
void WebService::Pump(bool, long long) {
    for (auto it = browser_.begin(); it != browser_.end();) {
        DownloadState& s = *it->first;
        BrowserFetch::State state = BrowserFetch::State::Running;
        if (!s.abandoned) state = it->second->Poll();
        // Erasing the entry destroys its fetch. An abandoned download is not put in `finished_`,
        // so it is taken off the count here.
        if (s.abandoned) {
            it = browser_.erase(it);
            transfers_--;
            continue;
        }
        if (state == BrowserFetch::State::Running) {
            ++it;
            continue;
        }
        s.status = it->second->Status();
        std::string body = it->second->Take();
        if (state == BrowserFetch::State::Failed) {
            // After a failure, the text taken from the fetch is the error message, not a body.
            s.error = body;
        } else if (s.kind == DownloadKind::Image) {
            Texture decoded;
            if (DecodeImage(body, s.limits.maxWidth, s.limits.maxHeight, decoded, s.error)) {
                s.image = std::move(decoded);
                s.ok = true;
            }
        } else {
            s.text = std::move(body);
            s.ok = true;
        }
        finished_.push_back(it->first);
        it = browser_.erase(it);
    }
    // This also covers addresses refused in Start, which are already in the list without ever
    // having had a fetch.
    for (auto& s : finished_) {
        s->done = true;
        transfers_--;
    }
    finished_.clear();
}
#else
WebService::WebService() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The multi handle must exist before the thread starts, since Run reads it once at its
    // beginning.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { Run(); });
}

// The order matters: set the flag, wake the worker out of its poll, join it, and only then free
// the multi handle it was using.
WebService::~WebService() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    if (worker_.joinable()) worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebService::Wake() {
    // curl_multi_wakeup may be called from another thread while the worker is polling.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<DownloadState> WebService::Start(const std::string& address, DownloadKind kind,
                                                 const DownloadLimits& limits) {
    std::shared_ptr<DownloadState> s = NewTransfer(address, kind, limits);
    if (!s->error.empty()) {
        std::lock_guard lock(mutex_);
        finished_.push_back(s);  // fails like any other download, in a later frame
        return s;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(s);
        // Listed as running at once, not when the worker takes it up, so a waiting Pump also sees
        // downloads still in the queue.
        running_.push_back(s);
    }
    Wake();
    return s;
}

void WebService::Finish(const std::shared_ptr<DownloadState>& s) {
    {
        std::lock_guard lock(mutex_);
        // Both lists change under one lock; otherwise a waiting Pump could see the download in
        // neither and miss its result.
        finished_.push_back(s);
        std::erase(running_, s);
    }
    ended_.notify_all();
}

// The state goes to no finished list, so Pump will not count it off and that is done here. The
// notification lets a waiting Pump look at `running_` again.
void WebService::Drop(const std::shared_ptr<DownloadState>& s) {
    {
        std::lock_guard lock(mutex_);
        std::erase(running_, s);
    }
    transfers_--;
    ended_.notify_all();
}

void WebService::Pump(bool waitForAll, long long frame) {
    std::vector<std::shared_ptr<DownloadState>> arrived;
    {
        std::unique_lock lock(mutex_);
        if (!waitForAll) {
            arrived.swap(finished_);
        } else {
            // A released download's transfer is dropped by the worker; nothing waits for its result.
            ended_.wait(lock, [&] {
                // In frame 8 this waits for a download asked for in frame 7, but not for one asked
                // for in frame 8.
                for (auto& s : running_)
                    if (s->startFrame < frame && !s->abandoned) return false;
                return true;
            });
            std::erase_if(finished_, [&](const std::shared_ptr<DownloadState>& s) {
                // A result that came early stays in the list for a later frame, so the speed of
                // the network does not decide the frame in which it lands.
                if (s->startFrame >= frame) return false;
                arrived.push_back(s);
                return true;
            });
        }
    }
    for (auto& s : arrived) {
        s->done = true;
        transfers_--;
    }
}

// The worker's loop: take the queue, drop abandoned transfers, let libcurl work, conclude what has
// ended, then sleep until something happens. `active` is local to this thread and needs no lock.
void WebService::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    // The handle goes before its Transfer, because it still points into it. The state's lists and
    // the count are left to Drop or Finish.
    auto drop = [&](std::map<CURL*, std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi, it->first);
        curl_easy_cleanup(it->first);
        return active.erase(it);
    };
    for (;;) {
        std::vector<std::shared_ptr<DownloadState>> incoming;
        {
            std::lock_guard lock(mutex_);
            // On stopping, queued downloads are left as they are: not started, and not marked
            // finished.
            if (stop_) break;
            incoming.swap(queue_);
        }
        for (auto& s : incoming) {
            if (s->abandoned) {
                Drop(s);
                continue;
            }
            auto t = std::make_unique<Transfer>();
            t->state = s;
            CURL* h = MakeHandle(*t);
            if (!h) {
                s->error = "could not start the transfer";
                Finish(s);
                continue;
            }
            curl_multi_add_handle(multi, h);
            active.emplace(h, std::move(t));
        }
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->state->abandoned) {
                // The copy keeps the state alive, since the next line frees the Transfer that
                // holds it.
                std::shared_ptr<DownloadState> s = it->second->state;
                it = drop(it);
                Drop(s);
            } else {
                ++it;
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            // The handle and result are copied out first, because the message is no longer valid
            // once the handle has been removed from the multi handle.
            CURL* h = m->easy_handle;
            CURLcode rc = m->data.result;
            auto it = active.find(h);
            if (it == active.end()) continue;
            std::shared_ptr<DownloadState> s = it->second->state;
            if (rc == CURLE_OK && !s->abandoned) {
                // A finished handle has to be removed and added again to run a second time. If
                // there is no redirect to follow, `drop` removes it once more, which libcurl
                // allows.
                curl_multi_remove_handle(multi, h);
                if (FollowRedirect(*it->second, h)) {
                    curl_multi_add_handle(multi, h);
                    continue;
                }
            }
            // The result must be complete before Finish, because the game thread may read it from
            // then on.
            Conclude(*it->second, h, rc);
            drop(it);
            Finish(s);
        }
        // Sleeps for up to 250 ms, less when a socket has news, a libcurl timer is due or Wake is
        // called.
        curl_multi_poll(multi, nullptr, 0, 250, nullptr);
    }
    // Transfers cut off by the shutdown are freed without Finish, so their states never become
    // done.
    for (auto it = active.begin(); it != active.end();) it = drop(it);
}

#endif

}  // namespace platform
