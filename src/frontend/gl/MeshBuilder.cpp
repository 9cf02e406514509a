/*
 * Builds triangle lists on the CPU: simple shapes centred on the origin, and one flattened copy of
 * a loaded model. Each shape function works out corner points and hands them to AddTriangle, which
 * derives the face normal from their order, so that order matters as much as the positions. The
 * round shapes also pass it triangles that collapse at their poles and rely on it to drop them.
 * FromModel bypasses it, copying vertices with their stored normals and shifting each part's
 * indices to where its vertices landed.
 */
#include "frontend/gl/MeshBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/model/ModelFile.hpp"

namespace frontend {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// The normal is the direction of (b - a) x (c - a), so it points at a viewer who sees a, b, c run
// counter-clockwise; swapping two corners turns the face inside out. Three new vertices per
// triangle, shared with no neighbour, keep the faces flat.
void MeshBuilder::AddTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Has to come before the division, which would turn a zero length into a NaN normal.
    if (len < 1e-7f) return;  // degenerate (at a pole)
    n /= len;
    auto base = uint16_t(m.vertices.size());
    m.vertices.push_back({a, n, ua});
    m.vertices.push_back({b, n, ub});
    m.vertices.push_back({c, n, uc});
    m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
}

MeshData MeshBuilder::Box() {
    MeshData m;
    // Each face: its normal and two axes spanning it, so that (u, v) runs along them.
    struct Face {
        glm::vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        glm::vec3 c = f.n * 0.5f;
        // Seen from outside (looking along -n), u points right and v up; u x v = n keeps the winding
        // counter-clockwise.
        glm::vec3 p00 = c - f.u * 0.5f - f.v * 0.5f, p10 = c + f.u * 0.5f - f.v * 0.5f;
        glm::vec3 p11 = c + f.u * 0.5f + f.v * 0.5f, p01 = c - f.u * 0.5f + f.v * 0.5f;
        // Axes of the opposite handedness would wind the face backwards; exchanging these two
        // corners reverses both triangles.
        if (glm::dot(glm::cross(f.u, f.v), f.n) < 0) std::swap(p10, p01);
        AddTriangle(m, p00, p10, p11, {0, 0}, {1, 0}, {1, 1});
        AddTriangle(m, p00, p11, p01, {0, 0}, {1, 1}, {0, 1});
    }
    return m;
}

MeshData MeshBuilder::Sphere(int seg, int rings) {
    MeshData m;
    auto at = [&](int i, int j) {
        // In float sin(kPi) is not exactly zero; set outright, the pole is the same point for
        // every column.
        if (j == 0 || j == rings) return glm::vec3(0.0f, j == 0 ? 0.5f : -0.5f, 0.0f);  // poles exactly
        float theta = kPi * float(j) / float(rings);  // from the top
        float phi = 2 * kPi * float(i) / float(seg);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) * 0.5f;
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            // a and b lie on the upper ring, c and d on the lower. At the top a equals b, at the
            // bottom c equals d, so those quads keep one triangle each: 12 segments and 8 rings
            // give 192 - 24 = 168 triangles, or 504 vertices.
            glm::vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            glm::vec2 ua{float(i) / seg, 1 - float(j) / rings}, ub{float(i + 1) / seg, ua.y};
            glm::vec2 uc{ub.x, 1 - float(j + 1) / rings}, ud{ua.x, uc.y};
            AddTriangle(m, a, b, c, ua, ub, uc);
            AddTriangle(m, a, c, d, ua, uc, ud);
        }
    return m;
}

MeshData MeshBuilder::Cylinder(int seg) {
    MeshData m;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * float(i) / seg, a1 = 2 * kPi * float(i + 1) / seg;
        glm::vec3 p0{std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f}, p1{std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f};
        glm::vec3 up{0, 0.5f, 0};
        float u0 = float(i) / seg, u1 = float(i + 1) / seg;
        AddTriangle(m, p0 - up, p1 + up, p1 - up, {u0, 0}, {u1, 1}, {u1, 0});
        AddTriangle(m, p0 - up, p0 + up, p1 + up, {u0, 0}, {u0, 1}, {u1, 1});
        // The caps are fans about the axis. The top takes p1 before p0 and the bottom p0 before
        // p1, so that one faces +Y and the other -Y.
        AddTriangle(m, up, p1 + up, p0 + up, {0.5f, 0.5f}, {0.5f + p1.x, 0.5f + p1.z}, {0.5f + p0.x, 0.5f + p0.z});
        AddTriangle(m, -up, p0 - up, p1 - up, {0.5f, 0.5f}, {0.5f + p0.x, 0.5f + p0.z}, {0.5f + p1.x, 0.5f + p1.z});
    }
    return m;
}

