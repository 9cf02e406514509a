#pragma once
#include <cfloat>
#include <climits>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace platform {

// Thrown for a scene file the loader refuses: carries the JSON location and the reason.
struct DataError : std::runtime_error {
    DataError(std::string pointer, std::string reason)
        : std::runtime_error(reason), pointer(std::move(pointer)), reason(std::move(reason)) {}
    std::string pointer;
    std::string reason;
};

class ModelFile;

// Resolves references while a file's fields are read: paths ("/A/B", relative to the file's root: the scene,
// or the prefab's root object for "/" itself) and prefabs ({"prefab": "Name"}).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Object* ResolvePath(const std::string& path, const std::string& pointer) = 0;
    virtual Object* ResolvePrefab(const std::string& name, const std::string& pointer) = 0;
    // A model file of the content folder's models/ (ModelFile), read once and shared.
    virtual std::shared_ptr<const ModelFile> ResolveModel(const std::string& name, const std::string& pointer) {
        throw DataError(pointer, "no model files can be named here");
    }
};

// A bound operation of a component, named in scene data: a button's action, a path's end.
struct Action {
    Ref<Object> target;
    std::string component;
    std::string op;
    nlohmann::json arg;  // null, a string or an integer
    // Calls the operation on the first component of that type on the target; false if it is gone.
    bool Invoke() const;
};

template <class T>
struct FieldCodec;

// While a loaded tree of objects is copied: the copy of each object of the source tree. A reference into the
// source tree is pointed at the copy; one to anything outside it (a prefab, another object) stays as it is.
struct CopyMap {
    std::unordered_map<const Object*, Object*> objects;
    Object* Map(Object* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
};
// Copies one configured field: a plain value is assigned, references are pointed into the copy.
template <class T>
struct FieldCopy {
    static void Copy(T& dst, const T& src, const CopyMap&) { dst = src; }
};

// What a component type tells the engine about itself: its configurable fields and bindable operations.
struct OpInfo {
    enum class Arg { None, String, Int, Float } arg = Arg::None;
    std::function<void(Component&, const nlohmann::json&)> call;
};
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json&, LoadContext&, const std::string& ptr)> load;
    std::function<nlohmann::json(const void* self)> dump;
    std::function<void(void* self, const void* source, const CopyMap&)> copy;
};
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;  // empty for plain structs
    // Whether `c` is of this type (components added in code carry no type name).
    std::function<bool(const Component&)> is;
    std::vector<FieldInfo> fields;
    std::map<std::string, OpInfo> ops;
    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class C>
class Describer {
public:
    explicit Describer(TypeInfo& info) : info_(info) {}

    // A configurable field: a member of C or of a base of it. Static fields are process-wide and never
    // configured; the state report shows them (ProcessValues).
    template <class F, class B>
        requires std::is_base_of_v<B, C>
    Describer& Field(const char* name, F B::*member) {
        info_.fields.push_back(
            {name,
             [member](void* self, const nlohmann::json& j, LoadContext& ctx, const std::string& ptr) {
                 FieldCodec<F>::Load(static_cast<C*>(self)->*member, j, ctx, ptr);
             },
             [member](const void* self) { return FieldCodec<F>::Dump(static_cast<const C*>(self)->*member); },
             [member](void* self, const void* source, const CopyMap& map) {
                 FieldCopy<F>::Copy(static_cast<C*>(self)->*member, static_cast<const C*>(source)->*member, map);
             }});
        return *this;
    }
    // A field whose loaded value must also pass `check`, which returns why it is refused (empty: accepted).
    template <class F, class B>
        requires std::is_base_of_v<B, C>
    Describer& Field(const char* name, F B::*member, std::string (*check)(const F&)) {
        Field(name, member);
        auto load = std::move(info_.fields.back().load);
        info_.fields.back().load = [load, check, member](void* self, const nlohmann::json& j, LoadContext& ctx,
                                                         const std::string& ptr) {
            load(self, j, ctx, ptr);
            if (std::string why = check(static_cast<C*>(self)->*member); !why.empty()) throw DataError(ptr, why);
        };
        return *this;
    }
    // A bindable operation taking nothing, a string, an integer or a float (an argument of another kind
    // reads as empty or 0).
    Describer& Op(const char* name, void (C::*fn)()) {
        info_.ops[name] = {OpInfo::Arg::None, [fn](Component& c, const nlohmann::json&) { (static_cast<C&>(c).*fn)(); }};
        return *this;
    }
    Describer& Op(const char* name, void (C::*fn)(std::string)) {
        info_.ops[name] = {OpInfo::Arg::String, [fn](Component& c, const nlohmann::json& a) {
                               (static_cast<C&>(c).*fn)(a.is_string() ? a.get<std::string>() : std::string());
                           }};
        return *this;
    }
    Describer& Op(const char* name, void (C::*fn)(int)) {
        info_.ops[name] = {OpInfo::Arg::Int, [fn](Component& c, const nlohmann::json& a) {
                               (static_cast<C&>(c).*fn)(a.is_number_integer() ? a.get<int>() : 0);
                           }};
        return *this;
    }
    Describer& Op(const char* name, void (C::*fn)(float)) {
        info_.ops[name] = {OpInfo::Arg::Float, [fn](Component& c, const nlohmann::json& a) {
                               (static_cast<C&>(c).*fn)(a.is_number() ? a.get<float>() : 0.0f);
                           }};
        return *this;
    }

private:
    TypeInfo& info_;
};

