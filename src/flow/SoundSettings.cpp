#include "flow/SoundSettings.hpp"

#include <algorithm>
#include <cmath>

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

namespace {

// A stored percentage, or `fallback` when none is stored; a damaged entry is held to 0..100.
int Stored(const platform::Preferences& prefs, const char* key, int fallback) {
    if (!prefs.All().count(key)) return fallback;
    return std::clamp(prefs.GetInt(key), 0, 100);
}

int Percent(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 100.0f)); }

void ToMix(platform::Engine& e) {
    e.sounds.volume = std::clamp(MenuHandler::volumeValue, 0.0f, 1.0f);
    e.sounds.music = std::clamp(MenuHandler::musicValue, 0.0f, 1.0f);
}

}  // namespace

void SoundSettings::Restore(platform::Engine& e) {
    if (e.prefs) {
        MenuHandler::volumeValue = float(Stored(*e.prefs, keys::Volume, kDefaultVolume)) / 100.0f;
        MenuHandler::musicValue = float(Stored(*e.prefs, keys::MusicVolume, kDefaultMusic)) / 100.0f;
    }
    ToMix(e);
}

void SoundSettings::Keep(platform::Engine& e) {
    ToMix(e);
    if (!e.prefs) return;
    // Only a change is written: a session that never touches a slider leaves the store as it was.
    if (int v = Percent(MenuHandler::volumeValue); v != Stored(*e.prefs, keys::Volume, kDefaultVolume))
        e.prefs->SetInt(keys::Volume, v);
    if (int m = Percent(MenuHandler::musicValue); m != Stored(*e.prefs, keys::MusicVolume, kDefaultMusic))
        e.prefs->SetInt(keys::MusicVolume, m);
}

}  // namespace game
