/*
 * Loads a model the first time its name is asked for and hands later callers the same shared
 * object, holding one mutex through the lookup and the disk read.
 */
#include "platform/model/ModelLibrary.hpp"

#include <stdexcept>

namespace platform {

std::shared_ptr<const ModelFile> ModelLibrary::Get(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                 name.find("..") == std::string::npos;
    // Unsigned, so bytes of 0x80 and above (UTF-8 names) pass instead of comparing as negative.
    for (unsigned char c : name) plain = plain && c >= 0x20;
    if (!plain) throw std::runtime_error("\"" + name + "\" is not a model name");
    std::filesystem::path file = dir_ / "models" / (name + ".glb");
    std::string error;
    std::shared_ptr<const ModelFile> model = ModelFile::Read(file, error);
    if (!model) throw std::runtime_error(file.string() + ": " + error);
    // A refused file throws before this, so its next request reads the disk again.
    loaded_[name] = model;
    return model;
}

}  // namespace platform
