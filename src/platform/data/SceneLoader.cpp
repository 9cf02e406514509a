/*
 * Turns JSON files of scenes and prefabs into trees of objects, and copies built trees at run
 * time. Building takes two passes: Builder::Node makes objects and components and queues each
 * component's JSON, then Builder::Finish loads the queued fields once the whole tree exists, so a
 * path may name an object that comes later in the file. A prefab placed by a node is built into
 * that tree, while one referred to by a field is built once into the engine's prefab scene.
 * Refusals travel as DataError with a pointer into the file and leave the loader as
 * std::runtime_error naming the file.
 */
#include "platform/data/SceneLoader.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/data/Describe.hpp"
#include "platform/data/JsonNesting.hpp"
#include "platform/data/RegularFile.hpp"

namespace platform {

using nlohmann::json;

namespace {

// Real content nests a dozen levels; these limits keep hostile files from running the loader (and the
// recursive walks of the JSON library) out of stack.
constexpr int kMaxJsonDepth = 512;
constexpr int kMaxObjectDepth = 200;

std::string Quote(const std::string& s) {
    // The replace handler puts a substitute character in place of invalid UTF-8; the default
    // handler would throw while an error message is being put together.
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// "[json.exception.type_error.302] type must be ..." without its bracketed prefix.
std::string WithoutPrefix(const std::string& what) {
    if (what.rfind("[json.exception.", 0) != 0) return what;
    size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

// Marks an object built from a file (its components and children came from the file, not from code).
struct NodeSource {
    // The loader tests only whether an object's source pointer is set: Instantiate refuses an
    // object without one, and CopyTree leaves out such children.
    std::string file;
};

// Escapes a key for use in a JSON pointer, so "a/b~" becomes "a~1b~0". Going through the key once
// keeps the "~" of a fresh "~1" from being escaped again.
std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Looks at one level only and returns null when nothing matches, leaving the error to WalkPath.
// The search goes on after a match, because a second live object of the same name makes the path
// ambiguous rather than picking the first.
Object* FindUnique(const std::vector<Object*>& level, const std::string& part, const std::string& path,
                   const std::string& ptr) {
    Object* found = nullptr;
    for (Object* o : level) {
        if (o->name != part || o->IsDestroyed()) continue;
        if (found) throw DataError(ptr, "path \"" + path + "\" is ambiguous: more than one object is named \"" + part + "\"");
        found = o;
    }
    return found;
}

// Follows a path down from the objects in `start`. `root` is what "/" itself stands for, and is
// null for a scene, which has no single top object.
Object* WalkPath(const std::vector<Object*>& start, Object* root, const std::string& path, const std::string& ptr) {
    if (path.empty() || path[0] != '/') throw DataError(ptr, "a path must start with \"/\", found \"" + path + "\"");
    if (path == "/") {
        if (root) return root;
        throw DataError(ptr, "path \"/\" names no object in a scene");
    }
    const std::vector<Object*>* level = &start;
    Object* found = nullptr;
    size_t pos = 1;
    // For "/A/B" the parts are "A" at 1 and "B" at 3, and pos then becomes 5, past the size of 4.
    // The <= lets "/A/" yield a last empty part, so a trailing slash is not quietly ignored.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        found = FindUnique(*level, part, path, ptr);
        if (!found) throw DataError(ptr, "unresolved path \"" + path + "\"");
        level = &found->Children();
        pos = end + 1;
    }
    return found;
}

// Resolves the references of nodes written in a scene file. Failures of the prefab and model
// loaders are wrapped in a DataError at the field that asked for them, so the message shows both
// the place and the cause.
class SceneContext : public LoadContext {
public:
    SceneContext(Scene& s, SceneLoader& loader) : scene_(s), loader_(loader) {}
    Object* ResolvePath(const std::string& path, const std::string& ptr) override {
        return WalkPath(scene_.Roots(), nullptr, path, ptr);
    }
    Object* ResolvePrefab(const std::string& name, const std::string& ptr) override {
        try {
            return &loader_.Prefab(name);
        } catch (const DataError&) {
            // Passed on as it is, since it already carries its own pointer and reason.
            throw;
        } catch (const std::exception& e) {
            throw DataError(ptr, "prefab \"" + name + "\" could not be loaded: " + e.what());
        }
    }
    std::shared_ptr<const ModelFile> ResolveModel(const std::string& name, const std::string& ptr) override {
        try {
            return loader_.Models().Get(name);
        } catch (const std::exception& e) {
            throw DataError(ptr, std::string("model \"") + name + "\" could not be loaded: " + e.what());
        }
    }

private:
    Scene& scene_;
    SceneLoader& loader_;
};

// Inside a prefab, "." is its root and "./A/B" a path from the root; "/A/B" is a path of the scene the
// prefab is placed in (so a level root can name the hero and the HUD). Copies made at run time resolve
// their "./" paths against the copy.
class PrefabContext : public SceneContext {
public:
    PrefabContext(Scene& s, SceneLoader& loader, Object& root) : SceneContext(s, loader), root_(root) {}
    Object* ResolvePath(const std::string& path, const std::string& ptr) override {
        if (path == ".") return &root_;
        // Dropping the dot turns "./A/B" into "/A/B", looked up among the root's children; "./"
        // becomes "/" and gives the root itself.
        if (path.rfind("./", 0) == 0) return WalkPath(root_.Children(), &root_, path.substr(1), ptr);
        return SceneContext::ResolvePath(path, ptr);
    }

private:
    Object& root_;
};

// One component whose fields wait for Finish. The JSON is a copy, so it does not depend on the
// document, but component and ctx are plain pointers: the object tree and the contexts must
// outlive the queue. The file is kept for each entry because Builder::file has moved on by the
// time Finish runs.
struct PendingFields {
    const TypeInfo* info;
    Component* component;
    json node;
    std::string ptr;
    LoadContext* ctx;
    std::string file;
};

// The state of one build, used for a single scene or prefab file and then dropped.
// CheckObjectCount comes first, then Node or PrefabTree for the tree, then Finish. Objects belong
// to the scene; the builder owns only the prefab contexts that queued fields point to.
struct Builder {
    Scene& scene;
    SceneLoader& loader;
    std::string file;
    std::vector<PendingFields> pending;
    std::vector<std::unique_ptr<LoadContext>> contexts;
    // The prefabs whose files are being built, outermost first: an include of one of them is a cycle.
    std::vector<std::string> including;
    // Every object made, so that a refused prefab can be taken out of the library again.
    std::vector<Object*> made;
    // Prefab files as read for this build: each is read once, however often it is placed.
    std::map<std::string, json> prefabTexts;
    // Results of Count by prefab name, so that a prefab placed many times is walked once.
    std::map<std::string, long long> prefabCounts;
    // The prefabs Count is inside of right now; meeting one of them again would otherwise recurse
    // without end.
    std::vector<std::string> counting;


    // The name becomes part of a file path, so callers run CheckContentName on it first. The
    // returned reference stays valid while nested prefabs are added, because a std::map does not
    // move its entries; NodeFields relies on this while it builds from one text and reads others.
    const json& PrefabText(const std::string& name) {
        auto it = prefabTexts.find(name);
        if (it != prefabTexts.end()) return it->second;
        json text = ReadJsonFile(loader.ContentDir() / "prefabs" / (name + ".json"));
        return prefabTexts.emplace(name, std::move(text)).first->second;
    }

    // How many objects `node` would build, prefab placements included, counted from the files alone and
    // stopping at `cap`. A placement that the build would refuse (a cycle, a missing file, too deep) counts
    // as one object: the build then says what is wrong with it.
    long long Count(const json& node, int depth, long long cap) {
        if (!node.is_object() || depth > kMaxObjectDepth) return 1;
        // The node itself is one object. A placed prefab replaces that one with its own count,
        // since the prefab's root becomes the node's object: a node that places a prefab of 3
        // objects and adds 2 plain children counts 5.
        long long n = 1;
        auto prefab = node.find("prefab");
        if (prefab != node.end() && prefab->is_string()) {
            const std::string name = prefab->get<std::string>();
            if (auto known = prefabCounts.find(name); known != prefabCounts.end()) {
                n = known->second;
            } else if (std::find(counting.begin(), counting.end(), name) == counting.end()) {
                const json* text = nullptr;
                try {
                    CheckContentName(name, "prefab");
                    text = &PrefabText(name);
                } catch (const std::exception&) {
                    text = nullptr;
                }
                if (text) {
                    counting.push_back(name);
                    // The depth is not raised, because the prefab's root stands at the level of
                    // the node that places it.
                    n = Count(*text, depth, cap);
                    counting.pop_back();
                    prefabCounts[name] = n;
                }
            }
        }
        auto kids = node.find("children");
        if (kids != node.end() && kids->is_array())
            for (const json& kid : *kids) {
                n += Count(kid, depth + 1, cap);
                // Stopping here keeps both the work and the sum small. Ten prefabs that each place
                // the next one ten times would otherwise come to more than ten billion objects.
                if (n >= cap) return cap;
            }
        return std::min(n, cap);
    }

    // Refuses a tree of more objects than the loader's limit before one of them is made.
    void CheckObjectCount(const json& nodes, const std::string& ptr, const char* what) {
        // Expects an array in `nodes`. Each entry is counted up to limit + 1, the smallest number
        // that shows the limit is passed: with a limit of 100, a total of 100 is accepted and 101
        // is refused. The error points at the entry that took the total over.
        const long long limit = loader.objectLimit;
        long long total = 0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            total += Count(nodes[i], 1, limit + 1);
            if (total > limit)
                throw DataError(ptr.empty() ? "" : ptr + "/" + std::to_string(i),
                                std::string(what) + " would build more than " + std::to_string(limit) +
                                    " objects (the limit is maxSceneObjects of settings.json)");
        }
    }

    // An absent key leaves `out` as it was, which lets the caller fill in the present value first.
    static void ReadVec3(const json& node, const char* key, glm::vec3& out, const std::string& ptr) {
        if (!node.contains(key)) return;
        VecCodec<3>::Load(out, node[key], ptr + "/" + key);
    }

    // Applies only the keys the node has. On a placed prefab these override what its file set: a
    // prefab with scale 2, placed with just a "position", keeps its scale of 2.
    void ApplyTransformAndFlags(const json& node, Object& o, const std::string& ptr) {
        if (node.contains("name")) {
            if (!node["name"].is_string()) WrongType(ptr + "/name", "a string", node["name"]);
            o.name = node["name"].get<std::string>();
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) WrongType(ptr + "/tag", "a string", node["tag"]);
            o.tag = node["tag"].get<std::string>();
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) WrongType(ptr + "/active", "a boolean", node["active"]);
            o.SetActive(node["active"].get<bool>());
        }
        glm::vec3 pos = o.transform.localPosition, rot = o.transform.LocalEulerAngles(), scale = o.transform.localScale;
        bool hasRot = node.contains("rotation");
        ReadVec3(node, "position", pos, ptr);
        ReadVec3(node, "rotation", rot, ptr);
        ReadVec3(node, "scale", scale, ptr);
        o.transform.localPosition = pos;
        // Set only when given, because turning the present rotation into Euler angles and back
        // could change it slightly.
        if (hasRot) o.transform.SetLocalEulerAngles(rot);
        o.transform.localScale = scale;
    }

