#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Picture.hpp"
#include "platform/web/BrowserFetch.hpp"
#include "platform/web/Download.hpp"

namespace platform {

class Engine;
class WebService;

// One download, shared by its handle (game thread) and the web worker.
struct DownloadState {
    std::string address;
    DownloadKind kind = DownloadKind::Text;
    DownloadLimits limits;
    std::weak_ptr<WebService> service;
    // Set by the game thread when the handle lets go; the worker then drops the transfer.
    std::atomic<bool> abandoned{false};

    // Worker only, while the transfer runs.
    std::string body;
    bool tooBig = false;

    // Written by the worker before the hand-over, read by the game thread once `done` is set.
    bool ok = false;
    std::string error;
    long status = 0;
    std::string text;
    Texture image;

    // Game thread only: the result has been handed over; the frame the download was asked for in.
    bool done = false;
    long long startFrame = 0;
};

// The engine's web worker: one background thread running every transfer of the engine with libcurl, so the
// game thread never waits on the network. Made on the first download of an engine and shut down with the
// engine (transfers in flight are cancelled and the thread is joined). In the browser build there is no
// thread: each transfer is the browser's fetch, looked at from Pump.
class WebService : public std::enable_shared_from_this<WebService> {
public:
    static WebService& Of(Engine& engine);
    WebService();
    ~WebService();
    WebService(const WebService&) = delete;

    // Limits for downloads started without explicit ones (the game's own values; tests shorten them).
    DownloadLimits textLimits = DownloadLimits::ForText();
    DownloadLimits imageLimits = DownloadLimits::ForImage();

    std::shared_ptr<DownloadState> Start(const std::string& address, DownloadKind kind, const DownloadLimits& limits);
    // Downloads queued, in flight or waiting for their hand-over (abandoned ones until the worker drops them).
    size_t Transfers() const { return transfers_.load(); }
    // Wakes the worker to look at its queue and at abandoned transfers.
    void Wake();
    // Game thread, once a frame: hands finished results over. With `waitForAll` (unpaced frames) it first
    // waits for every download asked for in an earlier frame to end, each within its own connect and total
    // time-outs, and hands over only those: every result then lands on the frame after its request.
    void Pump(bool waitForAll = false, long long frame = 0);

private:
    std::shared_ptr<DownloadState> NewTransfer(const std::string& address, DownloadKind kind,
                                               const DownloadLimits& limits);
    void Run();
    void Finish(const std::shared_ptr<DownloadState>& s);
    // The worker let go of an abandoned transfer.
    void Drop(const std::shared_ptr<DownloadState>& s);
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<DownloadState>> queue_;
    std::vector<std::shared_ptr<DownloadState>> finished_;
    std::vector<std::shared_ptr<DownloadState>> running_;  // started and neither finished nor dropped
    std::condition_variable ended_;
    std::atomic<size_t> transfers_{0};
    bool stop_ = false;
    void* multi_ = nullptr;  // CURLM*
    std::thread worker_;
#ifdef __EMSCRIPTEN__
    std::vector<std::pair<std::shared_ptr<DownloadState>, std::unique_ptr<BrowserFetch>>> browser_;
#endif
};

}  // namespace platform
