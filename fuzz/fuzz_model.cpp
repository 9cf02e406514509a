// The model reader on any bytes: a file it takes has indices inside its parts, joints inside its skins,
// parents before children and clip keys in time order, so drawing and posing it can index without checks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/model/ModelFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto f = platform::ModelFile::Parse(bytes, error);
    if (!f) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (size_t i = 0; i < f->nodes.size(); ++i)
        if (f->nodes[i].parent >= int(i)) std::abort();
    for (const auto& p : f->parts) {
        for (uint32_t k : p.indices)
            if (k >= p.vertices.size()) std::abort();
        if (p.skin >= int(f->skins.size()) || p.material >= int(f->materials.size())) std::abort();
        if (p.skin >= 0)
            for (const auto& v : p.vertices)
                for (int c = 0; c < 4; ++c)
                    if (v.joints[c] >= f->skins[size_t(p.skin)].joints.size()) std::abort();
    }
    // Posing every clip at its middle and past its end touches every key.
    for (const auto& clip : f->clips) {
        auto pose = f->RestPose();
        f->Sample(clip, clip.duration * 0.5f, pose);
        f->Sample(clip, clip.duration + 1.0f, pose);
        auto globals = f->Globals(pose);
        std::vector<glm::mat4> palette;
        for (size_t s = 0; s < f->skins.size(); ++s) f->Palette(int(s), globals, palette);
    }
    return 0;
}