    // Whatever the JSON library refuses while a node is read becomes a refusal at that node.
    Object& Node(const json& node, Object* parent, const std::string& ptr, LoadContext* ctx) {
        try {
            return NodeFields(node, parent, ptr, ctx);
        } catch (const json::exception& e) {
            throw DataError(ptr, WithoutPrefix(e.what()));
        }
    }

    // Makes one object, its components and its children, depth first. Nothing is looked up through
    // ctx here; it is only passed down and stored with the queued fields, and PrefabTree depends
    // on that.
    Object& NodeFields(const json& node, Object* parent, const std::string& ptr, LoadContext* ctx) {
        if (!node.is_object()) WrongType(ptr, "an object", node);
        static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale", "components",
                                      "children", "prefab"};
        // Unknown keys are refused before anything is made, so a misspelt "postion" is an error
        // and not a silent default.
        for (auto& [k, v] : node.items()) {
            bool ok = false;
            for (auto* n : known) ok = ok || k == n;
            if (!ok) throw DataError(ptr + "/" + Escape(k), "unknown key \"" + k + "\" of an object");
        }
        // Depth is counted up the parent chain of real objects, so levels inside placed prefabs
        // count too. A top object is at depth 1, and an object with 200 ancestors is refused.
        int depth = 1;
        for (Object* p = parent; p; p = p->Parent()) ++depth;
        if (depth > kMaxObjectDepth)
            throw DataError(ptr, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        Object* o;
        if (node.contains("prefab")) {
            if (!node["prefab"].is_string()) WrongType(ptr + "/prefab", "a string", node["prefab"]);
            std::string name = node["prefab"].get<std::string>();
            try {
                CheckContentName(name, "prefab");
            } catch (const DataError& e) {
                throw DataError(ptr + "/prefab", e.reason);
            }
            // Only prefabs still being built matter; placing the same prefab twice side by side is
            // fine. With C, A and B open and B placing A, the chain starts at the first A and
            // reads "A -> B -> A".
            if (auto it = std::find(including.begin(), including.end(), name); it != including.end()) {
                std::string chain;
                for (; it != including.end(); ++it) chain += *it + " -> ";
                throw DataError(ptr + "/prefab", "prefab cycle: " + chain + name);
            }
            std::filesystem::path pf = loader.ContentDir() / "prefabs" / (name + ".json");
            const json* found = nullptr;
            try {
                found = &PrefabText(name);
            } catch (const std::exception& e) {
                throw DataError(ptr + "/prefab", "prefab " + Quote(name) + " could not be read: " + e.what());
            }
            const json& pnode = *found;
            // While the prefab is built, errors and queued fields must name its file, with
            // pointers that start from its own top. If the build throws, `file` is deliberately
            // left at the inner name, because the callers put b.file into the message.
            std::string outerFile = file;
            file = pf.string();
            including.push_back(name);
            o = &PrefabTree(pnode, parent, "");
            including.pop_back();
            file = outerFile;
        } else {
            if (!node.contains("name")) throw DataError(ptr, "an object needs a \"name\"");
            o = &scene.CreateObject("", parent);
            made.push_back(o);
            o->source = std::make_shared<NodeSource>(NodeSource{file});
        }
        // Runs after the prefab's own tree is built, so the placing node has the last word on
        // name, tag, active and transform. Its components and children are likewise added to those
        // of the prefab, and their paths resolve in the outer context.
        ApplyTransformAndFlags(node, *o, ptr);
        if (node.contains("components")) {
            const json& comps = node["components"];
            if (!comps.is_array()) WrongType(ptr + "/components", "an array", comps);
            for (size_t i = 0; i < comps.size(); ++i) {
                std::string cptr = ptr + "/components/" + std::to_string(i);
                const json& c = comps[i];
                if (!c.is_object()) WrongType(cptr, "an object", c);
                if (!c.contains("type") || !c["type"].is_string()) throw DataError(cptr, "a component needs a \"type\"");
                std::string type = c["type"].get<std::string>();
                const TypeInfo* info = Registry::Find(type);
                // A registered type may have no `make`; it cannot be built from a file and is
                // reported like an unknown one.
                if (!info || !info->make) throw DataError(cptr + "/type", "unknown component \"" + type + "\"");
                auto comp = info->make();
                comp->Attach(*o, type);
                if (c.contains("enabled")) {
                    if (!c["enabled"].is_boolean()) WrongType(cptr + "/enabled", "a boolean", c["enabled"]);
                    comp->SetEnabled(c["enabled"].get<bool>());
                }
                Component& ref = o->AddComponent(std::move(comp));
                // The fields wait for Finish, since they may refer to objects not made yet. Until
                // then the component holds its default values.
                pending.push_back({info, &ref, c, cptr, ctx, file});
            }
        }
        if (node.contains("children")) {
            const json& kids = node["children"];
            if (!kids.is_array()) WrongType(ptr + "/children", "an array", kids);
            for (size_t i = 0; i < kids.size(); ++i) Node(kids[i], o, ptr + "/children/" + std::to_string(i), ctx);
        }
        return *o;
    }

