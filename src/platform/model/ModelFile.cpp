/*
 * Turns the bytes of a binary glTF file into nodes, skins, parts, clips, images and bounds, or
 * into an error text saying why not. Read loads the bytes and hands them to Parse, which checks
 * the container, lets tinygltf take it apart and has a Builder copy the result, pulling numbers
 * through a Reader that checks their bounds. The copy is mirrored in x, so positions, normals,
 * rotations, bind matrices, key values and winding must all follow that one convention. To
 * animate, a caller starts from RestPose, changes it with Sample and BlendPose, and turns it into
 * matrices with Globals and then Palette.
 */
#include "platform/model/ModelFile.hpp"

#include <map>
#include <tuple>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sys/stat.h>

#include "platform/data/JsonNesting.hpp"
#include "platform/web/ImageDecoder.hpp"

// The images go through the game's own checked decoder; the files name no other files.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

namespace platform {

namespace {

// Thrown from any depth of the checks and caught in Parse, which hands its text to the caller word
// for word; other exceptions get a general sentence around theirs.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Copies with memcpy because the offset need not be aligned. The caller must already know that
// four bytes exist at it.
uint32_t Le32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // glTF is little-endian, as every machine the game runs on
}

// The container and its JSON are checked before tinygltf sees them: it trusts chunk lengths, and it turns
// "extras" into values recursively, so a deeply nested one would run it out of stack.
void CheckContainer(const std::string& b) {
    // Twenty bytes are the 12-byte file header and the 8-byte header of the first chunk; the reads
    // at 4, 8, 12 and 16 below rely on them being there.
    if (b.size() < 20 || b.compare(0, 4, "glTF") != 0) throw Refused("not a binary glTF file");
    if (Le32(b, 4) != 2) throw Refused("glTF version " + std::to_string(Le32(b, 4)) + " (the game reads version 2)");
    if (Le32(b, 8) != b.size()) throw Refused("the header's length does not match the file's");
    uint32_t jsonLength = Le32(b, 12);
    // Comparing with what is left, instead of adding to the length, cannot overflow: a file of 100
    // bytes allows at most 80 of JSON.
    if (Le32(b, 16) != 0x4E4F534Au || jsonLength > b.size() - 20) throw Refused("the JSON chunk is missing or cut off");
    size_t binAt = 20 + size_t(jsonLength);
    // A file may end right after its JSON. Otherwise, with 100 bytes and 60 of JSON, the next
    // chunk starts at 80, its header takes 8 and it may hold at most 12.
    if (binAt < b.size()) {
        if (b.size() - binAt < 8) throw Refused("a chunk header is cut off");
        uint32_t binLength = Le32(b, binAt);
        if (binLength > b.size() - binAt - 8) throw Refused("the binary chunk is cut off");
    }
    std::string_view json(b.data() + 20, binAt - 20);
    // The view points into the file's bytes without copying them and covers the JSON chunk alone,
    // so binary data cannot count as nesting.
    if (FirstTooDeep(json, ModelFile::kMaxJsonDepth) != std::string_view::npos)
        throw Refused("its JSON is nested deeper than " + std::to_string(ModelFile::kMaxJsonDepth) + " levels");
}

// tinygltf calls this for an embedded image while it loads. Returning false makes the whole load
// fail, and the text added to err is what Parse then reports.
bool DecodeGltfImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                     const unsigned char* bytes, int size, void*) {
    Texture t;
    std::string why;
    // The size is tested before the cast, since a negative one would become an enormous size_t.
    if (size <= 0 || !DecodeImage(std::string(reinterpret_cast<const char*>(bytes), size_t(size)), 1024, 1024, t, why)) {
        if (err) *err += "image " + std::to_string(index) + ": " + (size <= 0 ? std::string("empty") : why) + "\n";
        return false;
    }
    image->width = t.width;
    image->height = t.height;
    // Four 8-bit components describe the decoded pixels to tinygltf; Materials later copies only
    // the width, the height and the bytes.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(t.pixels);
    return true;
}

// Gives 0 for a shape that is not read, such as a 2x2 matrix. No caller of Floats allows 0
// components, so such an accessor is refused there.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

// Bytes per component, or 0 for a type Floats has no case for. A type added here needs a case in
// the switch of Floats too, or its values would come out as 0.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Holds only a reference, so the tinygltf model must outlive it; Floats hands back a fresh copy of
// the numbers.
class Reader {
public:
    explicit Reader(const tinygltf::Model& m) : m_(m) {}

