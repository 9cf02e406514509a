// The player's volume and music level: restored at start, shown by the menu's sliders, handed to the mix
// and kept with the progress across a restart.
#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "flow/SoundSettings.hpp"
#include "support/GameRun.hpp"

#include <map>
#include <optional>

namespace flow_test {
namespace {

using game::MenuHandler;
using game::SoundSettings;

const std::string kVolume = "/Canvas/Settings/Volume";
const std::string kMusic = "/Canvas/Settings/Music";

// Counts preference writes per key on top of the menu fixture, so tests can tell a value saved
// once from one saved every frame.
class SoundSettingsTest : public MenuWorld {
protected:
    std::map<std::string, int> writes;
    void SetUp() override {
        MenuWorld::SetUp();
        // The callback belongs to the current Preferences object. A test that replaces
        // engine.prefs gets no counts from the new one unless it sets the callback again.
        Prefs().onWrite = [this](const std::string& key, int) { ++writes[key]; };
    }
    // A key that was never written is added to the map with a count of 0.
    int Writes(const char* key) { return writes[key]; }
};

TEST_F(SoundSettingsTest, RestoreReadsThePercentagesKeptOrTheScenesStartingValues) {
    // Stored values are whole percentages: 30 becomes 0.3, while 500 and -4 are held to 1 and 0.
    // An absent optional means the key is not stored.
    struct Case {
        std::optional<int> volume, music;
        float wantVolume, wantMusic;
    } cases[] = {
        {std::nullopt, std::nullopt, 1.0f, 0.5f},  // a first start: full volume, the Music slider's half
        {30, 0, 0.3f, 0.0f},
        {500, -4, 1.0f, 0.0f},  // a damaged entry is held to the slider's range
    };
    for (const Case& c : cases) {
        // A new store for each row, so a key left out really is absent and not left over from the
        // row before.
        engine.prefs = std::make_unique<platform::Preferences>();
        if (c.volume) Prefs().SetInt(game::keys::Volume, *c.volume);
        if (c.music) Prefs().SetInt(game::keys::MusicVolume, *c.music);
        SoundSettings::Restore(engine);
        EXPECT_FLOAT_EQ(MenuHandler::volumeValue, c.wantVolume);
        EXPECT_FLOAT_EQ(MenuHandler::musicValue, c.wantMusic);
        EXPECT_FLOAT_EQ(engine.sounds.volume, c.wantVolume) << "the mix's master";
        EXPECT_FLOAT_EQ(engine.sounds.music, c.wantMusic) << "the music bus";
    }
}

TEST_F(SoundSettingsTest, TheSlidersStartFromTheKeptValuesAndTheirMovesReachTheMixAndTheStore) {
    // Both differ from the scene's own slider values; otherwise the checks could not tell which
    // source the sliders took.
    MenuHandler::volumeValue = 0.4f;
    MenuHandler::musicValue = 0.2f;
    OpenMenu();
    Press("Settings");
    Frame();
    EXPECT_FLOAT_EQ(Get<platform::Slider>(kVolume).value, 0.4f) << "not the scene's 1";
    EXPECT_FLOAT_EQ(Get<platform::Slider>(kMusic).value, 0.2f) << "not the scene's 0.5";
    // One write for each key, as the store held neither.
    EXPECT_EQ(Writes(game::keys::Volume) + Writes(game::keys::MusicVolume), 2) << "the values shown are saved once";

    Get<platform::Slider>(kMusic).SetValue(0.0f);
    Frame();
    EXPECT_FLOAT_EQ(MenuHandler::musicValue, 0.0f);
    EXPECT_FLOAT_EQ(engine.sounds.music, 0.0f) << "the Music slider drives the music bus";
    EXPECT_FLOAT_EQ(engine.sounds.volume, 0.4f) << "and leaves the master";
    EXPECT_EQ(Prefs().GetInt(game::keys::MusicVolume), 0);

    Get<platform::Slider>(kVolume).SetValue(0.7f);
    Frame(10);
    EXPECT_FLOAT_EQ(engine.sounds.volume, 0.7f);
    EXPECT_EQ(Prefs().GetInt(game::keys::Volume), 70);
    // The first write was 0.4 on opening, the second 0.7; the ten frames in between added none.
    EXPECT_EQ(Writes(game::keys::Volume), 2) << "a value is written when it changes, not every frame";

    Press("Reset");
    Frame();
    EXPECT_FLOAT_EQ(engine.sounds.volume, 1.0f);
    EXPECT_FLOAT_EQ(engine.sounds.music, 0.5f);
}

TEST_F(SoundSettingsTest, ASessionThatLeavesTheSlidersAloneWritesNothing) {
    OpenMenu();
    Press("Settings");
    Seconds(1.0);
    // Unlike the test with 0.4 and 0.2, the current values here match the scene's sliders, so
    // opening the settings gives nothing to save.
    EXPECT_EQ(Writes(game::keys::Volume) + Writes(game::keys::MusicVolume), 0);
}

TEST_F(SoundSettingsTest, TheVolumeAndTheMusicAreKeptAcrossARestart) {
    testing_support::TempDir dir("sound-settings");
    // The store must be tied to the directory before the sliders move, or their values would not
    // reach a file.
    engine.prefs = std::make_unique<platform::Preferences>(dir.path);
    SoundSettings::Restore(engine);
    OpenMenu();
    Get<platform::Slider>(kVolume).SetValue(0.35f);
    Get<platform::Slider>(kMusic).SetValue(0.8f);
    Frame();  // the frame's end saves the progress

    // A new process: its values start over, the store is read from the file.
    platform::ProcessValues::ResetAll();
    // Reads the same directory after the static values were reset, so what Restore brings back can
    // only come from the file.
    engine.prefs = std::make_unique<platform::Preferences>(dir.path);
    SoundSettings::Restore(engine);
    EXPECT_FLOAT_EQ(MenuHandler::volumeValue, 0.35f);
    EXPECT_FLOAT_EQ(MenuHandler::musicValue, 0.8f);
    Load("Menu");
    Frame();
    // The statics were checked before the menu loaded; this confirms that the scene's sliders take
    // them over instead of overwriting them.
    EXPECT_FLOAT_EQ(Get<platform::Slider>(kVolume).value, 0.35f);
    EXPECT_FLOAT_EQ(Get<platform::Slider>(kMusic).value, 0.8f);
}

}  // namespace
}  // namespace flow_test
