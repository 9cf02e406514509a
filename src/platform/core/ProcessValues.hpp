#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The values the game keeps for the whole process as static fields (the level chosen, the hero's health,
// the enemies left: they outlive the scenes that change them). Each value's owner enters it once, with its
// name and its value at process start; the one table then puts them all back to that start (tests, runs
// that begin again in the same process) and writes them into every `state` event under their names.
class ProcessValues {
public:
    template <class T>
    static bool Enter(const char* name, T* address, T start) {
        Table().push_back({name, address, start});
        return true;  // so that an owner can enter its value from a namespace-scope initialiser
    }
    static void ResetAll();
    static void Report(nlohmann::json& state);

private:
    struct Entry {
        std::string name;
        std::variant<int*, float*, bool*> address;
        std::variant<int, float, bool> start;
    };
    static std::vector<Entry>& Table();
};

}  // namespace platform