    // The accessor's elements as floats (normalised integers scaled to 0..1 or -1..1, plain integers as
    // they are), `allowed` components each; every byte is checked to lie inside its buffer.
    std::vector<float> Floats(int accessor, std::initializer_list<int> allowed, int& components, const std::string& what) {
        if (accessor < 0 || size_t(accessor) >= m_.accessors.size()) throw Refused(what + ": no accessor " + std::to_string(accessor));
        const tinygltf::Accessor& a = m_.accessors[size_t(accessor)];
        components = ComponentCount(a.type);
        if (std::find(allowed.begin(), allowed.end(), components) == allowed.end())
            throw Refused(what + ": accessor " + std::to_string(accessor) + " has the wrong number of components");
        // A sparse accessor keeps replacement values in separate views; reading its base alone
        // would give wrong numbers without any sign of it.
        if (a.sparse.isSparse) throw Refused(what + ": sparse accessors are not read");
        const int size = ComponentSize(a.componentType);
        if (size == 0) throw Refused(what + ": accessor " + std::to_string(accessor) + " has an unknown component type");
        // Refusing zero keeps count - 1 below from wrapping round, and lets callers take the first
        // or last value without asking. The upper limit also bounds the memory set aside for the
        // result.
        if (a.count == 0 || a.count > ModelFile::kMaxVertices * 3) throw Refused(what + ": accessor " + std::to_string(accessor) + " holds no or too many elements");
        if (a.bufferView < 0 || size_t(a.bufferView) >= m_.bufferViews.size()) throw Refused(what + ": accessor " + std::to_string(accessor) + " has no buffer view");
        const tinygltf::BufferView& v = m_.bufferViews[size_t(a.bufferView)];
        if (v.buffer < 0 || size_t(v.buffer) >= m_.buffers.size()) throw Refused(what + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
        const std::vector<unsigned char>& data = m_.buffers[size_t(v.buffer)].data;
        const size_t element = size_t(size) * size_t(components);
        // A stride of 0 means tightly packed. The last element needs only its own size, not a full
        // stride: 10 elements of 12 bytes at stride 24 end at 9 * 24 + 12 = 228, which the view
        // must hold.
        const size_t stride = v.byteStride ? v.byteStride : element;
        // Counts and strides are small (checked above and by glTF's 252-byte stride limit), so these sums fit.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset || stride < element || stride > 256 ||
            a.byteOffset > v.byteLength || a.byteOffset + (a.count - 1) * stride + element > v.byteLength)
            throw Refused(what + ": accessor " + std::to_string(accessor) + " reaches outside its buffer");
        const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
        std::vector<float> out(a.count * size_t(components));
        for (size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < components; ++c) {
                // Steps by stride between elements and by component size within one. The address
                // may be unaligned, hence the memcpy for the wider types.
                const unsigned char* p = base + i * stride + size_t(c) * size_t(size);
                float f = 0.0f;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? float(*p) / 255.0f : float(*p); break;
                    // The signed range has one more value below zero than above: -128 / 127 is
                    // about -1.008, so it is held at -1. The 16-bit case does the same.
                    case TINYGLTF_COMPONENT_TYPE_BYTE: f = a.normalized ? std::max(float(int8_t(*p)) / 127.0f, -1.0f) : float(int8_t(*p)); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, p, 2);
                        f = a.normalized ? float(s) / 65535.0f : float(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        int16_t s;
                        std::memcpy(&s, p, 2);
                        f = a.normalized ? std::max(float(s) / 32767.0f, -1.0f) : float(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t u;
                        std::memcpy(&u, p, 4);
                        f = float(u);
                        // A float holds every whole number up to 2^24 = 16777216 exactly. Past
                        // that, neighbouring indices would round to the same value and Primitive
                        // would join the wrong corners.
                        if (u > (1u << 24)) throw Refused(what + ": accessor " + std::to_string(accessor) + " holds an index past any mesh");
                        break;
                    }
                }
                // Only float components can fail here. Later range checks, clamps and conversions
                // to integers count on getting real numbers.
                if (!std::isfinite(f)) throw Refused(what + ": accessor " + std::to_string(accessor) + " holds a number that is not finite");
                out[i * size_t(components) + size_t(c)] = f;
            }
        return out;
    }

    // For callers that accept a single component count, which they then know without being told.
    std::vector<float> Floats(int accessor, int components, const std::string& what) {
        int got = 0;
        return Floats(accessor, {components}, got, what);
    }

private:
    const tinygltf::Model& m_;
};

