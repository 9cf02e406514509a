#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform {
class ModelFile;
}

namespace frontend {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    // rgb times the instance's colour; a says how: 0 takes the instance's colour (the built-in shapes, a
    // model's paint), kFixed keeps its own (a model's other materials), kGlowing shines in it, unlit.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 0.0f};
    static constexpr float kFixed = 0.5f, kGlowing = 1.0f;
};

// Triangles with faceted normals (each face its own vertices): the game's low-poly look. Every mesh fits
// the unit box centred on the origin, so a model's size scales it directly. Triangles wind counter-clockwise
// seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

class MeshBuilder {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 12, int rings = 8);
    static MeshData Cylinder(int segments = 12);
    // A cylinder with rounded ends; each end's cap takes a quarter of the height.
    static MeshData Capsule(int segments = 12, int capRings = 3);
    // A quad in the XZ plane facing +Y.
    static MeshData Plane();
    // A flat regular polygon in the XY plane facing -Z (towards a camera looking along +Z), its sides
    // touching the circle of diameter 1: four sides make the unit square, more a rounder disc.
    static MeshData Flat(int sides);
    // The unskinned parts of a model made by the art scripts as one mesh in the model's own space, each
    // corner with its colour and its material's shading: "Paint" takes the instance's colour, a name
    // beginning with "Glow" shines. Empty when the model has more corners than one mesh can index.
    static MeshData FromModel(const platform::ModelFile& model);

private:
    static void AddTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc);
};

}  // namespace frontend