MeshData MeshBuilder::Capsule(int seg, int capRings) {
    MeshData m;
    // Profile from the top pole to the bottom pole: (radius, height) pairs.
    std::vector<glm::vec2> profile;
    // With capRings = 3 the profile gets 4 + 4 points: (0, 0.5) down to (0.5, 0.25), then (0.5,
    // -0.25) down to (0, -0.5). The band joining the two halves is the straight side.
    for (int j = 0; j <= capRings; ++j) {
        float t = 0.5f * kPi * float(j) / capRings;
        profile.push_back({0.5f * std::sin(t), 0.25f + 0.25f * std::cos(t)});
    }
    for (int j = 0; j <= capRings; ++j) {
        float t = 0.5f * kPi * float(j) / capRings;
        // The last radius is forced to 0 because the float cosine of a quarter turn is not exactly
        // zero.
        profile.push_back({j == capRings ? 0.0f : 0.5f * std::cos(t), -0.25f - 0.25f * std::sin(t)});
    }
    for (size_t j = 0; j + 1 < profile.size(); ++j)
        for (int i = 0; i < seg; ++i) {
            float a0 = 2 * kPi * float(i) / seg, a1 = 2 * kPi * float(i + 1) / seg;
            auto p = [&](size_t k, float a) { return glm::vec3(std::cos(a) * profile[k].x, profile[k].y, std::sin(a) * profile[k].x); };
            glm::vec3 a = p(j, a0), b = p(j, a1), c = p(j + 1, a1), d = p(j + 1, a0);
            glm::vec2 ua{float(i) / seg, profile[j].y + 0.5f}, ub{float(i + 1) / seg, ua.y};
            glm::vec2 uc{ub.x, profile[j + 1].y + 0.5f}, ud{ua.x, uc.y};
            AddTriangle(m, a, b, c, ua, ub, uc);
            AddTriangle(m, a, c, d, ua, uc, ud);
        }
    return m;
}

MeshData MeshBuilder::Plane() {
    MeshData m;
    glm::vec3 a{-0.5f, 0, -0.5f}, b{0.5f, 0, -0.5f}, c{0.5f, 0, 0.5f}, d{-0.5f, 0, 0.5f};
    // The order a, c, b makes the normal +Y; a, b, c would face down.
    AddTriangle(m, a, c, b, {0, 0}, {1, 1}, {1, 0});
    AddTriangle(m, a, d, c, {0, 0}, {0, 1}, {1, 1});
    return m;
}

MeshData MeshBuilder::Flat(int sides) {
    MeshData m;
    sides = std::max(3, sides);
    // r reaches the corners, so that the middle of each side is 0.5 from the centre. For four
    // sides r = 0.5 / cos(45°) = 0.707, which puts the corners at (±0.5, ±0.5).
    float r = 0.5f / std::cos(kPi / float(sides));
    std::vector<glm::vec3> corner;
    // The corners go round clockwise seen from +Z, so counter-clockwise seen from the camera's side; the
    // bottom edge lies flat.
    for (int i = 0; i < sides; ++i) {
        float a = kPi / float(sides) - 2.0f * kPi * float(i) / float(sides);
        corner.push_back({r * std::cos(a), r * std::sin(a), 0.0f});
    }
    auto uv = [](glm::vec3 p) { return glm::vec2(p.x + 0.5f, p.y + 0.5f); };
    // A fan from corner 0 gives sides - 2 triangles; a square is (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < sides; ++i) AddTriangle(m, corner[0], corner[size_t(i)], corner[size_t(i + 1)], uv(corner[0]), uv(corner[size_t(i)]), uv(corner[size_t(i + 1)]));
    return m;
}

MeshData MeshBuilder::FromModel(const platform::ModelFile& model) {
    MeshData m;
    size_t corners = 0;
    for (const platform::ModelPart& part : model.parts)
        if (part.skin < 0) corners += part.vertices.size();
    // Checked before anything is copied, so the 16-bit casts below cannot wrap.
    if (corners > std::numeric_limits<uint16_t>::max()) return m;
    for (const platform::ModelPart& part : model.parts) {
        if (part.skin >= 0) continue;
        // The file's corners already carry their material's colour; the material's name says how it is shaded.
        float how = MeshVertex::kFixed;
        if (part.material >= 0 && size_t(part.material) < model.materials.size()) {
            const std::string& name = model.materials[size_t(part.material)].name;
            if (name == "Paint") how = 0.0f;
            else if (name.rfind("Glow", 0) == 0) how = MeshVertex::kGlowing;
        }
        auto base = uint16_t(m.vertices.size());
        for (const platform::ModelVertex& v : part.vertices) m.vertices.push_back({v.position, v.normal, v.uv, {glm::vec3(v.color) / 255.0f, how}});
        const auto& ix = part.indices;
        for (size_t t = 0; t + 2 < ix.size(); t += 3) {
            // Indices count within their own part. A triangle pointing past that part's vertices
            // is skipped whole, since after adding base it could hit another part's corners.
            if (ix[t] >= part.vertices.size() || ix[t + 1] >= part.vertices.size() || ix[t + 2] >= part.vertices.size()) continue;
            for (size_t k = t; k < t + 3; ++k) m.indices.push_back(uint16_t(base + ix[k]));
        }
    }
    return m;
}

}  // namespace frontend
