/*
 * Lookups, the refusal text and the help line all read one constant table, scanned from the top,
 * so a key added there reaches them together.
 */
#include "platform/input/KeyTable.hpp"

namespace platform {

namespace {
// Row order is visible: Check and HelpLine list keys in it, and the movement keys need to stay
// adjacent to be grouped. A key without an action takes "" and not null, because HelpLine
// dereferences `does`.
constexpr KeyTable::Key kKeys[] = {
    {"W", "", "W", "", "KeyW"},
    {"A", "", "A", "", "KeyA"},
    {"S", "", "S", "", "KeyS"},
    {"D", "", "D", "", "KeyD"},
    {"Up", "", "Up", "dpup", "ArrowUp"},
    {"Down", "", "Down", "dpdown", "ArrowDown"},
    {"Left", "", "Left", "dpleft", "ArrowLeft"},
    {"Right", "", "Right", "dpright", "ArrowRight"},
    {"Space", "jump", "Space", "a", "Space"},
    {"F", "fireball", "F", "y", "KeyF"},
    {"G", "high speed", "G", "rightshoulder", "KeyG"},
    {"J", "punch", "J", "x", "KeyJ"},
    {"K", "kick", "K", "b", "KeyK"},
    {"T", "storm", "T", "leftshoulder", "KeyT"},
    {"E", "drive / get out", "E", "back", "KeyE"},
    {"Escape", "pause", "Escape", "start", "Escape"},
};
}  // namespace

std::span<const KeyTable::Key> KeyTable::All() { return kKeys; }

const KeyTable::Key* KeyTable::Find(std::string_view name) {
    for (const Key& k : kKeys)
        if (name == k.name) return &k;
    return nullptr;
}

std::string KeyTable::FromWebCode(std::string_view code) {
    for (const Key& k : kKeys)
        if (code == k.web) return k.name;
    return {};
}

std::string KeyTable::Check(const std::string& name) {
    if (IsKey(name)) return {};
    std::string known;
    for (const Key& k : kKeys) known += std::string(known.empty() ? "" : ", ") + k.name;
    return "no key named \"" + name + "\" (the keys are " + known + ")";
}

std::string KeyTable::HelpLine() {
    // The movement keys as the groups a player knows them by (W A S D, the arrows); the others with what
    // they do.
    std::string line;
    const Key* previous = nullptr;
    for (const Key& k : kKeys) {
        // Two neighbours share a group when neither has an action and both names are one letter,
        // or both longer. "W" and "A" are joined by a space; "D" and "Up" differ in length, so a
        // comma parts them; "Space" has an action, so it always follows a comma.
        const bool sameGroup = previous && !*previous->does && !*k.does &&
                               (std::string_view(previous->name).size() == 1) == (std::string_view(k.name).size() == 1);
        if (previous) line += sameGroup ? " " : ", ";
        line += k.name;
        if (*k.does) line += std::string(" ") + k.does;
        previous = &k;
    }
    return line;
}

}  // namespace platform
