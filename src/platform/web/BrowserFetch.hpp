#pragma once
#include <string>

#include "platform/web/Download.hpp"

namespace platform {

// One transfer through the browser's fetch (the browser build has no threads and no sockets of its own).
// The page runs it; the game thread looks at it once a frame. Limits as for every download: no response
// within the connect time, or not finished within the total time, fails it; a body over the byte limit is
// cut off and fails it. Redirects are the browser's (it follows only http and https).
class BrowserFetch {
public:
    enum class State { Running, Succeeded, Failed };

    BrowserFetch(const std::string& address, const DownloadLimits& limits);
    ~BrowserFetch();  // cancels a transfer still running
    BrowserFetch(const BrowserFetch&) = delete;
    BrowserFetch& operator=(const BrowserFetch&) = delete;

    State Poll() const;
    long Status() const;
    // The body once succeeded, the reason once failed.
    std::string Take() const;

private:
    int id_ = 0;
};

}  // namespace platform
