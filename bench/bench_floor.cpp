// The game's frame against a floor that draws the same: a minimal GL ES 3 renderer replaying the draw list
// the world's batcher made for the frame (the same instanced draws of the same meshes, the same instances,
// blending where the list blends) with one plain lit program, into the same 1280 x 720 target on the same
// software renderer; the sky is a clear and there are no screens, blur or other passes. Level 10 as it is
// played (world and HUD) and with every effect at once. The game's frame, the floor's and the world alone
// (the game's world renderer without the screens over it) are timed in turn on every frame, their order
// rotating, so the machine's load falls on all three alike. Reported: the game's frame as a ratio to the
// floor's, the median of each block of frames and the spread over the blocks (min, median, max), the same
// for the CPU time of every thread, and the share of the game's frame that the screens take.
//
// Its claims, checked: the floor drew as many triangles (and draws) as the game's world did for the same
// list, and the objective's panel is dismissed.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#ifdef STREAK_HAS_DESKTOP
#include <algorithm>
#include <chrono>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/gl/GlProgram.hpp"
#include "frontend/gl/MeshBuilder.hpp"
#include "platform/model/ModelFile.hpp"
#include "support/LevelScene.hpp"

namespace {

using levelscene::Context;
using levelscene::kHeight;
using levelscene::kWidth;
using levelscene::Level;
using levelscene::Offscreen;
using levelscene::ProcessCpuMs;
using Batcher = frontend::SceneBatcher;

// One frame's draw list, copied out of the batcher so that the floor may draw it before or after the game's
// next frame.
struct DrawList {
    struct Draw {
        int mesh;
        std::shared_ptr<const platform::ModelFile> file;
        int part;
        bool transparent;
        size_t first, count;
    };
    std::vector<Draw> draws;
    std::vector<Batcher::Instance> instances;
    long long gameTriangles = 0;  // what the game's world drew for this list
    std::vector<std::shared_ptr<const platform::ModelFile>> modelFiles;

    void Take(const frontend::SceneRenderer& scene) {
        const Batcher& b = scene.Batcher();
        draws.clear();
        instances.clear();
        modelFiles = b.ModelFiles();
        for (const Batcher::Group& g : b.Groups()) {
            if (g.items.empty()) continue;
            draws.push_back({g.mesh, g.file, g.part, g.transparent, instances.size(), g.items.size()});
            instances.insert(instances.end(), g.items.begin(), g.items.end());
        }
        gameTriangles = scene.Triangles();
    }
};

const char* kFloorVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vNormal = mat3(m) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

const char* kFloorFs = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uSunDir;
out vec4 oColor;
void main() {
    float d = max(dot(normalize(vNormal), uSunDir), 0.0);
    oColor = vec4(vColor.rgb * (0.45 + 0.55 * d), vColor.a);
}
)";