template <int N>
bool Finite(const glm::vec<N, float>& v) {
    for (int i = 0; i < N; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Turns (1, 2, 3) into (-1, 2, 3), and doing it twice gives the original back. Used for points,
// directions and translations; scales stay out of it, because a mirror does not change sizes.
glm::vec3 MirrorX(glm::vec3 v) { return {-v.x, v.y, v.z}; }
// A rotation seen in the mirror turns the other way about the mirrored axis.
glm::quat MirrorX(glm::quat q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
// Mirrors a point back, applies the matrix, and mirrors the result. As s is its own inverse, the
// mirror of a product equals the product of the mirrors, which keeps bind matrices in step with
// mirrored nodes. A shift of 5 along x becomes -5.
glm::mat4 MirrorX(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    return s * m * s;
}

// Scales first, then rotates, then moves, which is the order glTF gives a node's parts. Globals
// multiplies the result onto the parent's matrix.
glm::mat4 Compose(const NodePose& p) {
    return glm::translate(glm::mat4(1.0f), p.translation) * glm::mat4_cast(p.rotation) * glm::scale(glm::mat4(1.0f), p.scale);
}

// Copies one loaded model into one ModelFile. It keeps references to both, so they must live until
// Build returns, and a refusal can leave the output half filled, which Parse then drops.
class Builder {
public:
    Builder(const tinygltf::Model& m, ModelFile& out) : m_(m), out_(out), read_(m) {}

    // The order matters. Nodes fills remap_ and rest_, which the later steps index with; Parts
    // checks its numbers against the materials and skins already stored; FarVersions comes last
    // because it appends to the finished list of parts.
    void Build() {
        if (m_.nodes.size() > size_t(ModelFile::kMaxNodes)) throw Refused("more than " + std::to_string(ModelFile::kMaxNodes) + " nodes");
        Materials();
        Nodes();
        Skins();
        Parts();
        Clips();
        if (out_.parts.empty()) throw Refused("no mesh to draw");
        Bounds();
        FarVersions();
    }

private:
    void Materials() {
        // Images keep their order from the file, so a texture's source number works unchanged as
        // an index into out_.images.
        for (const tinygltf::Image& im : m_.images) {
            Texture t;
            t.width = im.width;
            t.height = im.height;
            t.pixels = im.image;
            if (!t.Filled()) throw Refused("image \"" + im.name + "\" holds no pixels");
            out_.images.push_back(std::move(t));
        }
        for (size_t i = 0; i < m_.materials.size(); ++i) {
            const tinygltf::Material& mat = m_.materials[i];
            ModelMaterial mm;
            mm.name = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4) mm.baseColor = glm::vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
            // Checked after the conversion from double, since a number that is finite as a double
            // may not be as a float.
            if (!Finite(mm.baseColor)) throw Refused("material \"" + mat.name + "\" has a colour that is not finite");
            // Primitive multiplies this into colours of 0..255, and a factor within 0..1 keeps the
            // product inside a byte.
            mm.baseColor = glm::clamp(mm.baseColor, 0.0f, 1.0f);
            int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
            // A negative index means the material has no texture, and the image keeps its default.
            // Otherwise the way leads through two tables, from material to texture and from
            // texture to image, and both steps are checked.
            if (tex >= 0) {
                if (size_t(tex) >= m_.textures.size()) throw Refused("material \"" + mat.name + "\" names no texture");
                int source = m_.textures[size_t(tex)].source;
                if (source < 0 || size_t(source) >= out_.images.size()) throw Refused("material \"" + mat.name + "\"'s texture has no image");
                mm.image = source;
            }
            out_.materials.push_back(std::move(mm));
        }
    }

    // Parents before children, every node reached once from the scene's roots.
    void Nodes() {
        const size_t n = m_.nodes.size();
        // The file lists children only, so this first pass turns the lists round to give each node
        // its parent, with -1 left for a root.
        std::vector<int> parent(n, -1);
        for (size_t i = 0; i < n; ++i)
            for (int c : m_.nodes[i].children) {
                if (c < 0 || size_t(c) >= n) throw Refused("node " + std::to_string(i) + " has a child that does not exist");
                // Also catches a node listed twice by the same parent, or listed as its own child.
                // What remains is trees, and possibly closed loops, which the count at the end
                // finds.
                if (parent[size_t(c)] != -1 || size_t(c) == i) throw Refused("node " + std::to_string(c) + " has more than one parent");
                parent[size_t(c)] = int(i);
            }
        remap_.assign(n, -1);
        std::vector<int> stack;
        // The stack gives back the last root first, while children are pushed in reverse so that
        // the first comes out first. With root 0 holding 1 and 2, and another root 3, the output
        // order is 3, 0, 1, 2 and remap_ becomes 1, 2, 3, 0.
        for (size_t i = 0; i < n; ++i)
            if (parent[i] == -1) stack.push_back(int(i));
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            const tinygltf::Node& src = m_.nodes[size_t(i)];
            ModelNode node;
            node.name = src.name;
            // A child is pushed only once its parent has been stored, so the parent's entry in
            // remap_ is already set.
            node.parent = parent[size_t(i)] == -1 ? -1 : remap_[size_t(parent[size_t(i)])];
            NodePose p;
            if (src.matrix.size() == 16) {
                glm::mat4 m;
                // Both glTF and glm store matrices column by column, so the numbers copy straight
                // across.
                for (int k = 0; k < 16; ++k) glm::value_ptr(m)[k] = float(src.matrix[size_t(k)]);
                if (!Finite(m[0]) || !Finite(m[1]) || !Finite(m[2]) || !Finite(m[3]))
                    throw Refused("node \"" + src.name + "\" has a matrix that is not finite");
                p.translation = glm::vec3(m[3]);
                // The length of each of the first three columns is the scale along that axis;
                // dividing it out leaves the rotation. A length near zero has to be refused before
                // that division.
                p.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
                if (glm::any(glm::lessThan(p.scale, glm::vec3(1e-8f)))) throw Refused("node \"" + src.name + "\" has a flat matrix");
                p.rotation = glm::normalize(glm::quat_cast(glm::mat3(glm::vec3(m[0]) / p.scale.x, glm::vec3(m[1]) / p.scale.y, glm::vec3(m[2]) / p.scale.z)));
            } else {
                if (src.translation.size() == 3) p.translation = {float(src.translation[0]), float(src.translation[1]), float(src.translation[2])};
                // glTF writes x, y, z, w, while this constructor takes w first.
                if (src.rotation.size() == 4) p.rotation = glm::quat(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]));
                if (src.scale.size() == 3) p.scale = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
            }
            // A rotation of almost no length is refused as well, because normalising it below
            // would divide by about zero.
            if (!Finite(p.translation) || !Finite(p.scale) || !Finite(glm::vec4(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w)) ||
                glm::length(p.rotation) < 1e-6f)
                throw Refused("node \"" + src.name + "\" has a placement that is not finite");
            node.translation = MirrorX(p.translation);
            node.rotation = MirrorX(glm::normalize(p.rotation));
            node.scale = p.scale;
            remap_[size_t(i)] = int(out_.nodes.size());
            out_.nodes.push_back(std::move(node));
            for (auto it = src.children.rbegin(); it != src.children.rend(); ++it) stack.push_back(*it);
        }
        // Every node in a loop has a parent, so none of them is a root and none is reached. Three
        // nodes where 1 and 2 hold each other store only one, and 1 is not 3.
        if (out_.nodes.size() != n) throw Refused("its nodes form a loop");
        // Kept in the new node order, so Parts must go through remap_ to look a node up.
        rest_ = out_.Globals(out_.RestPose());
    }

    void Skins() {
        for (size_t s = 0; s < m_.skins.size(); ++s) {
            const tinygltf::Skin& src = m_.skins[s];
            std::string what = "skin \"" + src.name + "\"";
            // Primitive stores a joint number in one byte, and Gathered packs it into eight bits,
            // so kMaxJoints must not exceed 256.
            if (src.joints.empty() || src.joints.size() > size_t(ModelFile::kMaxJoints))
                throw Refused(what + " has no or more than " + std::to_string(ModelFile::kMaxJoints) + " joints");
            ModelSkin skin;
            // The order of the joints must stay as it is: the vertices name joints by their place
            // in this list, not by node number.
            for (int j : src.joints) {
                if (j < 0 || size_t(j) >= remap_.size()) throw Refused(what + " names a joint that does not exist");
                skin.joints.push_back(remap_[size_t(j)]);
            }
            if (src.inverseBindMatrices >= 0) {
                std::vector<float> f = read_.Floats(src.inverseBindMatrices, 16, what);
                if (f.size() != src.joints.size() * 16) throw Refused(what + " has a bind matrix per joint wrong");
                // The matrices were written for the unmirrored model; without the mirror here they
                // would not undo the placement of the mirrored joints.
                for (size_t j = 0; j < src.joints.size(); ++j) skin.inverseBind.push_back(MirrorX(glm::make_mat4(&f[j * 16])));
            } else {
                // glTF defines missing bind matrices as identity, meaning the vertices are already
                // in their joints' own spaces.
                skin.inverseBind.assign(src.joints.size(), glm::mat4(1.0f));
            }
            out_.skins.push_back(std::move(skin));
        }
    }

    void Parts() {
        size_t vertices = 0;
        // Goes by node and not by mesh: a mesh that two nodes use is copied for each, and one that
        // no node uses is left out. The vertex limit therefore counts the copies too.
        for (size_t i = 0; i < m_.nodes.size(); ++i) {
            const tinygltf::Node& node = m_.nodes[i];
            if (node.mesh < 0) continue;
            if (size_t(node.mesh) >= m_.meshes.size()) throw Refused("node \"" + node.name + "\" names a mesh that does not exist");
            if (node.skin >= 0 && size_t(node.skin) >= out_.skins.size()) throw Refused("node \"" + node.name + "\" names a skin that does not exist");
            const tinygltf::Mesh& mesh = m_.meshes[size_t(node.mesh)];
            for (size_t k = 0; k < mesh.primitives.size(); ++k) {
                ModelPart part = Primitive(mesh.primitives[k], node.skin, "mesh \"" + mesh.name + "\" part " + std::to_string(k));
                vertices += part.vertices.size();
                if (vertices > ModelFile::kMaxVertices) throw Refused("more than " + std::to_string(ModelFile::kMaxVertices) + " vertices");
                // A skinned mesh ignores its node's placement; anything else is put where its node stands.
                if (node.skin < 0) {
                    // The rest placement is written into the vertices themselves, so a clip that
                    // moves this node later does not change them.
                    const glm::mat4& m = rest_[size_t(remap_[i])];
                    // Normals need the inverse transpose to stay upright on the surface under
                    // uneven scale. With x doubled, a normal along (1, 1, 0) turns to (0.5, 1, 0)
                    // before it is normalised, not to (2, 1, 0).
                    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
                    for (ModelVertex& v : part.vertices) {
                        v.position = glm::vec3(m * glm::vec4(v.position, 1));
                        glm::vec3 nn = n * v.normal;
                        v.normal = glm::length(nn) > 1e-12f ? glm::normalize(nn) : glm::vec3(0, 1, 0);
                    }
                    // A node scaled by a negative amount on one or three axes turns its triangles
                    // inside out. Swapping two corners, (0, 1, 2) to (0, 2, 1), turns them back.
                    if (glm::determinant(glm::mat3(m)) < 0)
                        for (size_t t = 0; t + 2 < part.indices.size(); t += 3) std::swap(part.indices[t + 1], part.indices[t + 2]);
                }
                out_.parts.push_back(std::move(part));
            }
        }
    }

    // Builds one part in the mesh's own space, already mirrored; Parts does the placing. A skin
    // number of 0 or more must already be checked against out_.skins, since it is used as an index
    // here.
    ModelPart Primitive(const tinygltf::Primitive& p, int skin, const std::string& what) {
        // tinygltf uses -1 for a mode that was not set, and glTF's default mode is triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) throw Refused(what + " is not made of triangles");
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        if (attr("POSITION") < 0) throw Refused(what + " has no positions");
        std::vector<float> pos = read_.Floats(attr("POSITION"), 3, what + " positions");
        const size_t n = pos.size() / 3;
        // Needed besides the check in Floats, which lets through three times as many elements so
        // that index lists fit.
        if (n > ModelFile::kMaxVertices) throw Refused(what + " has too many vertices");
        ModelPart part;
        part.skin = skin;
        if (p.material >= 0) {
            if (size_t(p.material) >= out_.materials.size()) throw Refused(what + " names a material that does not exist");
            part.material = p.material;
        }
        part.vertices.resize(n);
        for (size_t i = 0; i < n; ++i) part.vertices[i].position = MirrorX(glm::vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));
        // The loops below read every attribute up to n, so a shorter list would be read past its
        // end.
        auto sameCount = [&](const std::vector<float>& f, int comps, const char* name) {
            if (f.size() != n * size_t(comps)) throw Refused(what + " has a " + name + " count unlike its positions'");
        };
        if (attr("NORMAL") >= 0) {
            std::vector<float> f = read_.Floats(attr("NORMAL"), 3, what + " normals");
            sameCount(f, 3, "normal");
            for (size_t i = 0; i < n; ++i) {
                glm::vec3 v = MirrorX(glm::vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
                // A normal too short to have a direction is replaced by straight up instead of
                // being divided by nearly zero.
                part.vertices[i].normal = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(0, 1, 0);
            }
        }
        if (attr("TEXCOORD_0") >= 0) {
            std::vector<float> f = read_.Floats(attr("TEXCOORD_0"), 2, what + " texture coordinates");
            sameCount(f, 2, "texture coordinate");
            for (size_t i = 0; i < n; ++i) part.vertices[i].uv = {f[i * 2], f[i * 2 + 1]};
        }
        if (attr("COLOR_0") >= 0) {
            int comps = 0;
            std::vector<float> f = read_.Floats(attr("COLOR_0"), {3, 4}, comps, what + " colours");
            sameCount(f, comps, "colour");
            // Float colours may lie outside 0..1 and are clamped before they become bytes: 0.5
            // gives 127.5, which rounds to 128. With three components the alpha keeps its default.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < comps; ++c)
                    part.vertices[i].color[c] = uint8_t(std::lround(std::clamp(f[i * size_t(comps) + size_t(c)], 0.0f, 1.0f) * 255.0f));
        }
        // The material's colour goes into every vertex's, so that a part draws with one colour a corner; a
        // vertex's alpha (what the scene's colour tints) stays its own.
        if (part.material >= 0) {
            // Must run after the vertex colours are read, because it multiplies what is stored
            // there: a channel of 200 under a factor of 0.5 becomes 100.
            const glm::vec4 base = out_.materials[size_t(part.material)].baseColor;
            for (ModelVertex& v : part.vertices)
                for (int c = 0; c < 3; ++c) v.color[c] = uint8_t(std::lround(float(v.color[c]) * base[c]));
        }
        if (skin >= 0) {
            if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) throw Refused(what + " is skinned but has no joints or weights");
            std::vector<float> j = read_.Floats(attr("JOINTS_0"), 4, what + " joints");
            std::vector<float> w = read_.Floats(attr("WEIGHTS_0"), 4, what + " weights");
            sameCount(j, 4, "joint");
            sameCount(w, 4, "weight");
            const size_t joints = out_.skins[size_t(skin)].joints.size();
            for (size_t i = 0; i < n; ++i) {
                ModelVertex& v = part.vertices[i];
                // Weights are divided by their sum, so a vertex moves by a true average of its
                // joints: four weights of 0.5 sum to 2 and become 0.25 each.
                float sum = 0.0f;
                for (int c = 0; c < 4; ++c) {
                    float ji = j[i * 4 + size_t(c)], wi = std::max(0.0f, w[i * 4 + size_t(c)]);
                    // Checked for all four slots, even those of zero weight, as whoever skins the
                    // vertex may look up every one. A fraction is refused too, which is what
                    // normalised joint numbers would give.
                    if (ji < 0 || ji >= float(joints) || ji != std::floor(ji)) throw Refused(what + " names a joint its skin does not have");
                    v.joints[c] = uint8_t(ji);
                    v.weights[c] = wi;
                    sum += wi;
                }
                // Weights that sum to nothing follow the first joint.
                v.weights = sum > 1e-6f ? v.weights / sum : glm::vec4(1, 0, 0, 0);
            }
        }
        if (p.indices >= 0) {
            std::vector<float> f = read_.Floats(p.indices, 1, what + " indices");
            part.indices.reserve(f.size());
            for (float x : f) {
                // The limit is this part's own vertex count, so every index stored can be used on
                // part.vertices without another check.
                if (x < 0 || x >= float(n)) throw Refused(what + " has an index past its vertices");
                part.indices.push_back(uint32_t(x));
            }
        } else {
            // Without an index list the vertices are taken in order, three to a triangle.
            for (size_t i = 0; i < n; ++i) part.indices.push_back(uint32_t(i));
        }
        // Must stand before the swap below, which reads two places past t and relies on whole
        // triangles.
        if (part.indices.size() % 3 != 0 || part.indices.empty()) throw Refused(what + " has a broken last triangle");
        // The mirror turns the winding; put it back.
        for (size_t t = 0; t < part.indices.size(); t += 3) std::swap(part.indices[t + 1], part.indices[t + 2]);
        return part;
    }

    void Clips() {
        // Each channel becomes a list of key times and an equally long list of values, with its
        // node given in the new order. A clip whose channels are all skipped is still stored, so
        // clips keep their order from the file.
        for (const tinygltf::Animation& a : m_.animations) {
            ModelClip clip;
            clip.name = a.name;
            std::string what = "clip \"" + a.name + "\"";
            for (const tinygltf::AnimationChannel& c : a.channels) {
                ModelChannel ch;
                if (c.target_path == "translation") ch.path = ModelChannel::Path::Translation;
                else if (c.target_path == "rotation") ch.path = ModelChannel::Path::Rotation;
                else if (c.target_path == "scale") ch.path = ModelChannel::Path::Scale;
                else continue;  // morph weights: the game's models have none
                if (c.target_node < 0 || size_t(c.target_node) >= remap_.size()) throw Refused(what + " moves a node that does not exist");
                ch.node = remap_[size_t(c.target_node)];
                if (c.sampler < 0 || size_t(c.sampler) >= a.samplers.size()) throw Refused(what + " names a sampler that does not exist");
                const tinygltf::AnimationSampler& s = a.samplers[size_t(c.sampler)];
                // Anything that is not STEP is played in a straight blend between keys, cubic
                // splines included.
                ch.step = s.interpolation == "STEP";
                bool cubic = s.interpolation == "CUBICSPLINE";
                ch.times = read_.Floats(s.input, 1, what + " times");
                // Sample searches the times by halving, which needs them in order. Two equal times
                // are allowed.
                for (size_t i = 0; i < ch.times.size(); ++i)
                    if (ch.times[i] < 0 || (i > 0 && ch.times[i] < ch.times[i - 1])) throw Refused(what + " has times that go back");
                const int comps = ch.path == ModelChannel::Path::Rotation ? 4 : 3;
                std::vector<float> v = read_.Floats(s.output, comps, what + " values");
                const size_t per = cubic ? 3 : 1;  // a cubic spline's keys carry tangents either side: keep the values
                if (v.size() != ch.times.size() * size_t(comps) * per) throw Refused(what + " has a value count unlike its times'");
                for (size_t i = 0; i < ch.times.size(); ++i) {
                    // A cubic key is stored as tangent, value, tangent, so the value is the middle
                    // one. For key 2 of a translation that is (2 * 3 + 1) * 3 = 21; for a plain
                    // channel it is 2 * 3 = 6.
                    const float* x = &v[(i * per + (cubic ? 1 : 0)) * size_t(comps)];
                    glm::vec4 value;
                    if (ch.path == ModelChannel::Path::Rotation) {
                        glm::quat q = MirrorX(glm::quat(x[3], x[0], x[1], x[2]));
                        if (glm::length(q) < 1e-6f) throw Refused(what + " has a rotation of no length");
                        q = glm::normalize(q);
                        value = {q.x, q.y, q.z, q.w};
                    } else {
                        glm::vec3 t{x[0], x[1], x[2]};
                        // Only a translation is mirrored, as with the nodes in Nodes; the fourth
                        // number is unused for both.
                        value = glm::vec4(ch.path == ModelChannel::Path::Translation ? MirrorX(t) : t, 0.0f);
                    }
                    ch.values.push_back(value);
                }
                // The times are sorted and never empty, so the last one is where the channel ends;
                // the longest channel sets the clip's length.
                clip.duration = std::max(clip.duration, ch.times.back());
                clip.channels.push_back(std::move(ch));
            }
            out_.clips.push_back(std::move(clip));
        }
    }

    // Starts from the first corner and not from zero, which would stretch the box to the origin
    // for a model standing away from it. Skinned parts count as they are stored, before any pose.
    void Bounds() {
        bool first = true;
        for (const ModelPart& p : out_.parts)
            for (const ModelVertex& v : p.vertices) {
                out_.boundsMin = first ? v.position : glm::min(out_.boundsMin, v.position);
                out_.boundsMax = first ? v.position : glm::max(out_.boundsMax, v.position);
                first = false;
            }
    }

    // A character down the street spans a few dozen pixels, and the software renderer shades every corner
    // of it on the thread that draws: each skinned part gets a version with its corners gathered into cells
    // of kFarCell, each cell's first corner standing for the rest (its weights, colour and picture place
    // with it), the triangles that collapse left out. Only corners that follow the same bone most and
    // look alike are gathered, so that no triangle comes to join an arm to the chest and stretch as the arm
    // swings. Kept only where it saves a fair share.
    void FarVersions() {
        // Taken before the loop, because the loop appends to the same list; otherwise the far
        // versions, which carry a skin as well, would be gathered again.
        const size_t count = out_.parts.size();
        for (size_t i = 0; i < count; ++i) {
            if (out_.parts[i].skin < 0) continue;
            ModelPart far = Gathered(out_.parts[i], ModelFile::kFarCell);
            // Kept only at 70 percent of the indices or fewer: out of 3000, 2100 is kept and 2103
            // is not. A part that collapsed completely is dropped as well.
            if (far.indices.empty() || far.indices.size() * 10 > out_.parts[i].indices.size() * 7) continue;
            // Set before the push, while the size is still the index the new part will get. Parts
            // are reached by index here, since the push may move them in memory.
            out_.parts[i].far = int(out_.parts.size());
            out_.parts.push_back(std::move(far));
        }
    }

    // A damaged file may put a corner far beyond the street or give it no number at all: its cell then
    // stops at the edge of the range instead of overflowing the conversion.
    static int CellIndex(float f) {
        // A clamp lets a NaN through, and converting one to int is undefined. The limit of a
        // thousand million fits in a 32-bit int.
        if (std::isnan(f)) return 0;
        return int(std::clamp(f, -1.0e9f, 1.0e9f));
    }

    // Gives each vertex a key made of its cell and its look, keeps the first vertex met for each
    // key, and then rewrites the triangles through the table from old to new indices. The source
    // part is left as it was.
    static ModelPart Gathered(const ModelPart& p, float cell) {
        ModelPart out;
        out.material = p.material;
        out.skin = p.skin;
        out.farVersion = true;
        std::map<std::tuple<int, int, int, uint32_t>, uint32_t> cells;
        std::vector<uint32_t> to(p.vertices.size());
        for (size_t v = 0; v < p.vertices.size(); ++v) {
            const ModelVertex& x = p.vertices[v];
            // Rounds down and not towards zero, so the cells on both sides of an axis stay apart:
            // -0.3 of a cell falls in cell -1, and 0.3 in cell 0.
            const glm::vec3 c = glm::floor(x.position / cell);
            // The slot with the largest weight; on a tie the earlier one stays.
            int bone = 0;
            for (int k = 1; k < 4; ++k)
                if (x.weights[k] > x.weights[bone]) bone = k;
            // What a corner looks like (its colour, its place in the picture) keeps it apart too: hair
            // stays on the head, a belt on the suit.
            const uint32_t look = uint32_t(x.color.r >> 4) | uint32_t(x.color.g >> 4) << 4 | uint32_t(x.color.b >> 4) << 8 |
                                  uint32_t(x.color.a >> 4) << 12 | uint32_t(std::clamp(x.uv.x, 0.0f, 1.0f) * 15.0f) << 16 |
                                  uint32_t(std::clamp(x.uv.y, 0.0f, 1.0f) * 15.0f) << 20 | uint32_t(x.joints[bone]) << 24;
            // The look fills 32 bits: four colour channels and two texture coordinates at 4 bits
            // each, then 8 for the joint. A red of 200 becomes 12 and a u of 0.5 becomes 7.
            // Coordinates outside 0..1 count as the nearest edge.
            const auto key = std::make_tuple(CellIndex(c.x), CellIndex(c.y), CellIndex(c.z), look);
            // The entry is added only when the key is new, and its number is the place the vertex
            // is about to take; otherwise the number already stored is used.
            auto [it, fresh] = cells.emplace(key, uint32_t(out.vertices.size()));
            if (fresh) out.vertices.push_back(p.vertices[v]);
            to[v] = it->second;
        }
        for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            const uint32_t a = to[p.indices[t]], b = to[p.indices[t + 1]], c = to[p.indices[t + 2]];
            // Two corners in one place leave a triangle without area. The others keep their corner
            // order, and with it their winding.
            if (a == b || b == c || a == c) continue;
            out.indices.insert(out.indices.end(), {a, b, c});
        }
        return out;
    }

    const tinygltf::Model& m_;
    ModelFile& out_;
    Reader read_;
    // From a node's number in the file to its index in out_.nodes. Skins, joints, meshes and clips
    // all name nodes by file number and must pass through here.
    std::vector<int> remap_;
    // Global matrices of the rest pose, indexed like out_.nodes.
    std::vector<glm::mat4> rest_;
};

}  // namespace

