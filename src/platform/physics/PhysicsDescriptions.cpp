// What scene files may configure on volumes and rigid bodies.
#include "platform/data/Describe.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Volume.hpp"

namespace platform {

// Translates Volume::Shape to and from its lower-case name in JSON. Both directions must use the
// same names, or a dumped shape would not load again.
template <>
struct FieldCodec<Volume::Shape> {
    static void Load(Volume::Shape& v, const nlohmann::json& j, LoadContext&, const std::string& p) {
        if (j == "sphere") v = Volume::Shape::Sphere;
        else if (j == "box") v = Volume::Shape::Box;
        else if (j == "capsule") v = Volume::Shape::Capsule;
        else WrongType(p, "\"sphere\", \"box\" or \"capsule\"", j);
    }
    static nlohmann::json Dump(Volume::Shape v) {
        // Whatever is neither Sphere nor Box is written as "capsule", so a new shape needs its own
        // case here as well as in Load.
        return v == Volume::Shape::Sphere ? "sphere" : v == Volume::Shape::Box ? "box" : "capsule";
    }
};

struct VolumeDescription {
    static void Describe(Describer<Volume>& d) {
        d.Field("shape", &Volume::shape).Field("isTrigger", &Volume::isTrigger).Field("center", &Volume::center)
            .Field("size", &Volume::size).Field("radius", &Volume::radius).Field("height", &Volume::height)
            .Field("layer", &Volume::layer).Field("contactsWith", &Volume::contactsWith)
            .Field("character", &Volume::character);
    }
};
struct RigidBodyDescription {
    static void Describe(Describer<RigidBody>& d) {
        d.Field("velocity", &RigidBody::velocity).Field("useGravity", &RigidBody::useGravity)
            .Field("isKinematic", &RigidBody::isKinematic).Field("drag", &RigidBody::drag);
    }
};

namespace {
// Fills the registry entry `name` with a factory for T and the fields that D lists. Taking D as a
// separate type lets the field list live here, outside the component class itself.
template <class T, class D>
bool RegisterWith(const char* name) {
    TypeInfo& info = Registry::Types()[name];
    info.name = name;
    info.make = [] { return MakeComponent<T>(); };
    Describer<T> d(info);
    D::Describe(d);
    return true;
}
// Registration happens as a side effect of initialising these two constants. The returned bool
// only gives the call something to initialise, and nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool volumeRegistered = RegisterWith<Volume, VolumeDescription>("Volume");
[[maybe_unused]] const bool bodyRegistered = RegisterWith<RigidBody, RigidBodyDescription>("RigidBody");
}  // namespace

}  // namespace platform
