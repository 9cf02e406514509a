#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/model/ModelFile.hpp"

namespace platform {

// The models of a content folder (<content>/models/<Name>.glb), each read and checked once and shared by
// every Model that names it.
class ModelLibrary {
public:
    explicit ModelLibrary(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}

    // The model `name`; throws std::runtime_error("<file>: <reason>") when it is refused. A name is a plain
    // file name of models/, never a path.
    std::shared_ptr<const ModelFile> Get(const std::string& name);

private:
    std::filesystem::path dir_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ModelFile>> loaded_;
};

// A model file named in scene data, with what was read from it.
struct ModelRef {
    std::string name;
    std::shared_ptr<const ModelFile> file;
    bool Empty() const { return !file; }
};

}  // namespace platform