// The floor: meshes uploaded once, one program, one instance buffer; per draw a vertex array, the blending
// and one instanced draw.
class Floor {
public:
    bool Init(std::string& error) {
        if (!program_.Build(kFloorVs, kFloorFs, error)) return false;
        glGenBuffers(1, &instances_);
        const frontend::MeshData data[Batcher::kMeshCount] = {
            frontend::MeshBuilder::Box(),     frontend::MeshBuilder::Sphere(),  frontend::MeshBuilder::Cylinder(),
            frontend::MeshBuilder::Capsule(), frontend::MeshBuilder::Plane(),   frontend::MeshBuilder::Flat(4),
            frontend::MeshBuilder::Flat(8),   frontend::MeshBuilder::Sphere(8, 5)};
        for (int i = 0; i < Batcher::kMeshCount; ++i) builtIn_[i] = Upload(data[i]);
        viewProj_ = program_.Uniform("uViewProj");
        sunDir_ = program_.Uniform("uSunDir");
        return true;
    }
    ~Floor() {
        auto free = [](Mesh& m) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        };
        for (Mesh& m : builtIn_) free(m);
        for (auto& [key, m] : files_) free(m);
        for (auto& [key, m] : parts_) free(m);
        if (instances_) glDeleteBuffers(1, &instances_);
    }

    // Draws `list` seen through `viewProj` into the bound framebuffer; returns the triangles drawn.
    long long Draw(const DrawList& list, const glm::mat4& viewProj, glm::vec3 toSun, int* drawsOut) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.6f, 0.75f, 0.95f, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        program_.Use();
        glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(sunDir_, 1, glm::value_ptr(toSun));
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.instances.size() * sizeof(Batcher::Instance)), list.instances.data(),
                     GL_STREAM_DRAW);
        long long triangles = 0;
        int draws = 0;
        for (const DrawList::Draw& d : list.draws) {
            const Mesh& m = MeshOf(list, d);
            if (m.count == 0) continue;
            if (d.transparent) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glBindVertexArray(m.vao);
            const char* base = reinterpret_cast<const char*>(d.first * sizeof(Batcher::Instance));
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Batcher::Instance),
                                      base + offsetof(Batcher::Instance, model) + c * sizeof(glm::vec4));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Batcher::Instance), base + offsetof(Batcher::Instance, color));
            glDrawElementsInstanced(GL_TRIANGLES, m.count, m.type, nullptr, GLsizei(d.count));
            triangles += (long long)(m.count / 3) * (long long)d.count;
            ++draws;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        if (drawsOut) *drawsOut = draws;
        return triangles;
    }

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        GLenum type = GL_UNSIGNED_SHORT;
    };
    // Positions and normals at `stride`, the instance's matrix and colour from the instance buffer.
    Mesh Make(const void* vertices, size_t vertexBytes, size_t stride, size_t position, size_t normal, const void* indices,
              size_t indexBytes, GLsizei count, GLenum type) {
        Mesh m;
        m.count = count;
        m.type = type;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(normal));
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return m;
    }
    Mesh Upload(const frontend::MeshData& d) {
        using V = frontend::MeshVertex;
        return Make(d.vertices.data(), d.vertices.size() * sizeof(V), sizeof(V), offsetof(V, position), offsetof(V, normal),
                    d.indices.data(), d.indices.size() * sizeof(uint16_t), GLsizei(d.indices.size()), GL_UNSIGNED_SHORT);
    }
    const Mesh& MeshOf(const DrawList& list, const DrawList::Draw& d) {
        if (d.file) {
            auto key = std::make_pair(d.file.get(), d.part);
            auto it = parts_.find(key);
            if (it == parts_.end()) {
                const platform::ModelPart& p = d.file->parts[size_t(d.part)];
                using V = platform::ModelVertex;
                it = parts_.emplace(key, Make(p.vertices.data(), p.vertices.size() * sizeof(V), sizeof(V), offsetof(V, position),
                                              offsetof(V, normal), p.indices.data(), p.indices.size() * sizeof(uint32_t),
                                              GLsizei(p.indices.size()), GL_UNSIGNED_INT))
                         .first;
                held_.push_back(d.file);
            }
            return it->second;
        }
        if (d.mesh < Batcher::kMeshCount) return builtIn_[d.mesh];
        const auto& file = list.modelFiles[size_t(d.mesh - Batcher::kMeshCount)];
        auto it = files_.find(file.get());
        if (it == files_.end()) {
            it = files_.emplace(file.get(), Upload(frontend::MeshBuilder::FromModel(*file))).first;
            held_.push_back(file);
        }
        return it->second;
    }

    frontend::GlProgram program_;
    GLint viewProj_ = -1, sunDir_ = -1;
    GLuint instances_ = 0;
    Mesh builtIn_[Batcher::kMeshCount];
    std::map<const platform::ModelFile*, Mesh> files_;
    std::map<std::pair<const platform::ModelFile*, int>, Mesh> parts_;
    std::vector<std::shared_ptr<const platform::ModelFile>> held_;  // so that no address is ever another file's
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The three timings of one frame, wall and CPU, ms.
struct Samples {
    std::vector<double> game, floor, world, gameCpu, floorCpu;
};

// Wall time of `draw` (finished), ms, and its CPU time added to `cpu`.
template <class F>
double Timed(F&& draw, std::vector<double>* cpu) {
    double c0 = ProcessCpuMs();
    auto t0 = std::chrono::steady_clock::now();
    draw();
    glFinish();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (cpu) cpu->push_back(ProcessCpuMs() - c0);
    return ms;
}