    // A prefab's tree: its paths resolve from its own root.
    Object& PrefabTree(const json& node, Object* parent, const std::string& ptr) {
        if (!node.is_object()) WrongType(ptr, "an object", node);
        // Checked here as well as in NodeFields, which does not ask for a name when the node
        // places another prefab; the top node of a prefab file needs one either way.
        if (!node.contains("name")) throw DataError(ptr, "an object needs a \"name\"");
        // The root exists before its context, so create it through a placeholder context first.
        struct Deferred : LoadContext {
            // Null until the root has been built. Nodes store the placeholder's address in the
            // queue, and by the time Finish calls through it, this points to the real context.
            LoadContext* real = nullptr;
            Object* ResolvePath(const std::string& p, const std::string& ptr) override { return real->ResolvePath(p, ptr); }
            Object* ResolvePrefab(const std::string& n, const std::string& ptr) override { return real->ResolvePrefab(n, ptr); }
            std::shared_ptr<const ModelFile> ResolveModel(const std::string& n, const std::string& ptr) override { return real->ResolveModel(n, ptr); }
        };
        auto deferred = std::make_unique<Deferred>();
        Deferred* d = deferred.get();
        // The context goes into the builder's list because queued fields keep plain pointers to
        // it. The list holds unique_ptrs, so a context stays at its address when the list grows.
        contexts.push_back(std::move(deferred));
        Object& root = Node(node, parent, ptr, d);
        auto ctx = std::make_unique<PrefabContext>(scene, loader, root);
        d->real = ctx.get();
        contexts.push_back(std::move(ctx));
        return root;
    }

