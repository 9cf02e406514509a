#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/time/Routine.hpp"
#include "platform/ui/Picture.hpp"

namespace platform {

// What a download may take before it counts as failed. Seconds and bytes; pixel sizes apply to images.
struct DownloadLimits {
    double connectSeconds = 5.0;
    double totalSeconds = 15.0;  // the whole transfer, connecting and redirects included
    int maxRedirects = 3;        // each to an http or https address only
    size_t maxBytes = 64 * 1024;
    int maxWidth = 1024;
    int maxHeight = 1024;
    static DownloadLimits ForText() { return {}; }
    static DownloadLimits ForImage() {
        DownloadLimits l;
        l.maxBytes = 1024 * 1024;
        return l;
    }
};

enum class DownloadKind { Text, Image };

struct DownloadState;

// A download of an http or https address, running on the engine's web worker. Its result reaches the game
// thread at a fixed point of the frame (just before due timed calls), so a sequence can wait for it:
//   Download d = Download::Text(address);
//   co_await d;
//   if (d.Succeeded()) Use(d.Text());
// Any failure (address refused, connection, time-out, error status, a limit broken, not an image) ends the
// download as failed with a reason. Releasing the handle, or dropping it, frees the download and cancels a
// transfer still in flight.
class Download {
public:
    // Starts with the engine's limits for the kind (WebService::textLimits / imageLimits).
    static Download Text(const std::string& address);
    static Download Image(const std::string& address);
    static Download Start(const std::string& address, DownloadKind kind, const DownloadLimits& limits);

    Download() = default;
    Download(Download&& other) noexcept = default;
    Download& operator=(Download&& other) noexcept;
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;
    ~Download() { Release(); }

    // True once the result has been handed to the game thread. A released download never reads done.
    bool IsDone() const;
    bool Succeeded() const;
    // Why it failed; empty while running or after success.
    const std::string& Error() const;
    // The server's status code, 0 when no response arrived.
    long HttpStatus() const;
    // The body of a successful text download; empty otherwise.
    const std::string& Text() const;
    // Replaces the size and content of `texture` with the decoded image of a successful image download.
    // Returns false (texture untouched) otherwise.
    bool LoadImageInto(Texture& texture) const;

    void Release();
    bool Released() const { return !state_; }

    // Waiting on a download resumes the sequence in the frame its result arrives (at once if already done).
    WaitUntilAwaiter operator co_await() const;

private:
    explicit Download(std::shared_ptr<DownloadState> state) : state_(std::move(state)) {}
    std::shared_ptr<DownloadState> state_;
};

}  // namespace platform
