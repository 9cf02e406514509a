#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"
#include "platform/ui/Picture.hpp"

namespace game {

// The publisher account whose feed is used.
enum class AccountSelection : int { FerrowGames = 0, TallisGames = 1, KelmoGames = 2, Vornhalt = 3 };

// One tile's worth of the strip: the store link it opens and the icon it shows. Both empty until the feed
// fills them; the link is set when the icon download starts, the picture when it has arrived.
struct PromoSlot {
    std::optional<std::string> link;
    std::shared_ptr<const platform::Picture> sprite;
};

// Fetches the cross-promotion feed, downloads one icon per slot and publishes the four process-wide slots
// that the strip's tiles show. Its object survives scene loads, and only one such object lives at a time: a
// copy that starts while another survives removes itself, so coming back to the menu never piles up kept
// objects or runs two feeds at once. Coming back while the kept one has ended with a slot still lacking its
// picture (offline, a failed feed or icon) makes it fetch again; a full strip is not fetched again.
class KelmoAds : public platform::Component {
public:
    static PromoSlot Instance0, Instance1, Instance2, Instance3;
    // Slot 0..3, or null for any other number.
    static PromoSlot* SlotAt(int k);
    // Empties the four slots and forgets the surviving instance (a fresh process, for tests).
    static void ResetForNewRun();
    // Every slot has its picture.
    static bool StripFull();

    KelmoAds();

    AccountSelection SelectAccount = AccountSelection::FerrowGames;
    std::string GameRateUsLink;
    std::string FerrowGameURL;
    std::string TallisGameURL;
    std::string KelmoTechURL;
    std::string VornhaltURL;
    std::string WebUrl;  // the feed address of this run; empty until the fetch starts

    void OnStart() override;
    static void Describe(platform::Describer<KelmoAds>& d);

    // The feed's text split into lines at "\r\n", "\r" and "\n"; an empty line still counts.
    static std::vector<std::string> SplitLines(const std::string& body);
    // A line split at "|", entries as they stand (an empty entry still counts).
    static std::vector<std::string> SplitEntries(const std::string& line);

private:
    platform::Routine FeedSequence();
    void KeepAcrossScenes();
    const std::string& FeedAddress() const;
    std::vector<std::string> links_;
    std::vector<std::string> icons_;
};

}  // namespace game

namespace platform {
// In scene data the account is its number (0..3) or its name ("KelmoGames").
template <>
struct FieldCodec<game::AccountSelection> {
    static void Load(game::AccountSelection& v, const nlohmann::json& j, LoadContext&, const std::string& p);
    static nlohmann::json Dump(game::AccountSelection v) { return static_cast<int>(v); }
};
}  // namespace platform