// Returns a complete model, or null with error set; on success error is not touched.
std::shared_ptr<ModelFile> ModelFile::Parse(const std::string& bytes, std::string& error) {
    try {
        // Shifting right by 20 turns bytes into MB for the message.
        if (bytes.size() > kMaxBytes) throw Refused("larger than " + std::to_string(kMaxBytes >> 20) + " MB");
        CheckContainer(bytes);
        tinygltf::TinyGLTF loader;
        // Must be set before loading: tinygltf's own image decoder is compiled out by the defines
        // at the top.
        loader.SetImageLoader(&DecodeGltfImage, nullptr);
        tinygltf::Model model;
        std::string err, warn;
        if (!loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()))) {
            while (!err.empty() && err.back() == '\n') err.pop_back();
            throw Refused(err.empty() ? "not a glTF file the game can read" : err);
        }
        auto out = std::make_shared<ModelFile>();
        Builder(model, *out).Build();
        return out;
    } catch (const Refused& e) {
        // Refused is caught ahead of std::exception, its base, which would otherwise take it and
        // wrap its plain text.
        error = e.what();
    } catch (const std::exception& e) {
        // tinygltf's JSON reader throws on some damaged text
        error = std::string("not a glTF file the game can read (") + e.what() + ")";
    }
    return nullptr;
}

