#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/SceneManager.hpp"
#include "platform/model/ModelLibrary.hpp"

namespace platform {

// Builds scenes and prefabs from the JSON files of a content directory:
//   <content>/scenes/<Name>.json   {"objects": [node, ...]}
//   <content>/prefabs/<Name>.json  node
// A node is {"name", "tag", "active", "position", "rotation" (Euler degrees), "scale", "components": [{"type",
// "enabled", fields...}], "children": [node, ...]} or a prefab instance {"prefab": "Name", overrides...}.
// References are paths: "/A/B" from the scene's roots; inside a prefab file "." is the prefab's root and
// "./A/B" a path from it. A prefab (spawn template) is referenced as {"prefab": "Name"}. Actions are
// {"target": path, "component": "Type", "op": "Name", "arg": "text" | 12}.
// A file with any error is refused whole; the error names the file, the JSON location and the reason.
class SceneLoader : public SceneSource {
public:
    explicit SceneLoader(std::filesystem::path contentDir);

    std::shared_ptr<const void> Read(const std::string& name) override;
    std::unique_ptr<Scene> Build(const std::string& name, int buildIndex, std::shared_ptr<const void> text) override;

    // The prefab library object for `name`, loaded on first use. Throws std::runtime_error when refused.
    Object& Prefab(const std::string& name);

    // A copy of a loaded object (prefab or scene object) and its subtree as a new root of `scene`, switched on
    // as the source is, at the given world pose. The copy is made from the built objects, not from the file;
    // references inside the source's subtree point into the copy, others stay as they are.
    static Object& Instantiate(const Object& source, Scene& scene, const glm::vec3& position, const glm::quat& rotation);

    const std::filesystem::path& ContentDir() const { return dir_; }
    // The model files scenes and prefabs name.
    ModelLibrary& Models() { return models_; }

private:
    std::filesystem::path dir_;
    ModelLibrary models_;
};

// Reads and parses a JSON file; throws std::runtime_error("<file>: <reason>").
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
// Parses JSON text read from `file`, refusing values nested deeper than a few hundred levels.
nlohmann::json ParseJsonText(const std::string& text, const std::string& file);

}  // namespace platform