    // Loads the queued fields in the order their components were made. Call it once, after the
    // whole tree is built and while all contexts are alive. Its errors already name the right
    // file, so callers let them pass without adding another.
    void Finish() {
        for (size_t i = 0; i < pending.size(); ++i) {
            auto& p = pending[i];
            try {
                // "type" and "enabled" were used up by NodeFields and are not fields of the
                // component, so they must not be refused as unknown.
                Registry::LoadFields(*p.info, p.component, p.node, *p.ctx, p.ptr, {"type", "enabled"});
            } catch (const DataError& e) {
                throw std::runtime_error(p.file + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.reason);
            } catch (const json::exception& e) {
                throw std::runtime_error(p.file + ": " + (p.ptr.empty() ? "/" : p.ptr) + ": " + WithoutPrefix(e.what()));
            }
        }
    }
};

std::string Where(const std::string& file, const DataError& e) {
    return file + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.reason;
}

// Builds a value the way the JSON library's own parser does, but keeps where and why it stopped: every
// refusal of the library (bad syntax, a number beyond a double such as 1e400) becomes a byte offset and a
// reason instead of an exception that names no file.
struct JsonBuilder {
    // `dom` writes into root by reference, so a builder must stay where it was made: a moved one
    // would go on filling the old root.
    json root;
    nlohmann::detail::json_sax_dom_parser<json> dom{root, /*allow_exceptions=*/false};
    bool failed = false;
    size_t position = 0;
    std::string reason;

    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom.number_float(v, s); }
    bool string(json::string_t& v) { return dom.string(v); }
    bool binary(json::binary_t& v) { return dom.binary(v); }
    bool start_object(std::size_t n) { return dom.start_object(n); }
    bool key(json::string_t& v) { return dom.key(v); }
    bool end_object() { return dom.end_object(); }
    bool start_array(std::size_t n) { return dom.start_array(n); }
    bool end_array() { return dom.end_array(); }
    // Returning false stops the parse without an exception. The library uses id 406 for a number
    // that does not fit a double, so 1e400 gives "number 1e400 is out of range".
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        failed = true;
        position = at;
        reason = e.id == 406 ? "number " + token + " is out of range" : "not valid JSON";
        return false;
    }
};

}  // namespace