// The component registry: type name -> description. Components register with STREAK_COMPONENT(T) in their
// .cpp file; T must have `static void Describe(platform::Describer<T>&)`.
class Registry {
public:
    static std::map<std::string, TypeInfo>& Types();
    static const TypeInfo* Find(const std::string& name) {
        auto& t = Types();
        auto it = t.find(name);
        return it == t.end() ? nullptr : &it->second;
    }
    template <class T>
    static bool Add(const char* name) {
        TypeInfo& info = Types()[name];
        info.name = name;
        info.make = [] { return MakeComponent<T>(); };
        info.is = [](const Component& c) { return typeid(c) == typeid(T); };
        Describer<T> d(info);
        T::Describe(d);
        return true;
    }
    // Plain structs used as field values (arrays of pairs and the like).
    template <class S>
    static const TypeInfo& Struct() {
        static TypeInfo info = [] {
            TypeInfo i;
            Describer<S> d(i);
            S::Describe(d);
            return i;
        }();
        return info;
    }
    // Fills fields of `self` (a component or struct of type `info`) from a JSON object; rejects unknowns.
    static void LoadFields(const TypeInfo& info, void* self, const nlohmann::json& j, LoadContext& ctx,
                           const std::string& ptr, const std::vector<std::string>& reserved);
    static nlohmann::json DumpFields(const TypeInfo& info, const void* self);
    // Copies every described field of `source` into `self` (both of type `info`).
    static void CopyFields(const TypeInfo& info, void* self, const void* source, const CopyMap& map) {
        for (auto& f : info.fields) f.copy(self, source, map);
    }
};

#define STREAK_COMPONENT(T) \
    static const bool streak_registered_##T [[maybe_unused]] = ::platform::Registry::Add<T>(#T)

// ---- field codecs -------------------------------------------------------------------------------------

inline std::string JsonKind(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}
[[noreturn]] inline void WrongType(const std::string& ptr, const char* want, const nlohmann::json& j) {
    throw DataError(ptr, std::string("expected ") + want + ", found " + JsonKind(j));
}

// An integer that fits an int; anything larger is refused rather than cut to its low bits.
inline int IntValue(const nlohmann::json& j, const std::string& p) {
    if (!j.is_number_integer()) WrongType(p, "an integer", j);
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT_MAX)
                                       : j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX;
    if (!fits)
        throw DataError(p, "integer " + j.dump() + " is out of range (" + std::to_string(INT_MIN) + " to " +
                               std::to_string(INT_MAX) + ")");
    return static_cast<int>(j.get<int64_t>());
}
// A number that fits a float (converting a larger one is undefined).
inline float FloatValue(const nlohmann::json& j, const std::string& p) {
    if (!j.is_number()) WrongType(p, "a number", j);
    double d = j.get<double>();
    if (!(d >= -double(FLT_MAX) && d <= double(FLT_MAX)))
        throw DataError(p, "number " + j.dump() + " is out of range for a float");
    return static_cast<float>(d);
}