// scene 0: level 10 as played, world and HUD; 1: every effect at once.
void BM_GameAgainstFloor(benchmark::State& state) {
    Offscreen& ctx = Context();
    if (!ctx.ok) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    Level level(10);
    frontend::SceneRenderer worldOnly;
    Floor floor;
    std::string error;
    if (!level.error.empty() || !worldOnly.Init(error) || !floor.Init(error)) {
        state.SkipWithError((level.error + error).c_str());
        return;
    }
    const bool everything = state.range(0) != 0;
    std::optional<levelscene::EveryEffect> effects;
    if (everything) effects.emplace(level);
    if (everything && !effects->Ready()) {
        state.SkipWithError("level 10 lacks the fireball or storm prefab, or the hero");
        return;
    }
    const int block = BenchCheck::Short() ? 1000 : 100;  // frames a ratio is taken over
    frontend::UiRenderer::Overlays overlays;
    DrawList list;
    bool haveList = false;
    Samples all;
    std::vector<double> ratios, cpuRatios;
    Samples blockSamples;
    long long frame = 0, mismatched = 0, drawMismatch = 0, triangles = 0;
    int gameDraws = 0;
    double instances = 0;
    for (auto _ : state) {
        if (everything) effects->Step(frame);
        else {
            level.engine.Frame(levelscene::kFrame);
            level.PlaceCamera(frame);
        }
        const frontend::SceneRenderer& scene = level.renderer.Scene();
        double game = 0, flo = -1, wor = 0;
        auto drawGame = [&] {
            game = Timed(
                [&] {
                    ctx.target.Bind();
                    level.renderer.Draw(level.engine, {kWidth, kHeight}, overlays);
                },
                &blockSamples.gameCpu);
        };
        auto drawFloor = [&] {
            if (!haveList) return;
            int draws = 0;
            long long drawn = 0;
            const Batcher::View& view = scene.LastView();
            flo = Timed(
                [&] {
                    ctx.target.Bind();
                    drawn = floor.Draw(list, view.viewProj, scene.Batcher().GetLighting().toSun, &draws);
                },
                &blockSamples.floorCpu);
            if (drawn != list.gameTriangles) ++mismatched;
            if (draws != int(list.draws.size())) ++drawMismatch;
            triangles = drawn;
        };
        auto drawWorld = [&] {
            wor = Timed(
                [&] {
                    ctx.target.Bind();
                    worldOnly.Render(level.engine, {kWidth, kHeight});
                },
                nullptr);
        };
        // The order rotates; the floor draws the list of the game's latest frame.
        switch (frame % 3) {
            case 0: drawGame(); list.Take(scene); haveList = true; drawFloor(); drawWorld(); break;
            case 1: drawFloor(); drawWorld(); drawGame(); list.Take(scene); break;
            default: drawWorld(); drawGame(); list.Take(scene); drawFloor(); break;
        }
        ++frame;
        gameDraws = level.renderer.DrawCalls();
        instances += scene.Instances();
        state.SetIterationTime(game / 1000.0);
        blockSamples.game.push_back(game);
        blockSamples.world.push_back(wor);
        if (flo >= 0) blockSamples.floor.push_back(flo);
        if (int(blockSamples.game.size()) == block) {
            ratios.push_back(Median(blockSamples.game) / Median(blockSamples.floor));
            cpuRatios.push_back(Median(blockSamples.gameCpu) / Median(blockSamples.floorCpu));
            auto append = [](std::vector<double>& to, const std::vector<double>& from) { to.insert(to.end(), from.begin(), from.end()); };
            append(all.game, blockSamples.game);
            append(all.floor, blockSamples.floor);
            append(all.world, blockSamples.world);
            append(all.gameCpu, blockSamples.gameCpu);
            append(all.floorCpu, blockSamples.floorCpu);
            blockSamples = {};
        }
    }
    if (ratios.empty() && !blockSamples.floor.empty()) {  // fewer frames than a block (the short mode)
        ratios.push_back(Median(blockSamples.game) / Median(blockSamples.floor));
        cpuRatios.push_back(Median(blockSamples.gameCpu) / Median(blockSamples.floorCpu));
        all = blockSamples;
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    if (!ratios.empty()) {
        state.counters["ratio_min"] = ratios.front();
        state.counters["ratio_med"] = Median(ratios);
        state.counters["ratio_max"] = ratios.back();
        state.counters["cpu_ratio_med"] = Median(cpuRatios);
        state.counters["cpu_ratio_min"] = cpuRatios.front();
        state.counters["cpu_ratio_max"] = cpuRatios.back();
    }
    const double game = Median(all.game), world = Median(all.world);
    state.counters["game_ms"] = game;
    state.counters["floor_ms"] = Median(all.floor);
    state.counters["world_ms"] = world;
    state.counters["game_cpu_ms"] = Median(all.gameCpu);
    state.counters["floor_cpu_ms"] = Median(all.floorCpu);
    state.counters["screens_share"] = game > 0 ? std::max(0.0, (game - world) / game) : 0.0;
    state.counters["triangles"] = double(triangles);
    state.counters["floor_draws"] = double(list.draws.size());
    state.counters["game_draws"] = gameDraws;
    state.counters["instances"] = instances / double(std::max<long long>(1, frame));
    BenchCheck::Expect(state, mismatched == 0 && triangles > 0,
                       "the floor drew as many triangles as the game's frame (" + std::to_string(mismatched) + " frames differ)");
    BenchCheck::Expect(state, drawMismatch == 0, "the floor made one draw for each of the game's instanced draws");
    BenchCheck::Expect(state, level.screen != "Objective", "the objective's panel is dismissed");
}
BENCHMARK(BM_GameAgainstFloor)->Arg(0)->Arg(1)->ArgName("every_effect")->UseManualTime()->Iterations(BenchCheck::Iterations(600))->Unit(benchmark::kMillisecond);

}  // namespace

#else

namespace {
void BM_FloorNotBuilt(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the desktop frontend (-DSTREAK_DESKTOP=OFF)");
}
BENCHMARK(BM_FloorNotBuilt);
}  // namespace

#endif
