#pragma once
// The names the game's components share: persisted keys, object tags and names, animation parameters.
// Components that look each other up (by tag or name) or read each other's saved values use these names;
// besides, actions bound in scene data call operations, and a component holding a reference (a field set
// in scene data, or an object it found) calls the other's operations directly.

#include "platform/core/EngineTags.hpp"
#include "platform/core/Impacts.hpp"

namespace game {

namespace keys {
inline constexpr const char* LevelsUnlocked = "Levels Unlocked";
inline constexpr const char* CurrentCash = "Current Cash";
inline constexpr const char* CarsUnlocked = "Cars Unlocked";
inline constexpr const char* FirstTime = "First Time";
inline constexpr const char* PlayFirst = "PlayFirst";
inline constexpr const char* PersonalAds = "PersonalAds";
// The player's sound settings, in percent (SoundSettings).
inline constexpr const char* Volume = "Volume";
inline constexpr const char* MusicVolume = "Music Volume";
// The hero look last chosen in the shop, 1..4 (ChosenLook); named like "Cars Unlocked", whose count it
// is checked against.
inline constexpr const char* CurrentCar = "Current Car";
inline constexpr const char* VibrationOff = platform::Impacts::kVibrationOffKey;  // 1: no vibration
}  // namespace keys

namespace tags {
inline constexpr const char* Player = platform::tags::Player;
inline constexpr const char* MainCamera = platform::tags::MainCamera;
inline constexpr const char* GameController = "GameController";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Hand1 = "Hand1";
inline constexpr const char* Hand2 = "Hand2";
inline constexpr const char* FootHurtPoint = "FootHurtPoint";
inline constexpr const char* BlurPatricle = "BlurPatricle";  // the particle effect's tag as authored
inline constexpr const char* RangeBlast = "RangeBlast";
inline constexpr const char* FireballSpawnPoint = "FireballSpawnPoint";
inline constexpr const char* EnemyHand = "EnemyHand";
inline constexpr const char* EnemyFoot = "EnemyFoot";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Car = "Car";
}  // namespace tags

namespace names {
inline constexpr const char* Canvas = "Canvas";
inline constexpr const char* CharacterSelection = "Character Selection";
}  // namespace names

namespace params {
inline constexpr const char* Punching1 = "Punching1";
inline constexpr const char* Punching2 = "Punching2";
inline constexpr const char* Kicking = "Kicking";
inline constexpr const char* Fireball = "Fireball";
inline constexpr const char* Storm = "Storm";
inline constexpr const char* Speed = "Speed";
inline constexpr const char* PunchReaction = "PunchReaction";
inline constexpr const char* KickReaction = "KickReaction";
inline constexpr const char* FireballReaction = "FireballReaction";
inline constexpr const char* Dead = "Dead";
inline constexpr const char* Death = "Death";
inline constexpr const char* Died = "Died";
inline constexpr const char* Walking = "Walking";
inline constexpr const char* Attacking = "Attacking";
inline constexpr const char* Clap = "Clap";
}  // namespace params

}  // namespace game

namespace platform {
class Preferences;
}

namespace game {
// A stored count or balance ("Current Cash", "Cars Unlocked", "Levels Unlocked") as the game uses it: a
// negative value (an edited or damaged file) counts as 0. The file keeps what it holds until the entry is
// next written.
int StoredCount(const platform::Preferences& prefs, const char* key);
// `balance + amount` for a payment into the cash (amount of 0 or more), stopping at the largest integer
// instead of overflowing.
int AddCash(int balance, int amount);

// Sets the level number to play (the command line's --level); the level controller brings it into range.
void SetLevelNumber(int level);
}  // namespace game
