/*
 * Checks the settings file and hands its JSON on unchanged. Read parses the file and calls Check,
 * which loads the described fields into a temporary SettingsFile purely to make bad values throw.
 * The field codecs at the end hold the rule for each value type and report failures as DataError
 * with the JSON location, and Check turns those into one runtime_error that names the file.
 */
#include "flow/SettingsFile.hpp"

#include "flow/Settings.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/web/WebAddress.hpp"

namespace game {

namespace {

// Settings name no objects: a reference in them is refused like any other unknown thing.
struct NoReferences : platform::LoadContext {
    platform::Object* ResolvePath(const std::string& path, const std::string& ptr) override {
        throw platform::DataError(ptr, "settings name no objects (\"" + path + "\")");
    }
    platform::Object* ResolvePrefab(const std::string& name, const std::string& ptr) override {
        throw platform::DataError(ptr, "settings name no prefabs (\"" + name + "\")");
    }
};

}  // namespace

// The three address keys reuse the constants that Setting is called with, so the checked names and
// the looked-up names cannot drift apart.
void SettingsFile::Describe(platform::Describer<SettingsFile>& d) {
    d.Field("scenes", &SettingsFile::scenes)
        .Field(settings::GameRateUsLink, &SettingsFile::gameRateUsLink)
        .Field(settings::MoreAppsLink, &SettingsFile::moreAppsLink)
        .Field(settings::PrivacyPolicyLink, &SettingsFile::privacyPolicyLink)
        .Field("crossPromotionHost", &SettingsFile::crossPromotionHost)
        .Field("interstitialCapSeconds", &SettingsFile::interstitialCapSeconds)
        .Field("pauseInterstitialCapSeconds", &SettingsFile::pauseInterstitialCapSeconds)
        .Field("interstitialsForNewPlayers", &SettingsFile::interstitialsForNewPlayers)
        .Field("maxSceneObjects", &SettingsFile::maxSceneObjects);
}

void SettingsFile::Check(const nlohmann::json& settings, const std::string& file) {
    try {
        if (!settings.is_object()) platform::WrongType("", "an object", settings);
        SettingsFile read;
        NoReferences none;
        platform::Registry::LoadFields(platform::Registry::Struct<SettingsFile>(), &read, settings, none, "", {});
        // The SceneName codec sees one name at a time, so an empty list has to be caught here.
        if (read.scenes.empty()) throw platform::DataError("/scenes", "the build list needs at least one scene");
    } catch (const platform::DataError& e) {
        throw std::runtime_error(file + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.reason);
    }
}

nlohmann::json SettingsFile::Read(const std::filesystem::path& file) {
    nlohmann::json settings = platform::ReadJsonFile(file);
    Check(settings, file.string());
    return settings;
}

}  // namespace game

namespace platform {

using game::SettingsFile;

void FieldCodec<SettingsFile::SceneName>::Load(SettingsFile::SceneName& v, const nlohmann::json& j, LoadContext&,
                                               const std::string& p) {
    if (!j.is_string()) WrongType(p, "a scene name", j);
    try {
        CheckContentName(j.get<std::string>(), "scene");
    } catch (const DataError& e) {
        // Only the reason is kept; the location becomes that of this setting.
        throw DataError(p, e.reason);
    }
    v.text = j.get<std::string>();
}

void FieldCodec<SettingsFile::Address>::Load(SettingsFile::Address& v, const nlohmann::json& j, LoadContext&,
                                             const std::string& p) {
    if (!j.is_string()) WrongType(p, "a web address", j);
    std::string reason;
    if (!WebAddress::Parse(j.get<std::string>(), reason)) throw DataError(p, "not a web address: " + reason);
    v.text = j.get<std::string>();
}

void FieldCodec<SettingsFile::Host>::Load(SettingsFile::Host& v, const nlohmann::json& j, LoadContext&,
                                          const std::string& p) {
    if (!j.is_string()) WrongType(p, "a host name", j);
    const std::string host = j.get<std::string>();
    std::string reason;
    // A host with an optional port and nothing after it: what the feed's addresses are built on.
    auto address = WebAddress::Parse("http://" + host, reason);
    // "host:8080" has none of these characters, while "host/feed" is refused even if it parses. In
    // that case `reason` may be empty, and the brackets are then left out.
    if (!address || host.find_first_of("/?#") != std::string::npos)
        throw DataError(p, "\"" + host + "\" is not a host name" + (reason.empty() ? "" : " (" + reason + ")"));
    v.text = host;
}

void FieldCodec<SettingsFile::Seconds>::Load(SettingsFile::Seconds& v, const nlohmann::json& j, LoadContext&,
                                             const std::string& p) {
    if (!j.is_number()) WrongType(p, "a number of seconds", j);
    float s = FloatValue(j, p);
    // 0 is allowed; only values below it are refused, and `v` keeps its old value then.
    if (s < 0.0f) throw DataError(p, "a number of seconds cannot be negative (" + j.dump() + ")");
    v.value = s;
}

void FieldCodec<SettingsFile::Count>::Load(SettingsFile::Count& v, const nlohmann::json& j, LoadContext&,
                                           const std::string& p) {
    int n = IntValue(j, p);
    // 0 is refused, so 1 is the smallest count.
    if (n < 1) throw DataError(p, "a count must be at least 1 (" + j.dump() + ")");
    v.value = n;
}

}  // namespace platform