// A scene or prefab name names one file of the content folder's scenes/ or prefabs/, never a path.
void CheckContentName(const std::string& name, const char* kind) {
    // The pointer of the error stays empty, since only the caller knows where the name was
    // written; callers take the reason and add the place or drop the pointer.
    bool ok = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
              name.find("..") == std::string::npos;
    // The unsigned type matters: with a signed char the bytes of UTF-8 letters would be negative
    // and be refused as control characters.
    for (unsigned char c : name) ok = ok && c >= 0x20;
    if (!ok) throw DataError("", Quote(name) + " is not a " + kind + " name");
}

json ParseJsonText(const std::string& text, const std::string& file) {
    // Must come before the parse, which would already build the nested value. The message counts
    // bytes from 1: in a text of 513 opening brackets the last one, at offset 512, is reported as
    // byte 513.
    if (size_t at = FirstTooDeep(text, kMaxJsonDepth); at != std::string::npos)
        throw std::runtime_error(file + ": byte " + std::to_string(at + 1) + ": nested deeper than " +
                                 std::to_string(kMaxJsonDepth) + " levels");
    JsonBuilder builder;
    json doc;
    try {
        json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        throw std::runtime_error(file + ": byte " + std::to_string(builder.position) + ": not valid JSON (" +
                                 WithoutPrefix(e.what()) + ")");
    }
    // A syntax error does not throw, so this flag has to be checked before root is used; root may
    // be only partly filled.
    if (builder.failed) throw std::runtime_error(file + ": byte " + std::to_string(builder.position) + ": " + builder.reason);
    return std::move(builder.root);
}