// Gives null and a reason on failure, like Parse, which does all checking of the content itself.
std::shared_ptr<ModelFile> ModelFile::Read(const std::filesystem::path& file, std::string& error) {
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) {
        error = "no such file";
        return nullptr;
    }
    // Asked before opening, because opening a named pipe could wait for a writer without end.
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return nullptr;
    }
    if (size_t(st.st_size) > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    // Room for one byte more than the limit: if the file grew after its size was asked, the string
    // comes out too long and Parse refuses it. A shorter file ends the read early, and gcount
    // tells how much really came.
    std::string bytes(kMaxBytes + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return Parse(bytes, error);
}

// The name must match exactly; among clips of the same name the first is found, and -1 means none.
int ModelFile::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return int(i);
    return -1;
}

// Searches like FindClip; the index returned also fits the vectors from RestPose and Globals.
int ModelFile::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return int(i);
    return -1;
}

// The usual start for Sample, which writes only what a clip moves and leaves everything else in
// the pose as it finds it.
std::vector<NodePose> ModelFile::RestPose() const {
    std::vector<NodePose> pose(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) pose[i] = {nodes[i].translation, nodes[i].rotation, nodes[i].scale};
    return pose;
}

// Overwrites the animated parts of the pose and does not blend with them. Time is not wrapped:
// before the first key the first value holds, after the last key the last, so a looping clip needs
// its time brought back by the caller.
void ModelFile::Sample(const ModelClip& clip, float time, std::vector<NodePose>& pose) const {
    for (const ModelChannel& ch : clip.channels) {
        if (size_t(ch.node) >= pose.size()) continue;
        const auto& t = ch.times;
        // Finds the first key later than time. With keys at 0, 1 and 2 and a time of 1.25, hi is
        // 2, lo is 1 and k comes out as 0.25.
        size_t hi = size_t(std::upper_bound(t.begin(), t.end(), time) - t.begin());
        glm::vec4 v;
        if (hi == 0) v = ch.values.front();
        else if (hi >= t.size()) v = ch.values.back();
        else {
            size_t lo = hi - 1;
            float span = t[hi] - t[lo];
            // A k of 0 holds the earlier key, which is what a stepped channel wants, and it also
            // avoids dividing by an empty span.
            float k = ch.step || span <= 0 ? 0.0f : (time - t[lo]) / span;
            if (ch.path == ModelChannel::Path::Rotation) {
                glm::quat a(ch.values[lo].w, ch.values[lo].x, ch.values[lo].y, ch.values[lo].z);
                glm::quat b(ch.values[hi].w, ch.values[hi].x, ch.values[hi].y, ch.values[hi].z);
                // Turns at an even rate along the shorter arc and keeps the length at one, which
                // mixing the four numbers separately would not.
                glm::quat q = glm::slerp(a, b, k);
                v = {q.x, q.y, q.z, q.w};
            } else {
                v = glm::mix(ch.values[lo], ch.values[hi], k);
            }
        }
        NodePose& p = pose[size_t(ch.node)];
        switch (ch.path) {
            case ModelChannel::Path::Translation: p.translation = glm::vec3(v); break;
            case ModelChannel::Path::Rotation: p.rotation = glm::quat(v.w, v.x, v.y, v.z); break;
            case ModelChannel::Path::Scale: p.scale = glm::vec3(v); break;
        }
    }
}

