// Any bytes as the progress file, through the store's public face: open, write, commit, reopen. Whatever the
// bytes, nothing a player had is lost: a file the store reads keeps every value, one with bad entries keeps
// the good ones and a copy of itself byte for byte, and a file it cannot read at all is moved aside byte for
// byte while the game goes on from defaults.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "platform/store/Preferences.hpp"

namespace fs = std::filesystem;

namespace {
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("streak-fuzz-progress-" + std::to_string(::getpid()));
    std::string bytes(reinterpret_cast<const char*>(data), size);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / platform::Preferences::kFileName, std::ios::binary) << bytes;

    std::map<std::string, int> before;
    bool warned = false;
    {
        platform::Preferences store(dir, [&](const std::string&) { warned = true; });
        before = store.All();
        store.SetInt("Fuzz Probe", 7);
        store.Commit();
    }
    platform::Preferences again(dir, [](const std::string&) { std::abort(); });  // the saved file reads cleanly
    if (again.GetInt("Fuzz Probe") != 7) std::abort();
    for (auto& [key, value] : before)
        if (key != "Fuzz Probe" && again.GetInt(key) != value) std::abort();
    if (warned) {
        bool kept = false;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != platform::Preferences::kFileName && Slurp(entry.path()) == bytes) kept = true;
        if (!kept) std::abort();
    }
    return 0;
}