json ReadJsonFile(const std::filesystem::path& file, long long maxBytes) {
    return ParseJsonText(RegularFile::ReadOrThrow(file, maxBytes), file.string());
}

// dir_ has to be declared before models_ in the class: members are set up in that order, and
// models_ is built from dir_.
SceneLoader::SceneLoader(std::filesystem::path contentDir) : dir_(std::move(contentDir)), models_(dir_) {}

// Reads and parses a scene without making any object. The result is a json behind a pointer to
// void, which Build casts back; the shared_ptr still destroys it as a json.
std::shared_ptr<const void> SceneLoader::Read(const std::string& name) {
    try {
        CheckContentName(name, "scene");
    } catch (const DataError& e) {
        throw std::runtime_error(e.reason);
    }
    return std::make_shared<json>(ReadJsonFile(dir_ / "scenes" / (name + ".json")));
}

// `text` must be a non-null result of Read, as the cast is not checked. The name is used for the
// scene and for messages; nothing of the scene file is read again here. On any error the
// half-built scene is destroyed with its unique_ptr.
std::unique_ptr<Scene> SceneLoader::Build(const std::string& name, int buildIndex, std::shared_ptr<const void> text) {
    std::string file = (dir_ / "scenes" / (name + ".json")).string();
    const json& doc = *static_cast<const json*>(text.get());
    auto scene = std::make_unique<Scene>(name, buildIndex);
    Builder b{*scene, *this, file, {}, {}, {}, {}, {}, {}, {}};
    // Queued fields point to this context, so it has to live until Finish has returned.
    auto ctx = std::make_unique<SceneContext>(*scene, *this);
    try {
        if (!doc.is_object()) WrongType("", "an object", doc);
        for (auto& [k, v] : doc.items())
            if (k != "objects") throw DataError("/" + Escape(k), "unknown key \"" + k + "\" of a scene");
        if (!doc.contains("objects") || !doc["objects"].is_array())
            throw DataError("/objects", "a scene needs an \"objects\" array");
        const json& objs = doc["objects"];
        b.CheckObjectCount(objs, "/objects", "the scene");
        for (size_t i = 0; i < objs.size(); ++i) b.Node(objs[i], nullptr, "/objects/" + std::to_string(i), ctx.get());
    } catch (const DataError& e) {
        // b.file and not `file`: the error may come from a prefab placed in the scene.
        throw std::runtime_error(Where(b.file, e));
    }
    b.Finish();
    return scene;
}

// Returns the library's one object for this prefab, building it at first use. Later calls find it
// by name among the library's roots, without touching the disk.
Object& SceneLoader::Prefab(const std::string& name) {
    Scene& lib = Engine::Current().Prefabs();
    for (Object* r : lib.Roots())
        if (r->name == name) return *r;
    try {
        CheckContentName(name, "prefab");
    } catch (const DataError& e) {
        throw std::runtime_error(e.reason);
    }
    auto file = dir_ / "prefabs" / (name + ".json");
    json node = ReadJsonFile(file);
    // The sixth member, `including`, starts with this prefab's own name, so a file that places
    // itself is refused as a cycle at its first step.
    Builder b{lib, *this, file.string(), {}, {}, {name}, {}, {}, {}, {}};
    // A prefab that is refused leaves nothing in the library: the next use reports the error again.
    auto takeOut = [&] {
        for (Object* o : b.made) o->MarkDestroyed();
        lib.Sweep();
    };
    Object* root;
    try {
        // CheckObjectCount takes a list, so the single node is wrapped in an array. With an empty
        // pointer the error is placed at the top of the file and shown as "/".
        b.CheckObjectCount(json::array({node}), "", "the prefab");
        root = &b.PrefabTree(node, nullptr, "");
    } catch (const DataError& e) {
        takeOut();
        throw std::runtime_error(Where(b.file, e));
    }
    // Has to follow PrefabTree, which gives the root the name written in the file, and come before
    // Finish, so that a field referring to this same prefab finds the root instead of loading the
    // file again.
    root->name = name;  // the library finds prefabs by file name
    try {
        b.Finish();
    } catch (...) {
        takeOut();
        throw;
    }
    // The builder's contexts die here: the library keeps the built objects, which spawns copy.
    return *root;
}