// Frees vertices, indices and pixels, so whatever reads them must be done first. Nodes, skins and
// clips stay, and posing goes on working. It changes the object although it is const, so nobody
// else may be reading those vectors meanwhile.
void ModelFile::LetGoOfUploads() const {
    auto* self = const_cast<ModelFile*>(this);
    for (ModelPart& p : self->parts) {
        // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
        std::vector<ModelVertex>().swap(p.vertices);
        std::vector<uint32_t>().swap(p.indices);
    }
    for (Texture& t : self->images) std::vector<uint8_t>().swap(t.pixels);
    self->letGo_ = true;
}

// One pass is enough because Nodes stores parents before children, so the parent's matrix is ready
// when a child needs it. The pose must be in the order of nodes.
std::vector<glm::mat4> ModelFile::Globals(const std::vector<NodePose>& pose) const {
    std::vector<glm::mat4> g(nodes.size());
    for (size_t i = 0; i < nodes.size() && i < pose.size(); ++i) {
        glm::mat4 local = Compose(pose[i]);
        g[i] = nodes[i].parent < 0 ? local : g[size_t(nodes[i].parent)] * local;
    }
    return g;
}

// Appends to out without clearing it, so several skins can share one array if the caller remembers
// where each began. The inverse bind takes a vertex into its joint's space, and the joint's global
// matrix carries it out to the posed place. The skin number is not checked.
void ModelFile::Palette(int skin, const std::vector<glm::mat4>& globals, std::vector<glm::mat4>& out) const {
    const ModelSkin& s = skins[size_t(skin)];
    for (size_t j = 0; j < s.joints.size(); ++j) out.push_back(globals[size_t(s.joints[j])] * s.inverseBind[j]);
}

// Moves a towards b in place: a weight of 0 leaves a as it was, 1 gives b, and 0.25 goes a quarter
// of the way. If a is the longer one, its extra nodes stay unchanged.
void BlendPose(std::vector<NodePose>& a, const std::vector<NodePose>& b, float weight) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        a[i].translation = glm::mix(a[i].translation, b[i].translation, weight);
        a[i].scale = glm::mix(a[i].scale, b[i].scale, weight);
        a[i].rotation = glm::slerp(a[i].rotation, b[i].rotation, weight);
    }
}

}  // namespace platform
