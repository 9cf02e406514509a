#include "platform/look/Look.hpp"

namespace platform {

template <>
struct FieldCodec<ModelRef> {
    static void Load(ModelRef& v, const nlohmann::json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_string()) WrongType(p, "a model name", j);
        v.name = j.get<std::string>();
        v.file = v.name.empty() ? nullptr : ctx.ResolveModel(v.name, p);
    }
    static nlohmann::json Dump(const ModelRef& v) { return v.name; }
};

void Model::Describe(Describer<Model>& d) {
    d.Field("model", &Model::model).Field("clip", &Model::clip).Field("shape", &Model::shape).Field("size", &Model::size).Field("offset", &Model::offset)
        .Field("color", &Model::color).Field("texture", &Model::texture)
        .Field("effect", &Model::effect).Field("poses", &Model::poses);
}
void Model::ClipPose::Describe(Describer<ClipPose>& d) { d.Field("clip", &ClipPose::clip).Field("pose", &ClipPose::pose); }
Model::Pose Model::PoseFor(const std::string& clip) const {
    for (const ClipPose& p : poses)
        if (p.clip == clip) return p.pose;
    return Pose::None;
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