namespace {

// Pairs an original component with its copy for the second pass in Instantiate.
struct CopiedComponent {
    const TypeInfo* info;
    const Component* from;
    Component* to;
};

// Copies `from` and its subtree: the objects and components the file made, not those added in code later.
Object& CopyTree(const Object& from, Scene& scene, Object* parent, CopyMap& map, std::vector<CopiedComponent>& comps) {
    Object& o = scene.CreateObject(from.name, parent);
    // The copy's root is built switched off, so that no hook runs before every field is set.
    o.SetActive(parent ? from.ActiveSelf() : false);
    o.tag = from.tag;
    // Local values are enough, because the copy repeats the parent chain below its root.
    // Instantiate then replaces the root's position and rotation, while its scale stays that of
    // the template.
    o.transform.localPosition = from.transform.localPosition;
    o.transform.localRotation = from.transform.localRotation;
    o.transform.localScale = from.transform.localScale;
    o.source = from.source;
    // Records which copy stands for which original, for CopyFields to use.
    map.objects[&from] = &o;
    for (auto& c : from.Components()) {
        const TypeInfo* info = Registry::Find(c->TypeName());
        if (!info || !info->make) continue;
        auto comp = info->make();
        comp->Attach(o, c->TypeName());
        comp->SetEnabled(c->Enabled());
        comps.push_back({info, c.get(), &o.AddComponent(std::move(comp))});
    }
    // Children added in code have no source and are left out, together with everything below them.
    for (Object* child : from.Children())
        if (child->source && !child->IsDestroyed()) CopyTree(*child, scene, &o, map, comps);
    return o;
}

}  // namespace

// Spawning copies the built objects: the template's file is read and checked once, when it is loaded.
Object& SceneLoader::Instantiate(const Object& source, Scene& scene, const glm::vec3& position, const glm::quat& rotation) {
    // Makes the tree first and copies fields second, as a file build does. `source` may be any
    // object with a source, not just the root of a prefab.
    if (!source.source) throw std::runtime_error("\"" + source.name + "\" was not loaded from a file and cannot be copied");
    CopyMap map;
    std::vector<CopiedComponent> comps;
    Object& root = CopyTree(source, scene, nullptr, map, comps);
    // Waits until the map covers the whole tree, since a field may refer to an object copied after
    // its own.
    for (auto& c : comps) Registry::CopyFields(*c.info, c.to, c.from, map);
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    // Switched on last, when fields and placement are final. A template that is itself inactive
    // gives an inactive copy.
    root.SetActive(source.ActiveSelf());
    return root;
}

// ---- registry and codecs -----------------------------------------------------------------------------

std::map<std::string, TypeInfo>& Registry::Types() {
    // Made at the first call, so types can register during static initialization, whatever order
    // the source files are initialized in.
    static std::map<std::string, TypeInfo> types;
    return types;
}

// Goes by the keys of the JSON and not by the registered fields: a field left out keeps its
// present value, and a misspelt one is refused. The default json type sorts its keys, so fields
// load in alphabetical order, not in the order they were registered or written.
void Registry::LoadFields(const TypeInfo& info, void* self, const json& j, LoadContext& ctx, const std::string& ptr,
                          const std::vector<std::string>& reserved) {
    for (auto& [k, v] : j.items()) {
        bool skip = false;
        for (auto& r : reserved) skip = skip || r == k;
        if (skip) continue;
        const FieldInfo* f = info.FindField(k);
        std::string fptr = ptr + "/" + Escape(k);
        if (!f) throw DataError(fptr, "unknown field \"" + k + "\"" + (info.name.empty() ? "" : " of " + info.name));
        f->load(self, v, ctx, fptr);
    }
}

// Writes each registered field, including those still at their defaults.
json Registry::DumpFields(const TypeInfo& info, const void* self) {
    json out = json::object();
    for (auto& f : info.fields) out[f.name] = f.dump(self);
    return out;
}