template <>
struct FieldCodec<int> {
    static void Load(int& v, const nlohmann::json& j, LoadContext&, const std::string& p) { v = IntValue(j, p); }
    static nlohmann::json Dump(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static void Load(float& v, const nlohmann::json& j, LoadContext&, const std::string& p) { v = FloatValue(j, p); }
    static nlohmann::json Dump(float v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static void Load(bool& v, const nlohmann::json& j, LoadContext&, const std::string& p) {
        if (!j.is_boolean()) WrongType(p, "a boolean", j);
        v = j.get<bool>();
    }
    static nlohmann::json Dump(bool v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static void Load(std::string& v, const nlohmann::json& j, LoadContext&, const std::string& p) {
        if (!j.is_string()) WrongType(p, "a string", j);
        v = j.get<std::string>();
    }
    static nlohmann::json Dump(const std::string& v) { return v; }
};
template <int N>
struct VecCodec {
    template <class V>
    static void Load(V& v, const nlohmann::json& j, const std::string& p) {
        if (!j.is_array() || j.size() != N) WrongType(p, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[r, g, b, a]", j);
        for (int i = 0; i < N; ++i) v[i] = FloatValue(j[i], p + "/" + std::to_string(i));
    }
    template <class V>
    static nlohmann::json Dump(const V& v) {
        auto a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct FieldCodec<glm::vec2> {
    static void Load(glm::vec2& v, const nlohmann::json& j, LoadContext&, const std::string& p) { VecCodec<2>::Load(v, j, p); }
    static nlohmann::json Dump(const glm::vec2& v) { return VecCodec<2>::Dump(v); }
};
template <>
struct FieldCodec<glm::vec3> {
    static void Load(glm::vec3& v, const nlohmann::json& j, LoadContext&, const std::string& p) { VecCodec<3>::Load(v, j, p); }
    static nlohmann::json Dump(const glm::vec3& v) { return VecCodec<3>::Dump(v); }
};
template <>
struct FieldCodec<glm::vec4> {
    static void Load(glm::vec4& v, const nlohmann::json& j, LoadContext&, const std::string& p) { VecCodec<4>::Load(v, j, p); }
    static nlohmann::json Dump(const glm::vec4& v) { return VecCodec<4>::Dump(v); }
};

Object* ResolveObjectRef(const nlohmann::json& j, LoadContext& ctx, const std::string& p);

template <>
struct FieldCodec<Ref<Object>> {
    static void Load(Ref<Object>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& p) {
        v = ResolveObjectRef(j, ctx, p);
    }
    static nlohmann::json Dump(const Ref<Object>& v) { return v ? nlohmann::json(v->Path()) : nlohmann::json(); }
};
// A reference to a component: the path of its object; the object must carry one of that type.
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& p) {
        Object* o = ResolveObjectRef(j, ctx, p);
        if (!o) {
            v = nullptr;
            return;
        }
        T* c = o->Get<T>();
        if (!c) throw DataError(p, "object \"" + o->Path() + "\" has no component of the referenced type");
        v = c;
    }
    static nlohmann::json Dump(const Ref<T>& v) {
        return v ? nlohmann::json(v->GetObject().Path()) : nlohmann::json();
    }
};
template <>
struct FieldCodec<Action> {
    static void Load(Action& a, const nlohmann::json& j, LoadContext& ctx, const std::string& p);
    static nlohmann::json Dump(const Action& a);
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_array()) WrongType(p, "an array", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Load(v[i], j[i], ctx, p + "/" + std::to_string(i));
    }
    static nlohmann::json Dump(const std::vector<T>& v) {
        auto a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Dump(e));
        return a;
    }
};
// Plain structs with a static Describe.
template <class S>
    requires requires(Describer<S>& d) { S::Describe(d); } && (!std::is_base_of_v<Component, S>)
struct FieldCodec<S> {
    static void Load(S& v, const nlohmann::json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_object()) WrongType(p, "an object", j);
        Registry::LoadFields(Registry::Struct<S>(), &v, j, ctx, p, {});
    }
    static nlohmann::json Dump(const S& v) { return Registry::DumpFields(Registry::Struct<S>(), &v); }
};

template <>
struct FieldCopy<Ref<Object>> {
    static void Copy(Ref<Object>& dst, const Ref<Object>& src, const CopyMap& map) { dst = map.Map(src.Get()); }
};
// Like loading, a component reference names the first component of its type on the (copied) object.
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCopy<Ref<T>> {
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyMap& map) {
        T* c = src.Get();
        Object* from = c ? &c->GetObject() : nullptr;
        Object* to = map.Map(from);
        dst = to == from ? c : to->template Get<T>();
    }
};
template <>
struct FieldCopy<Action> {
    static void Copy(Action& dst, const Action& src, const CopyMap& map) {
        dst = src;
        dst.target = map.Map(src.target.Get());
    }
};
template <class T>
struct FieldCopy<std::vector<T>> {
    static void Copy(std::vector<T>& dst, const std::vector<T>& src, const CopyMap& map) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldCopy<T>::Copy(dst[i], src[i], map);
    }
};
template <class S>
    requires requires(Describer<S>& d) { S::Describe(d); } && (!std::is_base_of_v<Component, S>)
struct FieldCopy<S> {
    static void Copy(S& dst, const S& src, const CopyMap& map) { Registry::CopyFields(Registry::Struct<S>(), &dst, &src, map); }
};

}  // namespace platform
