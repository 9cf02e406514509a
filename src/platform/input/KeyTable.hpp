#pragma once
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The keys the game knows, once: the names scripts, recordings and scene data use, what each does (for
// --help), and where each comes from in the two frontends. The window maps SDL's key and gamepad-button
// names, the browser the DOM's KeyboardEvent.code; a key without a gamepad button has an empty `pad`.
class KeyTable {
public:
    struct Key {
        const char* name;  // as the game names it: "W", "Space", "Escape"
        const char* does;  // what it does, as --help lists it; empty for the movement keys
        const char* sdl;   // SDL_GetKeyName's name of the keyboard key
        const char* pad;   // SDL_GameControllerGetStringForButton's name of the gamepad button, or ""
        const char* web;   // KeyboardEvent.code
    };
    static std::span<const Key> All();
    static const Key* Find(std::string_view name);
    static bool IsKey(std::string_view name) { return Find(name) != nullptr; }
    // The game's name of a browser key code, or empty when the game has no use for it.
    static std::string FromWebCode(std::string_view code);
    // For scene data: empty when `name` is a key, else why it is refused (with the keys it could be).
    static std::string Check(const std::string& name);
    // The keys with what they do, as one line for --help: "W A S D, Up Down Left Right, Space jump, ...".
    static std::string HelpLine();
};

}  // namespace platform