// Null means no object, a string is a path, and an object with the single key "prefab" refers to
// the library. The last line relies on WrongType throwing, which is why no return follows it.
Object* ResolveObjectRef(const json& j, LoadContext& ctx, const std::string& p) {
    if (j.is_null()) return nullptr;
    if (j.is_string()) return ctx.ResolvePath(j.get<std::string>(), p);
    if (j.is_object() && j.size() == 1 && j.contains("prefab") && j["prefab"].is_string())
        return ctx.ResolvePrefab(j["prefab"].get<std::string>(), p);
    WrongType(p, "a path or {\"prefab\": name}", j);
}

// Checks the action against the registry and the target while the file is loaded, so mistakes are
// reported with their place; Invoke can only return false. It needs the target's components to
// exist already, which holds because fields load in Finish.
void FieldCodec<Action>::Load(Action& a, const json& j, LoadContext& ctx, const std::string& p) {
    if (!j.is_object()) WrongType(p, "an action {\"target\", \"component\", \"op\", \"arg\"}", j);
    for (auto& [k, v] : j.items())
        if (k != "target" && k != "component" && k != "op" && k != "arg")
            throw DataError(p + "/" + Escape(k), "unknown key \"" + k + "\" of an action");
    if (!j.contains("target")) throw DataError(p, "an action needs a \"target\"");
    if (!j.contains("component") || !j["component"].is_string()) throw DataError(p, "an action needs a \"component\"");
    if (!j.contains("op") || !j["op"].is_string()) throw DataError(p, "an action needs an \"op\"");
    a.target = ResolveObjectRef(j["target"], ctx, p + "/target");
    a.component = j["component"].get<std::string>();
    a.op = j["op"].get<std::string>();
    // A missing "arg" becomes null, the same as writing null, and fits only an operation that
    // takes no argument.
    a.arg = j.contains("arg") ? j["arg"] : json();
    const TypeInfo* info = Registry::Find(a.component);
    if (!info) throw DataError(p + "/component", "unknown component \"" + a.component + "\"");
    auto it = info->ops.find(a.op);
    if (it == info->ops.end()) throw DataError(p + "/op", a.component + " has no operation \"" + a.op + "\"");
    using Arg = OpInfo::Arg;
    Arg want = it->second.arg;
    // A float operation also accepts a whole number such as 3, but an integer one refuses 3.5.
    bool ok = (want == Arg::None && a.arg.is_null()) || (want == Arg::String && a.arg.is_string()) ||
              (want == Arg::Int && a.arg.is_number_integer()) || (want == Arg::Float && a.arg.is_number());
    // The result is not used; the call matters only for the values it refuses. The argument stays
    // stored as JSON.
    if (ok && want == Arg::Int) IntValue(a.arg, p + "/arg");
    if (ok && want == Arg::Float) FloatValue(a.arg, p + "/arg");
    if (!ok) {
        const char* w = want == Arg::None ? "no argument" : want == Arg::String ? "a string argument"
                      : want == Arg::Int ? "an integer argument" : "a number argument";
        throw DataError(p + "/arg", a.component + "." + a.op + " takes " + w);
    }
    // A null target gets past ResolveObjectRef but is refused here, because `has` stays false.
    bool has = false;
    if (a.target)
        for (auto& c : a.target->Components()) has = has || c->TypeName() == a.component;
    if (!has) throw DataError(p + "/target", "object \"" + (a.target ? a.target->Path() : "") + "\" has no " + a.component);
}

json FieldCodec<Action>::Dump(const Action& a) {
    // A list of pairs that each start with a string becomes a JSON object; a target that is gone
    // is written as null.
    return {{"target", a.target ? json(a.target->Path()) : json()}, {"component", a.component}, {"op", a.op}, {"arg", a.arg}};
}

// Runs the operation on the first live component that fits, and returns whether one was found.
// Everything is looked up again on each call, since the target or its components may have gone
// since loading. `is` also lets in components registered under another type name.
bool Action::Invoke() const {
    Object* o = target.Get();
    if (!o) return false;
    const TypeInfo* info = Registry::Find(component);
    if (!info) return false;
    auto it = info->ops.find(op);
    if (it == info->ops.end()) return false;
    for (auto& c : o->Components())
        if ((c->TypeName() == component || (info->is && info->is(*c))) && !c->Destroyed()) {
            it->second.call(*c, arg);
            // Leaving at once means one call per action, and the loop does not go on over a list
            // the operation may have changed.
            return true;
        }
    return false;
}

}  // namespace platform
