/*
 * Connects the look components to scene data. Each Describe pairs JSON field names with members,
 * and the two codecs convert the field types that need their own reading and writing: shapes by
 * name, and model references through the load context. A specialization must be declared before
 * the first use that would instantiate it, so the codecs stay above Model::Describe.
 */
#include "platform/look/Look.hpp"

namespace platform {

namespace {
struct ShapeName {
    Model::Shape shape;
    const char* name;
};
// Load and Dump share this table, so a new Shape needs a row here: without one, Dump gives null
// and Load refuses the name.
constexpr ShapeName kShapeNames[] = {
    {Model::Shape::Box, "box"},           {Model::Shape::Sphere, "sphere"},     {Model::Shape::Capsule, "capsule"},
    {Model::Shape::Cylinder, "cylinder"}, {Model::Shape::Plane, "plane"},       {Model::Shape::Humanoid, "humanoid"},
    {Model::Shape::Car, "car"},           {Model::Shape::Building, "building"}, {Model::Shape::Particles, "particles"},
};
}  // namespace

template <>
struct FieldCodec<Model::Shape> {
    static void Load(Model::Shape& v, const nlohmann::json& j, LoadContext&, const std::string& p) {
        // The match is exact, so "Box" is not "box". A JSON value that is no string equals none of
        // the names and falls through to the errors below.
        for (const ShapeName& n : kShapeNames)
            if (j == n.name) {
                v = n.shape;
                return;
            }
        std::string known;
        for (const ShapeName& n : kShapeNames) known += std::string(known.empty() ? "" : ", ") + n.name;
        // Tested before get<std::string>(), which would throw the JSON library's own error,
        // without the path `p`, on a non-string.
        if (!j.is_string()) WrongType(p, "a shape name", j);
        throw DataError(p, "unknown shape \"" + j.get<std::string>() + "\" (the shapes are " + known + ")");
    }
    static nlohmann::json Dump(Model::Shape v) {
        for (const ShapeName& n : kShapeNames)
            if (n.shape == v) return n.name;
        return nullptr;
    }
};

template <>
struct FieldCodec<ModelRef> {
    static void Load(ModelRef& v, const nlohmann::json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_string()) WrongType(p, "a model name", j);
        v.name = j.get<std::string>();
        // An empty name means no model: `file` becomes null and nothing is looked up. Dump writes
        // the name alone, so `file` is resolved anew on each load.
        v.file = v.name.empty() ? nullptr : ctx.ResolveModel(v.name, p);
    }
    static nlohmann::json Dump(const ModelRef& v) { return v.name; }
};

void Model::Describe(Describer<Model>& d) {
    d.Field("model", &Model::model).Field("clip", &Model::clip).Field("shape", &Model::shape).Field("size", &Model::size).Field("offset", &Model::offset)
        .Field("color", &Model::color).Field("texture", &Model::texture)
        .Field("effect", &Model::effect);
}
void Camera::Describe(Describer<Camera>& d) {
    d.Field("fieldOfView", &Camera::fieldOfView).Field("motionBlur", &Camera::motionBlur).Field("lookAt", &Camera::lookAt)
        .Field("lookAtOffset", &Camera::lookAtOffset);
}
void MinimapMarker::Describe(Describer<MinimapMarker>& d) {
    d.Field("color", &MinimapMarker::color).Field("hidden", &MinimapMarker::hidden).Field("objective", &MinimapMarker::objective);
}
void Sky::Describe(Describer<Sky>& d) {
    d.Field("skyTop", &Sky::skyTop).Field("skyHorizon", &Sky::skyHorizon).Field("sunColor", &Sky::sunColor)
        .Field("sunDirection", &Sky::sunDirection).Field("ambient", &Sky::ambient);
}

STREAK_COMPONENT(Model);
STREAK_COMPONENT(Camera);
STREAK_COMPONENT(MinimapMarker);
STREAK_COMPONENT(Sky);

}  // namespace platform
