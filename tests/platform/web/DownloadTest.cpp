/*
 * Downloads run against small servers on the same machine, and their outcomes are read on the game
 * thread. A handle starts a transfer, a worker carries it on in real time, and the engine's frames
 * hand the result over, so the tests keep calling Frame until a condition holds. The fixture
 * shares one loopback server and one engine within a test; silent and garbage servers stand in for
 * hosts that misbehave. Covered are results, failure reasons, limits, image decoding, cancelling,
 * shutdown and the mode in which frames wait for downloads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/web/Download.hpp"
#include "platform/web/Reachability.hpp"
#include "platform/web/WebService.hpp"
#include "support/LoopbackServer.hpp"

using platform::Download;
using platform::DownloadKind;
using platform::DownloadLimits;
using platform::Engine;
using testing_support::LoopbackServer;
using testing_support::MakePng;
using testing_support::GarbageServer;
using testing_support::SilentServer;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs frames, pausing a moment of real time after each so the worker gets on, until `done` holds or a
// generous real-time limit is spent. Returns whether `done` held.
bool RunFramesUntil(Engine& e, const std::function<bool()>& done, double limitSeconds = 20.0) {
    // The limit is real time, since e.Frame(kFrame) moves the game clock by a fixed step however
    // long the worker takes.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The condition is tested before the deadline: if it already holds, no frame runs, and if it
    // comes true in the last frame it still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        e.Frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A component whose sequence waits on one text download.
struct Fetcher : platform::Component {
    // Has to be set before the first frame, because OnStart starts the sequence that reads it.
    std::string address;
    bool resumed = false;
    long long resumedInFrame = -1;
    std::string body;
    platform::Routine Fetch() {
        Download d = Download::Text(address);
        co_await d;
        resumed = true;
        // Noted inside the sequence, so a test can tell which frame resumed it.
        resumedInFrame = Engine::Current().clock.FrameCount();
        body = d.Text();
    }
    void OnStart() override { StartRoutine(Fetch()); }
};

// Members are destroyed in reverse order, so the engine goes before the server its transfers talk
// to. Several route handlers capture the fixture to reach the server's address or gate, which is
// why they may not outlive it.
class Downloads : public ::testing::Test {
protected:
    LoopbackServer http;
    Engine e;
    void SetUp() override {
        // The CR LF pair shows whether line ends survive the trip unchanged.
        http.server.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("line one\r\nline two", "text/plain"); });
        http.server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("not here\nat all", "text/plain");
        });
        // 64 * 1024 = 65536 bytes is exactly the text limit and must pass; the next route sends
        // 65537 and must not.
        http.server.Get("/exact", [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(64 * 1024, 'x'), "text/plain"); });
        http.server.Get("/big", [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(64 * 1024 + 1, 'x'), "text/plain"); });
        http.server.Get("/big-stream", [](const httplib::Request&, httplib::Response& r) {
            // No length announced: the limit has to catch the body as it streams in.
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // Chunks of 8 KiB are sent until offset reaches 200 KiB, 25 in all if nobody stops
                // it. Eight chunks make exactly 64 KiB, so the ninth is the one that breaks the
                // limit.
                if (offset >= 200 * 1024) {
                    sink.done();
                    return true;
                }
                std::string chunk(8 * 1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Each hop redirects to the number below until 0 answers, so the number in the path is the
        // count of redirects: /hop/3 goes to 2, 1 and 0, which makes three.
        http.server.Get(R"(/hop/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
            int n = std::stoi(q.matches[1]);
            if (n == 0) r.set_content("arrived", "text/plain");
            else r.set_redirect(http.Url("/hop/" + std::to_string(n - 1)));
        });
        // A redirect that leaves the host and port asked for: another port of the same machine, or the same
        // port by another name.
        http.server.Get("/to-other-port", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("http://127.0.0.1:1/feed.txt");
        });
        http.server.Get("/to-other-host", [this](const httplib::Request&, httplib::Response& r) {
            // The text after the colon in Host() is the port. Keeping it and changing just the
            // name shows that the name is compared as well as the port.
            r.set_redirect("http://localhost:" + http.Host().substr(http.Host().find(':') + 1) + "/hop/0");
        });
        http.server.Get("/to-same-host", [this](const httplib::Request&, httplib::Response& r) {
            // Goes to the very host and port of the request, the counterpart that must be
            // followed.
            r.set_redirect("http://" + http.Host() + "/hop/0");
        });
        http.server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1/feed.txt"); });
        http.server.Get("/to-file", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
        http.server.Get("/icon.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(MakePng(3, 2), "image/png"); });
        http.server.Get("/square.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(MakePng(1024, 1024), "image/png"); });
        // 1025 is one pixel past the widest icon allowed, while the height of 4 is far inside it,
        // so the width alone causes the refusal.
        http.server.Get("/wide.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(MakePng(1025, 4), "image/png"); });
        http.server.Get("/tall.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(MakePng(4, 2000), "image/png"); });
        // The content type claims a PNG but the body is not one, so the bytes have to decide.
        http.server.Get("/text.png", [](const httplib::Request&, httplib::Response& r) { r.set_content("<html>surprise</html>", "image/png"); });
        http.server.Get("/heavy.png", [](const httplib::Request&, httplib::Response& r) {
            std::string png = MakePng(8, 8);
            // The size becomes 1048577 bytes, one over 1 MiB. The picture itself is 8 x 8, so the
            // pixel limit cannot be what refuses it.
            png.resize(1024 * 1024 + 1, '\0');  // a valid image followed by padding past the icon limit
            r.set_content(png, "image/png");
        });
        http.server.Get("/held", [this](const httplib::Request&, httplib::Response& r) {
            // Blocks the handler until a test opens the gate, which keeps the request in flight
            // for as long as the test needs.
            http.gate.Wait();
            r.set_content("late", "text/plain");
        });
        // The routes are all registered before the server begins to answer.
        http.Start();
    }
    // Starts a download and runs frames until it is done. Without limits it goes through Text or
    // Image, so the defaults of that kind apply; with limits it goes through Start.
    Download Fetch(const std::string& address, DownloadKind kind, std::optional<DownloadLimits> limits = {}) {
        Download d = limits ? Download::Start(address, kind, *limits)
                            : kind == DownloadKind::Text ? Download::Text(address) : Download::Image(address);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // A time-out therefore still returns the handle, and callers that depend on the result
        // check IsDone themselves.
        EXPECT_TRUE(RunFramesUntil(e, [&] { return d.IsDone(); })) << address;
        return d;
    }
};

}  // namespace

TEST_F(Downloads, ResultReachesTheGameThreadInAFrameAndResumesTheWaitingSequence) {
    auto& o = e.scenes.Current().CreateObject("Fetcher");
    auto& f = o.Add<Fetcher>();
    f.address = http.Url("/hello");
    e.Frame(kFrame);  // starts the sequence, which waits on its download
    // Leaves the worker time to receive the answer while no frame runs. Without the pause the
    // check below would pass merely because nothing had arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(f.resumed);  // results are handed over only inside a frame
    ASSERT_TRUE(RunFramesUntil(e, [&] { return f.resumed; }));
    // RunFramesUntil tests its condition after each frame, so the count is still that of the frame
    // which resumed the sequence.
    EXPECT_EQ(f.resumedInFrame, e.clock.FrameCount());
    EXPECT_EQ(f.body, "line one\r\nline two");  // the body exactly as sent

    Download d = Fetch(http.Url("/hello"), DownloadKind::Text);
    EXPECT_TRUE(d.Succeeded());
    EXPECT_EQ(d.HttpStatus(), 200);
    EXPECT_EQ(d.Error(), "");
}

// Each case runs one download to its end. Successes sit beside the failures to pin the limits from
// both sides: 65536 bytes pass and 65537 fail, three redirects pass and four fail.
TEST_F(Downloads, EveryFailureEndsTheDownloadWithAReason) {
    struct Case {
        const char* name;
        std::string address;
        DownloadKind kind;
        bool ok;
        // Looked up as a substring. An empty reason is found in any text, so the "nobody
        // listening" case asks just for some error, as the wording may depend on the system.
        const char* reason;  // part of the error text
    };
    // Addresses are std::string so that one of them can hold a NUL in the middle, which a C string
    // would cut off there.
    const Case cases[] = {
        {"error status", http.Url("/missing"), DownloadKind::Text, false, "HTTP status 404"},
        {"body of exactly 64 KiB", http.Url("/exact"), DownloadKind::Text, true, ""},
        {"body one byte over 64 KiB", http.Url("/big"), DownloadKind::Text, false, "larger than 65536 bytes"},
        {"streamed body over 64 KiB", http.Url("/big-stream"), DownloadKind::Text, false, "larger than 65536 bytes"},
        {"three redirects", http.Url("/hop/3"), DownloadKind::Text, true, ""},
        {"four redirects", http.Url("/hop/4"), DownloadKind::Text, false, "more than 3 redirects"},
        {"redirect to ftp", http.Url("/to-ftp"), DownloadKind::Text, false, "not http or https"},
        {"redirect to another port", http.Url("/to-other-port"), DownloadKind::Text, false, "off the host and port asked for"},
        {"redirect to another host name", http.Url("/to-other-host"), DownloadKind::Text, false, "off the host and port asked for"},
        {"redirect within the host", http.Url("/to-same-host"), DownloadKind::Text, true, ""},
        {"redirect to a file", http.Url("/to-file"), DownloadKind::Text, false, "not http or https"},
        {"ftp address", "ftp://127.0.0.1/feed.txt", DownloadKind::Text, false, "not an http or https address"},
        {"file address", "file:///etc/passwd", DownloadKind::Text, false, "not an http or https address"},
        {"address with a space", http.Url("/hello there"), DownloadKind::Text, false, "a space or a control character"},
        {"address with a NUL", http.Url("/hello") + std::string(1, '\0') + "x", DownloadKind::Text, false, "a space or a control character"},
        {"address with a user name", "http://feed@" + http.Host() + "/hello", DownloadKind::Text, false, "a user name"},
        {"empty address", "", DownloadKind::Text, false, "not an http or https address"},
        {"nobody listening", "http://127.0.0.1:1/feed", DownloadKind::Text, false, ""},
        {"icon of 1024 x 1024", http.Url("/square.png"), DownloadKind::Image, true, ""},
        {"icon too wide", http.Url("/wide.png"), DownloadKind::Image, false, "larger than 1024 x 1024"},
        {"icon too tall", http.Url("/tall.png"), DownloadKind::Image, false, "larger than 1024 x 1024"},
        {"icon that is not an image", http.Url("/text.png"), DownloadKind::Image, false, "not an image"},
        {"icon over 1 MiB", http.Url("/heavy.png"), DownloadKind::Image, false, "larger than 1048576 bytes"},
        {"icon 404", http.Url("/missing"), DownloadKind::Image, false, "HTTP status 404"},
    };
    for (const Case& c : cases) {
        Download d = Fetch(c.address, c.kind);
        ASSERT_TRUE(d.IsDone()) << c.name;
        EXPECT_EQ(d.Succeeded(), c.ok) << c.name << ": " << d.Error();
        if (c.ok) {
            EXPECT_EQ(d.Error(), "") << c.name;
        } else {
            EXPECT_NE(d.Error(), "") << c.name;
            EXPECT_NE(d.Error().find(c.reason), std::string::npos) << c.name << ": " << d.Error();
            EXPECT_EQ(d.Text(), "") << c.name;  // a failed download gives no body
            platform::Texture t;
            // Applies to text and image cases alike: a failed download has nothing to decode,
            // whatever its kind.
            EXPECT_FALSE(d.LoadImageInto(t)) << c.name;
        }
    }
}

TEST_F(Downloads, AGarbageAnswerIsReportedAsOneAndNotAsARedirect) {
    // The first byte is a NUL, so the string has to be built with an explicit length; sizeof minus
    // 1 leaves out the terminator the compiler adds.
    const char binary[] = "\x00\x01\x02 not http at all\r\n\r\n";
    for (const std::string& answer : {std::string(binary, sizeof binary - 1), std::string("SSH-2.0-OpenSSH_9.2\r\n"),
                                      std::string("HTTP/1.1 abc\r\n\r\n")}) {
        GarbageServer garbage(answer);
        Download d = Fetch(garbage.Url("/CrossPromotion/kelmogames.html"), DownloadKind::Text);
        ASSERT_TRUE(d.IsDone());
        EXPECT_FALSE(d.Succeeded());
        EXPECT_NE(d.Error().find("not an HTTP response"), std::string::npos) << d.Error();
        // An answer with no readable status must not be mistaken for one of the redirect failures.
        EXPECT_EQ(d.Error().find("redirect"), std::string::npos) << d.Error();
    }
}

TEST_F(Downloads, ImageDecodesIntoTheTextureReplacingItsSize) {
    Download d = Fetch(http.Url("/icon.png"), DownloadKind::Image);
    ASSERT_TRUE(d.Succeeded()) << d.Error();
    platform::Texture t;
    t.width = t.height = 185;  // the size asked for; the image decides
    ASSERT_TRUE(d.LoadImageInto(t));
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    ASSERT_TRUE(t.Filled());
    // Row 1 of a 3 px wide image starts at pixel 3, and two further on is pixel 5; at four bytes
    // each that is byte 20.
    const uint8_t* p = &t.pixels[(1 * 3 + 2) * 4];  // pixel (2, 1), rows top to bottom
    // The first two bytes expected equal the pixel's own x and y, so a wrong row or column shows
    // up in them.
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{2, 1, 7, 255}));
    auto pic = platform::Picture::FromTexture(std::make_shared<platform::Texture>(t), {0, 0, 3, 2}, {0.5f, 0.5f});
    ASSERT_NE(pic, nullptr);

    // The same PNG asked for as text: the kind given at the start decides whether it may be
    // decoded, not the bytes.
    Download text = Fetch(http.Url("/icon.png"), DownloadKind::Text);
    platform::Texture untouched;
    EXPECT_FALSE(text.LoadImageInto(untouched));  // a text download is not decoded
    EXPECT_EQ(untouched.width, 0);
}

TEST_F(Downloads, ASilentServerTimesOutWhileFramesKeepRunning) {
    SilentServer silent;
    // Short limits keep the test quick; the total of 0.5 s bounds the whole transfer, so a server
    // that never answers cannot hold it longer.
    DownloadLimits quick = DownloadLimits::ForText();
    quick.connectSeconds = 0.3;
    quick.totalSeconds = 0.5;
    long long before = e.clock.FrameCount();
    Download d = Fetch(silent.Url("/CrossPromotion/kelmogames.html"), DownloadKind::Text, quick);
    ASSERT_TRUE(d.IsDone());
    EXPECT_FALSE(d.Succeeded());
    EXPECT_NE(d.Error().find("timed out"), std::string::npos) << d.Error();
    // Half a second with a pause of about 1 ms per frame leaves room for far more than 10 frames,
    // so the bound also holds on a slow machine, yet fails if a frame blocks on the transfer.
    EXPECT_GT(e.clock.FrameCount() - before, 10);  // the game went on with its frames meanwhile
}

TEST_F(Downloads, ReleasingCancelsATransferInFlightAndFreesIt) {
    auto& web = platform::WebService::Of(e);
    Download d = Download::Text(http.Url("/held"));
    // Waits until the server has counted the request, so that Release meets a transfer really in
    // flight and not one still to be sent.
    ASSERT_TRUE(RunFramesUntil(e, [&] { return http.requests.load() == 1; }));
    EXPECT_EQ(web.Transfers(), 1u);
    d.Release();
    EXPECT_TRUE(d.Released());
    // Releasing is not finishing: the handle reports Released and never turns done.
    EXPECT_FALSE(d.IsDone());
    // The gate is still shut, so the count can reach 0 through the cancel but not through an
    // answer.
    ASSERT_TRUE(RunFramesUntil(e, [&] { return web.Transfers() == 0; }));  // dropped while the server still holds

    // Dropping the handle of a finished download frees it too; the service keeps nothing.
    { Download done = Fetch(http.Url("/hello"), DownloadKind::Text); }
    // Fetch returned a finished download whose handle died at the end of the block above, with no
    // Release called.
    EXPECT_EQ(web.Transfers(), 0u);
}

// The engine is destroyed while a handle declared outside its block still refers to a transfer.
// That must neither wait out the 600 s limit nor mark the download as done.
TEST(DownloadShutdown, EngineShutdownCancelsTransfersInFlight) {
    SilentServer silent;
    Download outlives;
    {
        Engine e;
        DownloadLimits slow = DownloadLimits::ForText();
        slow.totalSeconds = 600;  // only the shutdown can end these
        outlives = Download::Start(silent.Url("/a"), DownloadKind::Text, slow);
        // Declared after the engine, so this handle is dropped just before the engine goes, while
        // the outer one lives through the shutdown.
        Download inside = Download::Start(silent.Url("/b"), DownloadKind::Text, slow);
        for (int i = 0; i < 5; ++i) e.Frame(kFrame);
    }
    EXPECT_FALSE(outlives.IsDone());
    outlives.Release();  // safe after the engine has gone
}

TEST(Reachability, OfflineForcesNotReachable) {
    Engine e;
    // Replaces the question to the system with a fixed yes, so the false below can come from the
    // offline flag alone.
    e.services->reachability = [] { return true; };
    EXPECT_TRUE(e.services->InternetReachable());
    e.services->offline = true;
    EXPECT_FALSE(e.services->InternetReachable());
    Engine fresh;  // by default the system is asked
    // Both sides ask the system, so the test holds whether or not the machine is online.
    EXPECT_EQ(fresh.services->InternetReachable(), platform::SystemInternetReachable());
}

TEST_F(Downloads, WaitingFramesHandEveryResultOverOnTheFrameAfterItsRequest) {
    // Unpaced frames (headless) wait for the downloads in flight: a served body, a refused address and a
    // silent server's time-out all land on the next frame, the last after its real time-out.
    e.services->waitForDownloads = true;
    SilentServer silent;
    DownloadLimits quick = DownloadLimits::ForText();
    quick.connectSeconds = 0.3;
    quick.totalSeconds = 0.5;
    // Starts the requests between two frames, so that the very next Frame call is the one that has
    // to deliver them.
    e.Frame(kFrame);
    Download served = Download::Text(http.Url("/hello"));
    Download refused = Download::Text("ftp://127.0.0.1/feed.txt");
    Download stalled = Download::Start(silent.Url("/feed"), DownloadKind::Text, quick);
    // Even in this mode a request is not answered on the spot; results still arrive inside a
    // frame.
    EXPECT_FALSE(served.IsDone());
    // This one call blocks until the slowest of the three has ended, here the silent server's
    // time-out.
    e.Frame(kFrame);
    ASSERT_TRUE(served.IsDone());
    EXPECT_EQ(served.Text(), "line one\r\nline two");
    ASSERT_TRUE(refused.IsDone());
    EXPECT_FALSE(refused.Succeeded());
    ASSERT_TRUE(stalled.IsDone());
    EXPECT_NE(stalled.Error().find("timed out"), std::string::npos) << stalled.Error();

    // Reasons say what went wrong, never how long it took (real time would make logs differ between runs).
    EXPECT_EQ(stalled.Error().find(" after "), std::string::npos) << stalled.Error();
    Download closed = Download::Text("http://127.0.0.1:9/feed");
    e.Frame(kFrame);
    ASSERT_TRUE(closed.IsDone());
    EXPECT_FALSE(closed.Succeeded());
    EXPECT_EQ(closed.Error().find(" ms"), std::string::npos) << closed.Error();

    // A released download is not waited for.
    Download held = Download::Text(http.Url("/held"));
    // The gate is shut, so the frame below could get no answer if it waited for this download. The
    // gate is opened afterwards to let the blocked handler finish.
    held.Release();
    e.Frame(kFrame);
    http.gate.Open();
}
