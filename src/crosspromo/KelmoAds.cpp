#include "crosspromo/KelmoAds.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/web/Download.hpp"

namespace game {

PromoSlot KelmoAds::Instance0;
PromoSlot KelmoAds::Instance1;
PromoSlot KelmoAds::Instance2;
PromoSlot KelmoAds::Instance3;

namespace {

// The instance whose object survives scene loads; empty until one has started.
platform::Ref<KelmoAds> g_survivor;

// Slot k's home entry, and the entry used instead when the home link is this game's own store page.
constexpr size_t kHome[4] = {0, 1, 2, 3};
constexpr size_t kFallback[4] = {3, 3, 3, 0};

// The icon texture the feed asks the loader for; the loaded image sets its final size.
constexpr int kIconSide = 185;

nlohmann::json PictureSize(const std::shared_ptr<const platform::Picture>& p) {
    if (!p) return nullptr;
    return {{"width", static_cast<int>(p->rect.z)}, {"height", static_cast<int>(p->rect.w)}};
}

const bool kReported [[maybe_unused]] = platform::StateReport::Add([](nlohmann::json& state) {
    auto slots = nlohmann::json::array();
    for (int k = 0; k < 4; ++k) {
        const PromoSlot& s = *KelmoAds::SlotAt(k);
        slots.push_back({{"link", s.link ? nlohmann::json(*s.link) : nlohmann::json(nullptr)},
                         {"picture", PictureSize(s.sprite)}});
    }
    state["slots"] = slots;
});

}  // namespace

PromoSlot* KelmoAds::SlotAt(int k) {
    switch (k) {
        case 0: return &Instance0;
        case 1: return &Instance1;
        case 2: return &Instance2;
        case 3: return &Instance3;
        default: return nullptr;
    }
}

void KelmoAds::ResetForNewRun() {
    for (int k = 0; k < 4; ++k) *SlotAt(k) = PromoSlot{};
    g_survivor = nullptr;
}

KelmoAds::KelmoAds() {
    std::string host;
    if (platform::Engine::HasCurrent()) {
        const auto& settings = platform::Engine::Current().settings;
        if (auto it = settings.find("crossPromotionHost"); it != settings.end() && it->is_string())
            host = it->get<std::string>();
    }
    std::string base = "http://" + host + "/CrossPromotion/";
    FerrowGameURL = base + "ferrowgames.html";
    TallisGameURL = base + "tallisgames.html";
    KelmoTechURL = base + "kelmogames.html";
    VornhaltURL = base + "vornhalt.html";
}

void KelmoAds::Describe(platform::Describer<KelmoAds>& d) {
    d.Field("SelectAccount", &KelmoAds::SelectAccount).Field("GameRateUsLink", &KelmoAds::GameRateUsLink);
}

const std::string& KelmoAds::FeedAddress() const {
    switch (SelectAccount) {
        case AccountSelection::TallisGames: return TallisGameURL;
        case AccountSelection::KelmoGames: return KelmoTechURL;
        case AccountSelection::Vornhalt: return VornhaltURL;
        case AccountSelection::FerrowGames:
        default: return FerrowGameURL;
    }
}

bool KelmoAds::StripFull() {
    for (int k = 0; k < 4; ++k)
        if (!SlotAt(k)->sprite) return false;
    return true;
}

void KelmoAds::OnStart() {
    if (KelmoAds* other = g_survivor.Get(); other && other != this && !other->Destroyed() &&
                                            !other->GetObject().IsDestroyed()) {
        // One feed at a time: the kept one fetches again only when it has ended with a slot still
        // lacking its picture (offline at its start, a failed feed or icon); a full strip stays as it is.
        if (other->RunningRoutines() == 0 && !StripFull()) other->StartRoutine(other->FeedSequence());
        Destroy(GetObject());
        return;
    }
    StartRoutine(FeedSequence());
}

void KelmoAds::KeepAcrossScenes() {
    platform::Object& self = GetObject();
    auto& scenes = GetEngine().scenes;
    g_survivor = this;
    if (&self.GetScene() == &scenes.Persistent()) return;  // kept already: a fetch again
    if (self.Parent()) self.SetParent(nullptr, true);  // only a root object can be kept
    self.GetScene().MoveRootTo(self, scenes.Persistent());
}

std::vector<std::string> KelmoAds::SplitLines(const std::string& body) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;  // CR LF is one break
        } else {
            current.push_back(c);
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

std::vector<std::string> KelmoAds::SplitEntries(const std::string& line) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) {
            entries.push_back(line.substr(start));
            return entries;
        }
        entries.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

platform::Routine KelmoAds::FeedSequence() {
    KeepAcrossScenes();
    if (!GetEngine().services->InternetReachable()) {
        Log("Error. Check internet connection!");
        co_return;
    }
    WebUrl = FeedAddress();
    std::string body;
    bool arrived = false;
    {
        platform::Download feed = platform::Download::Text(WebUrl);
        co_await feed;
        arrived = feed.Succeeded();
        if (arrived) body = feed.Text();
        else Log("Cross-promotion feed " + WebUrl + " failed: " + feed.Error());
        feed.Release();
    }
    std::vector<std::string> lines = SplitLines(body);
    if (lines.size() < 2) {
        // A feed that arrived but holds no icon line (empty, one line, cut short) says so, as a failed one does.
        if (arrived)
            Log("Cross-promotion feed " + WebUrl + " failed: " +
                (body.empty() ? std::string("the feed is empty") : "the feed has one line, no line of icons") + " (" +
                std::to_string(body.size()) + " bytes)");
        co_return;
    }
    links_ = SplitEntries(lines[0]);
    icons_ = SplitEntries(lines[1]);

    for (int k = 0; k < 4; ++k) {
        auto texture = std::make_shared<platform::Texture>();
        texture->width = kIconSide;
        texture->height = kIconSide;

        size_t e = kHome[k];
        if (e >= links_.size()) co_return;
        if (links_[e] == GameRateUsLink) e = kFallback[k];
        if (e >= links_.size()) co_return;
        PromoSlot& slot = *SlotAt(k);
        slot.link = links_[e];
        if (e >= icons_.size()) co_return;

        platform::Download icon = platform::Download::Image(icons_[e]);
        co_await icon;
        if (icon.LoadImageInto(*texture)) {
            slot.sprite = platform::Picture::FromTexture(
                texture, {0.0f, 0.0f, float(texture->width), float(texture->height)}, {0.5f, 0.5f});
        } else {
            slot.sprite = nullptr;
            Log("Cross-promotion icon for slot " + std::to_string(k) + " failed: " +
                (icon.IsDone() ? icon.Error() : std::string("download released")));
        }
        icon.Release();
    }
}

STREAK_COMPONENT(KelmoAds);

}  // namespace game

namespace platform {
void FieldCodec<game::AccountSelection>::Load(game::AccountSelection& v, const nlohmann::json& j, LoadContext&,
                                              const std::string& p) {
    static const char* names[] = {"FerrowGames", "TallisGames", "KelmoGames", "Vornhalt"};
    if (j.is_number_integer()) {
        int n = IntValue(j, p);
        if (n < 0 || n > 3) throw DataError(p, "account number " + std::to_string(n) + " is not 0..3");
        v = static_cast<game::AccountSelection>(n);
        return;
    }
    if (j.is_string()) {
        for (int n = 0; n < 4; ++n)
            if (j.get<std::string>() == names[n]) {
                v = static_cast<game::AccountSelection>(n);
                return;
            }
        throw DataError(p, "unknown account \"" + j.get<std::string>() + "\"");
    }
    WrongType(p, "an account number or name", j);
}
}  // namespace platform
