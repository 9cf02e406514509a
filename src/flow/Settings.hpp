#pragma once
#include <string>

namespace game {

// The game's settings (data/settings.json) that its components read: the addresses it opens.
namespace settings {
inline constexpr const char* GameRateUsLink = "gameRateUsLink";      // the game's own store page
inline constexpr const char* MoreAppsLink = "moreAppsLink";          // the publisher's developer page
inline constexpr const char* PrivacyPolicyLink = "privacyPolicyLink";
}  // namespace settings

// The text of a setting; empty when it is missing or not text (opening an empty address is refused).
std::string Setting(const char* key);

}  // namespace game
