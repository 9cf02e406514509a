/*
 * Runs the real feed component against a loopback HTTP server and compares the four static slots,
 * the log and the request count with what the served text calls for. A test serves a body, adds a
 * feed and runs frames until its routine ends; the feed then holds one request for the text and
 * one for each icon it tried. Handlers run on server threads, so what they share with the test is
 * locked or atomic. Slots outlive an engine, so FreshRun must come before Serve and AddFeed
 * whenever a test goes through several cases.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "crosspromo/CrossPromoSupport.hpp"
#include "crosspromo/KelmoAds.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/web/WebService.hpp"
#include "support/LoopbackServer.hpp"

using crosspromo_test::kFrame;
using crosspromo_test::RunFramesUntil;
using game::AccountSelection;
using game::KelmoAds;
using platform::Engine;
using testing_support::LoopbackServer;
using testing_support::MakePng;

namespace {

// Differs from the links A to D that the tests serve, so with this as the own link no slot is
// replaced.
const std::string kOwn = "https://play.example.com/store/apps/details?id=com.kelmogames.streakcity";
std::string Link(char c) { return "https://play.example.com/store/apps/details?id=com.kelmogames." + std::string(1, c); }
// Joins one link per letter with the feed's separator: "AB" gives link A, a bar, link B.
std::string Links(const std::string& letters) {
    std::string out;
    for (char c : letters) out += (out.empty() ? "" : "|") + Link(c);
    return out;
}

// What a slot shows: its link (or none) and its picture's width (0 for none).
struct Shown {
    // No link and an empty link are different results: an empty entry in the feed sets "", a
    // missing entry leaves the slot unset.
    std::optional<std::string> link;
    int width = 0;
    bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print the slots readably, with null kept apart from an empty string in
// quotes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << (s.link ? "\"" + *s.link + "\"" : std::string("null")) << ", " << s.width << "}";
}
const std::optional<std::string> kNone;

class CrossPromoFeed : public ::testing::Test {
protected:
    // What the server's handlers read: declared first so that it outlives the server's threads.
    std::mutex feedMutex;
    // Guarded by feedMutex, since the test writes it while server threads may be reading.
    std::map<std::string, std::string> feeds;  // request path -> body
    // While set, a feed request waits at http.gate before it is answered; icon requests are not
    // held. FreshRun does not clear it.
    std::atomic<bool> holdFeed{false};
    // Set when a held request stopped waiting without the gate being opened, which would mean the
    // answer was not held back for as long as the test assumed.
    std::atomic<bool> heldPastSafety{false};
    LoopbackServer http;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> logs;

    void SetUp() override {
        http.server.Get(R"(/CrossPromotion/.+)", [this](const httplib::Request& q, httplib::Response& r) {
            // The wait comes before the lock, so the test can still call Serve while a request is
            // held, and the body is looked up only after the gate opens.
            if (holdFeed && !http.gate.Wait()) heldPastSafety = true;
            std::lock_guard lock(feedMutex);
            auto it = feeds.find(q.path);
            if (it == feeds.end()) {
                r.status = 404;
                // This page has several lines on purpose: a feed that ignored the status would
                // find a link line and an icon line in it and fill a slot.
                r.set_content("<html>\n<body>no such feed</body>\n</html>\n", "text/html");
                return;
            }
            r.set_content(it->second, "text/html");
        });
        // "/icons/<n>.png" is an n x n picture, so a slot's picture width tells which icon it got.
        http.server.Get(R"(/icons/(\d+)\.png)", [](const httplib::Request& q, httplib::Response& r) {
            int n = std::stoi(q.matches[1]);
            r.set_content(MakePng(n, n), "image/png");
        });
        http.server.Get("/icons/missing.png", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        // Answers with success and an image type but undecodable bytes, so the failure comes from
        // reading the picture and not from the status.
        http.server.Get("/icons/text.png", [](const httplib::Request&, httplib::Response& r) { r.set_content("GIF? no.", "image/png"); });
        http.Start();

        FreshRun();
    }
    void TearDown() override {
        // The engine goes before the slots are cleared, so a feed still running cannot write into
        // them afterwards.
        engine.reset();
        KelmoAds::ResetForNewRun();
    }
    // A new process as far as the feed can tell: a fresh engine, empty slots, no log, no requests yet.
    void FreshRun() {
        // The old engine is dropped first, so its feed can no longer fill a slot or log a line
        // once those are cleared.
        engine.reset();
        KelmoAds::ResetForNewRun();
        logs.clear();
        http.requests = 0;
        {
            std::lock_guard lock(feedMutex);
            feeds.clear();
        }
        engine = std::make_unique<Engine>();
        // Has to be in place before a feed is added, because the feed builds its addresses from
        // this setting.
        engine->settings["crossPromotionHost"] = http.Host();
        // Reports the internet as reachable whatever the machine's network, as the server is on
        // loopback.
        engine->services->reachability = [] { return true; };
        engine->events.SetSink([this](const std::string& type, nlohmann::json f) {
            if (type == "log") logs.push_back(f["text"].get<std::string>());
        });
    }

    std::string Icon(int side) const { return http.Url("/icons/" + std::to_string(side) + ".png"); }
    std::string Icons(std::initializer_list<int> sides) const {
        std::string out;
        for (int s : sides) out += (out.empty() ? "" : "|") + Icon(s);
        return out;
    }
    // Replaces the body for that file from the next answer on; a file never served gets the 404
    // page.
    void Serve(const std::string& body, const std::string& file = "kelmogames.html") {
        std::lock_guard lock(feedMutex);
        feeds["/CrossPromotion/" + file] = body;
    }
    // The fields are set after Add but before the next frame, which is when the component starts
    // and reads them. The parent matters only to the test that puts the feed inside a strip.
    KelmoAds& AddFeed(const std::string& own = kOwn, AccountSelection account = AccountSelection::KelmoGames,
                      platform::Object* parent = nullptr) {
        auto& o = engine->scenes.Current().CreateObject("CrossPromo Feed", parent);
        auto& k = o.Add<KelmoAds>();
        k.GameRateUsLink = own;
        k.SelectAccount = account;
        return k;
    }
    // Runs frames until the feed sequence of `k` has ended.
    bool Settle(KelmoAds& k) {
        // Held by Ref because a surplus feed destroys itself during a frame; a feed that is gone
        // counts as ended. Started is checked as well, since before its first frame a feed also
        // has no running routine.
        platform::Ref<KelmoAds> ref(k);
        return RunFramesUntil(*engine, [&] {
            KelmoAds* c = ref.Get();
            return !c || (c->Started() && c->RunningRoutines() == 0);
        });
    }
    static std::vector<Shown> Slots() {
        std::vector<Shown> out;
        for (int k = 0; k < 4; ++k) {
            auto* s = KelmoAds::SlotAt(k);
            // The z of a rect is its width, which equals the number in the icon's address.
            out.push_back({s->link, s->sprite ? int(s->sprite->rect.z) : 0});
        }
        return out;
    }
    static std::vector<Shown> Empty() { return {{kNone, 0}, {kNone, 0}, {kNone, 0}, {kNone, 0}}; }
};

}  // namespace

// Covers which entry each slot takes. Slot k takes entry k, but an entry equal to the own link
// gives way to the fourth, and if the fourth is itself the own link, slot 3 takes the first. With
// own link B the slots show A, D, C, D.
TEST_F(CrossPromoFeed, SlotRuleLineBreaksAndShortLines) {
    const std::string abcd = Links("ABCD");
    const std::string icons = Icons({10, 20, 30, 40});
    const std::vector<Shown> plain = {{Link('A'), 10}, {Link('B'), 20}, {Link('C'), 30}, {Link('D'), 40}};
    struct Case {
        const char* name;
        std::string body;
        std::string own;
        std::vector<Shown> slots;
    };
    // A slot whose link entry is missing ends the sequence, even if later entries exist: with
    // links A, B, C and own link B, slot 1 needs the fourth, so C is not shown either. A missing
    // icon entry comes too late to stop the link, so slot 3 keeps D with no picture. Empty entries
    // count and spaces are kept.
    const Case cases[] = {
        {"no entry is the game's own link", abcd + "\n" + icons, kOwn, plain},
        {"own link is B: slot 1 shows D", abcd + "\n" + icons, Link('B'),
         {{Link('A'), 10}, {Link('D'), 40}, {Link('C'), 30}, {Link('D'), 40}}},
        {"own link is A: slots 0 and 3 show D", abcd + "\n" + icons, Link('A'),
         {{Link('D'), 40}, {Link('B'), 20}, {Link('C'), 30}, {Link('D'), 40}}},
        {"own link is D: slot 3 shows A", abcd + "\n" + icons, Link('D'),
         {{Link('A'), 10}, {Link('B'), 20}, {Link('C'), 30}, {Link('A'), 10}}},
        {"CR LF line ends", abcd + "\r\n" + icons + "\r\n", kOwn, plain},
        {"CR alone", abcd + "\r" + icons, kOwn, plain},
        {"further lines are ignored", abcd + "\n" + icons + "\nhttps://x|y|z|w\n\n", kOwn, plain},
        {"leading empty line is the link line", "\n" + icons + "\n" + abcd, kOwn,
         {{"", 10}, {kNone, 0}, {kNone, 0}, {kNone, 0}}},
        {"leading empty CR LF line", "\r\n" + icons + "\r\n" + abcd, kOwn,
         {{"", 10}, {kNone, 0}, {kNone, 0}, {kNone, 0}}},
        {"three entries per line", Links("ABC") + "\n" + Icons({10, 20, 30}), kOwn,
         {{Link('A'), 10}, {Link('B'), 20}, {Link('C'), 30}, {kNone, 0}}},
        {"three entries, a match needs the missing 4th", Links("ABC") + "\n" + Icons({10, 20, 30}), Link('B'),
         {{Link('A'), 10}, {kNone, 0}, {kNone, 0}, {kNone, 0}}},
        {"four links, three icons: slot 3 keeps its link", abcd + "\n" + Icons({10, 20, 30}), kOwn,
         {{Link('A'), 10}, {Link('B'), 20}, {Link('C'), 30}, {Link('D'), 0}}},
        {"entries taken as they stand", Link('A') + "|| " + Link('C') + "|" + Link('D') + "\n" + icons, kOwn,
         {{Link('A'), 10}, {"", 20}, {" " + Link('C'), 30}, {Link('D'), 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the served feeds too, so it has to come before Serve.
        FreshRun();
        Serve(c.body);
        KelmoAds& k = AddFeed(c.own);
        ASSERT_TRUE(Settle(k));
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(k.WebUrl, http.Url("/CrossPromotion/kelmogames.html"));
    }
}

TEST_F(CrossPromoFeed, EachAccountFetchesItsOwnFeedFromTheHostSetting) {
    // In the order of the AccountSelection values, since the loop index is cast straight to one.
    const char* files[] = {"ferrowgames.html", "tallisgames.html", "kelmogames.html", "vornhalt.html"};
    for (int a = 0; a < 4; ++a) {
        SCOPED_TRACE(files[a]);
        FreshRun();
        // The first icon's size differs by account, so account 2 must show a width of 12; an
        // answer from another account's file would not match.
        Serve(Links("ABCD") + "\n" + Icons({10 + a, 20, 30, 40}), files[a]);
        KelmoAds& k = AddFeed(kOwn, AccountSelection(a));
        // Checked before any frame has run: the addresses are already built from the host setting
        // when the component has been added.
        EXPECT_EQ(k.FerrowGameURL, "http://" + http.Host() + "/CrossPromotion/ferrowgames.html");
        EXPECT_EQ(k.VornhaltURL, "http://" + http.Host() + "/CrossPromotion/vornhalt.html");
        ASSERT_TRUE(Settle(k));
        EXPECT_EQ(k.WebUrl, http.Url(std::string("/CrossPromotion/") + files[a]));
        EXPECT_EQ(Slots()[0], (Shown{Link('A'), 10 + a}));
    }
}

TEST_F(CrossPromoFeed, NoInternetLogsOneLineAndFetchesNothing) {
    engine->services->offline = true;
    Serve(Links("ABCD") + "\n" + Icons({10, 20, 30, 40}));
    KelmoAds& k = AddFeed();
    ASSERT_TRUE(Settle(k));
    // Two more seconds of game time, in which a retry or a repeated log line would show.
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    EXPECT_EQ(logs, (std::vector<std::string>{"Error. Check internet connection!"}));
    EXPECT_EQ(http.requests.load(), 0);
    EXPECT_EQ(k.WebUrl, "");
    EXPECT_EQ(Slots(), Empty());
}

// Each case must end in one log line that names the feed file and the reason, with the slots
// untouched and no icon asked for.
TEST_F(CrossPromoFeed, FeedsThatGiveNoTwoLinesFillNoSlot) {
    std::string garbage(3000, '\0');
    // The fixed seed gives the same bytes on every run. Both line break characters are replaced,
    // because either would split the noise into two lines.
    std::mt19937 rng(7);
    for (char& ch : garbage) {
        ch = static_cast<char>(rng() & 0xff);
        if (ch == '\n' || ch == '\r') ch = 'x';  // one line of noise
    }
    struct Case {
        const char* name;
        std::optional<std::string> body;  // none: the server answers 404
        const char* why;                  // in the one log line
    };
    // The last body starts with two good lines and then passes the limit of 65536 bytes with 71680
    // more, so cutting it at the limit would wrongly fill the slots; it must be refused whole.
    const Case cases[] = {
        {"404", std::nullopt, "HTTP status 404"},
        {"empty body", std::string(), "the feed is empty"},
        {"a single line", Links("ABCD"), "the feed has one line"},
        {"garbage bytes on one line", garbage, "the feed has one line"},
        {"body over 64 KiB", Links("ABCD") + "\n" + Icons({10, 20, 30, 40}) + "\n" + std::string(70 * 1024, 'z'), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun();
        if (c.body) Serve(*c.body);
        KelmoAds& k = AddFeed();
        ASSERT_TRUE(Settle(k));
        EXPECT_EQ(Slots(), Empty());
        EXPECT_EQ(http.requests.load(), 1);  // the feed only, no icon
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("kelmogames.html failed"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.why), std::string::npos) << logs[0];
    }
}

// A server whose Content-Length does not match its body: shorter cuts the feed to one line, longer never
// ends the body. Each says so in a line of its own.
TEST_F(CrossPromoFeed, AFeedWithALyingLengthIsReported) {
    const std::string body = Links("ABCD") + "\n" + Icons({10, 20, 30, 40}) + "\n";
    struct Case {
        const char* name;
        size_t declared;
        const char* why;
    };
    // The shorter length ends exactly at the last link, before the line break, so the icon line is
    // never seen. The longer one promises 500 bytes that do not come.
    const Case cases[] = {
        {"shorter than the body", Links("ABCD").size(), "the feed has one line"},
        {"longer than the body", body.size() + 500, "kelmogames.html failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRun();
        // The response is written out by hand so that its header can disagree with its body.
        testing_support::GarbageServer liar("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                            std::to_string(c.declared) + "\r\n\r\n" + body);
        engine->settings["crossPromotionHost"] = liar.Host();
        KelmoAds& k = AddFeed();
        ASSERT_TRUE(Settle(k));
        EXPECT_EQ(Slots(), Empty());
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(c.why), std::string::npos) << logs[0];
    }
}

// Noise shaped like a feed: the bars at fixed places give entries on both sides of the line break
// at 100, so the feed gets past the line check and has to reject the icon addresses themselves.
TEST_F(CrossPromoFeed, GarbageLinesNeverReachTheNetworkAndLeavePicturesEmpty) {
    std::string garbage(4000, '\0');
    std::mt19937 rng(11);
    for (char& ch : garbage) ch = static_cast<char>(rng() & 0xff);
    garbage[100] = '\n';  // at least two lines, some "|" by chance
    garbage[20] = garbage[40] = garbage[60] = garbage[140] = garbage[160] = garbage[180] = '|';
    Serve(garbage);
    KelmoAds& k = AddFeed();
    ASSERT_TRUE(Settle(k));
    // The one request is the feed; an icon entry that is no usable address must fail before
    // anything is sent.
    EXPECT_EQ(http.requests.load(), 1);
    for (auto& s : Slots()) EXPECT_EQ(s.width, 0);
    EXPECT_FALSE(logs.empty());
    // The state report still writes out whatever bytes the links hold.
    auto state = platform::StateReport::Collect();
    ASSERT_EQ(state["slots"].size(), 4u);
    // Link bytes may be invalid UTF-8, on which a plain dump throws; the replace handler writes a
    // substitute character instead.
    EXPECT_NO_THROW((void)state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST_F(CrossPromoFeed, FailedIconLeavesItsPictureEmptyLogsTheSlotAndTheSequenceGoesOn) {
    // The two bad icons sit between good ones, so slot 3 is filled only if the sequence carries on
    // after a failure.
    Serve(Links("ABCD") + "\n" + Icon(10) + "|" + http.Url("/icons/missing.png") + "|" + http.Url("/icons/text.png") +
          "|" + Icon(40));
    KelmoAds& k = AddFeed();
    ASSERT_TRUE(Settle(k));
    EXPECT_EQ(Slots(), (std::vector<Shown>{{Link('A'), 10}, {Link('B'), 0}, {Link('C'), 0}, {Link('D'), 40}}));
    // Icons are fetched one after another, so the log lines come in slot order: the bad status of
    // slot 1, then the undecodable picture of slot 2.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("slot 1"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("HTTP status 404"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("slot 2"), std::string::npos) << logs[1];
    EXPECT_NE(logs[1].find("not an image"), std::string::npos) << logs[1];
}

TEST_F(CrossPromoFeed, ASilentServerTimesOutWhileTheGameRunsOn) {
    testing_support::SilentServer silent;
    engine->settings["crossPromotionHost"] = silent.Host();
    auto& web = platform::WebService::Of(*engine);
    // Shortened before the feed is added, so that its first request already runs under these
    // limits.
    web.textLimits.connectSeconds = 0.5;
    web.textLimits.totalSeconds = 0.5;  // the game's own 15 s would only make the test slow
    KelmoAds& k = AddFeed();
    long long before = engine->clock.FrameCount();
    ASSERT_TRUE(Settle(k));
    // The wait lasts about half a second of real time, so a frame that blocked on the download
    // would leave far fewer than ten frames counted.
    EXPECT_GT(engine->clock.FrameCount() - before, 10);
    EXPECT_EQ(Slots(), Empty());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("timed out"), std::string::npos) << logs[0];
}

TEST_F(CrossPromoFeed, TheLinkIsSetWhenTheIconDownloadStartsAndThePictureWhenItEnds) {
    Serve(Links("ABCD") + "\n" + Icons({10, 20, 30, 40}));
    KelmoAds& k = AddFeed();
    bool seenLinkWithoutPicture = false;
    // The condition is tested between frames, so it sees the slot while its icon is still on the
    // way. Had link and picture been set together, the flag would stay false.
    ASSERT_TRUE(RunFramesUntil(*engine, [&] {
        auto* s = KelmoAds::SlotAt(0);
        if (s->link && !s->sprite) seenLinkWithoutPicture = true;
        return s->sprite != nullptr;
    }));
    EXPECT_TRUE(seenLinkWithoutPicture);
    auto& pic = *KelmoAds::SlotAt(0)->sprite;
    EXPECT_EQ(pic.rect, glm::vec4(0, 0, 10, 10));  // the whole loaded image, not the 185 x 185 asked for
    EXPECT_EQ(pic.pivot, glm::vec2(0.5f, 0.5f));
    // Lets the other three icons finish before the engine is taken down.
    ASSERT_TRUE(Settle(k));
}

TEST_F(CrossPromoFeed, OnlyOneFeedLivesAcrossSceneLoads) {
    Serve(Links("ABCD") + "\n" + Icons({10, 20, 30, 40}));
    auto& strip = engine->scenes.Current().CreateObject("CrossPromoStrip");
    KelmoAds& first = AddFeed(kOwn, AccountSelection::KelmoGames, &strip);
    // A Ref turns empty when its object is destroyed, so it can be asked after the scene change
    // whether the first feed survived.
    platform::Ref<KelmoAds> firstRef(first);
    ASSERT_TRUE(Settle(first));
    EXPECT_EQ(first.GetObject().Parent(), nullptr);  // taken out of the strip, kept on its own
    EXPECT_EQ(&first.GetObject().GetScene(), &engine->scenes.Persistent());
    EXPECT_EQ(strip.Children().size(), 0u);
    int requests = http.requests.load();
    // One request for the feed and one for each of the four icons.
    EXPECT_EQ(requests, 5);

    // Back to the menu: a fresh scene with its own feed component.
    engine->scenes.Adopt(std::make_unique<platform::Scene>("Menu"));
    ASSERT_TRUE(firstRef);
    KelmoAds& second = AddFeed();
    platform::Ref<platform::Object> secondObject(second.GetObject());
    // Long enough for a second feed to start and for a fetch it wrongly made to reach the request
    // count.
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    EXPECT_FALSE(secondObject);  // removed itself at once
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(http.requests.load(), requests);  // no second fetch
    int kept = 0;
    for (auto& o : engine->scenes.Persistent().Objects())
        if (o->Get<KelmoAds>()) ++kept;
    EXPECT_EQ(kept, 1);
}

// Offline at the first menu, or a feed that failed: a later menu start fetches again, one feed at a time,
// until the strip is full; then no more.
TEST_F(CrossPromoFeed, ALaterMenuStartFetchesAgainWhileSlotsAreEmpty) {
    bool online = false;
    // Captures the flag by reference, so setting it later changes what the same engine reports.
    engine->services->reachability = [&] { return online; };
    KelmoAds& first = AddFeed();
    platform::Ref<KelmoAds> firstRef(first);
    ASSERT_TRUE(Settle(first));
    EXPECT_EQ(Slots(), Empty());
    EXPECT_EQ(http.requests.load(), 0);

    // Back online, but the server has no feed yet: the next menu start tries again and fails again.
    online = true;
    // Plays one return to the menu: a new scene, a second feed that must be gone after a frame,
    // then frames until the kept feed has finished whatever that set off.
    auto menuStart = [&] {
        engine->scenes.Adopt(std::make_unique<platform::Scene>("Menu"));
        platform::Ref<platform::Object> copy(AddFeed().GetObject());
        engine->Frame(kFrame);
        EXPECT_FALSE(copy);  // the copy removes itself, the kept one does the fetching
        EXPECT_TRUE(firstRef);
        return Settle(*firstRef);
    };
    ASSERT_TRUE(menuStart());
    // The feed request alone; its 404 ends the attempt before any icon.
    EXPECT_EQ(http.requests.load(), 1);
    EXPECT_EQ(Slots(), Empty());

    // Set before the next menu start, so that its request is caught at the gate and the fetch is
    // surely still running when another feed arrives.
    holdFeed = true;
    Serve(Links("ABCD") + "\n" + Icons({10, 20, 30, 40}));
    engine->scenes.Adopt(std::make_unique<platform::Scene>("Menu"));
    AddFeed();
    // The second request overall, after the one that got the 404. Waiting for it shows the fetch
    // has reached the server.
    ASSERT_TRUE(RunFramesUntil(*engine, [&] { return http.requests.load() == 2; }));
    // A menu start while that fetch is under way starts no second one.
    engine->scenes.Adopt(std::make_unique<platform::Scene>("Menu"));
    AddFeed();
    for (int i = 0; i < 10; ++i) engine->Frame(kFrame);
    http.gate.Open();
    ASSERT_TRUE(Settle(*firstRef));
    EXPECT_EQ(Slots(), (std::vector<Shown>{{Link('A'), 10}, {Link('B'), 20}, {Link('C'), 30}, {Link('D'), 40}}));
    // One failed feed request from before, one good feed request and four icons make six; a fetch
    // started by the extra menu start would raise it.
    EXPECT_EQ(http.requests.load(), 6);  // the feed and four icons, once

    ASSERT_TRUE(menuStart());  // a full strip is not fetched again
    EXPECT_EQ(http.requests.load(), 6);
    int kept = 0;
    // Objects already marked destroyed may still be listed, so they are left out of the count.
    for (auto& o : engine->scenes.Persistent().Objects())
        if (o->Get<KelmoAds>() && !o->IsDestroyed()) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(CrossPromoFeed, DestroyedWhileFetchingReleasesTheDownload) {
    holdFeed = true;
    Serve(Links("ABCD") + "\n" + Icons({10, 20, 30, 40}));
    KelmoAds& k = AddFeed();
    auto& web = platform::WebService::Of(*engine);
    // The request must have reached the server first, or destroying the feed would only show that
    // a download never began.
    ASSERT_TRUE(RunFramesUntil(*engine, [&] { return http.requests.load() == 1; }));
    EXPECT_EQ(web.Transfers(), 1u);
    engine->Destroy(k.GetObject());
    // The gate is still shut, so the transfer cannot have ended by being answered.
    ASSERT_TRUE(RunFramesUntil(*engine, [&] { return web.Transfers() == 0; }));  // cancelled, the server still holding
    // Frees the server's waiting handler, and the frames after it give a late answer the chance to
    // fill a slot, which must not happen.
    http.gate.Open();
    for (int i = 0; i < 30; ++i) engine->Frame(kFrame);
    EXPECT_EQ(Slots(), Empty());
}

// The feed server holds its answer back: frame after frame runs, each one with the download still
// pending, none waiting on it.
TEST_F(CrossPromoFeed, FramesGoOnWhileTheServerHoldsItsAnswer) {
    holdFeed = true;
    Serve(Links("ABCD") + "\n" + Icons({10, 20, 30, 40}));
    AddFeed();
    auto& web = platform::WebService::Of(*engine);
    ASSERT_TRUE(RunFramesUntil(*engine, [&] { return http.requests.load() == 1; }));
    int pendingFrames = 0;
    // Three seconds of game time. Each frame has to return with the transfer still open, so the
    // count matches only if no frame waited for the answer or dropped it.
    for (int i = 0; i < 180; ++i) {
        engine->Frame(kFrame);
        if (web.Transfers() == 1) ++pendingFrames;
    }
    EXPECT_EQ(pendingFrames, 180);  // the feed request is out, its answer still held back
    EXPECT_EQ(http.requests.load(), 1);
    // Shows the answer was really held by the gate throughout, and had not been let go early.
    EXPECT_FALSE(heldPastSafety.load());
    EXPECT_EQ(Slots(), Empty());
    http.gate.Open();
    // Slot 3 is filled last, so its picture means the whole sequence has gone through after the
    // delay.
    ASSERT_TRUE(RunFramesUntil(*engine, [] { return KelmoAds::SlotAt(3)->sprite != nullptr; }));
    EXPECT_FALSE(heldPastSafety.load());
    EXPECT_EQ(Slots()[3], (Shown{Link('D'), 40}));
}
