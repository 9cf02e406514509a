#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <limits>
#include <bit>
#include <cmath>

#include "platform/core/Object.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/physics/WorldShape.hpp"

namespace platform {

namespace {

uint64_t PairKey(uint32_t s1, uint32_t s2) {
    if (s1 > s2) std::swap(s1, s2);
    return (static_cast<uint64_t>(s1) << 32) | s2;
}

bool BoundsOverlap(const glm::vec3& amin, const glm::vec3& amax, const glm::vec3& bmin, const glm::vec3& bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

// A volume takes part in contacts once its object's components have started (so no component hears a
// contact before its start hook) and until its object is destroyed.
bool Takes(const Volume& v) { return v.Started() && v.IsActiveAndEnabled() && !v.GetObject().IsDestroyed(); }

// Cached bounds are one step old when the character controller asks; this margin covers what solids move
// in a step.
constexpr float kCacheMargin = 0.5f;
// Contact within this distance still counts as standing on something.
constexpr float kSkin = 1e-3f;
// Surfaces whose normal points at least this much upwards are floors (about 45 degrees).
constexpr float kFloorNormal = 0.7f;

}  // namespace

struct PhysicsWorld::Contact {
    uint64_t key;
    Volume* a;  // lower serial
    Volume* b;
    bool announced;  // its enter has been reported, so its end must be too
};

struct PhysicsWorld::Impl {
    std::vector<Contact> contacts;  // sorted by key

    // Each volume's world bounds as the last step (or its joining) found them, indexed like the world's
    // volumes (registration order), for the lookups between steps.
    struct Bounds {
        glm::vec3 min, max;
    };
    std::vector<Bounds> cached;

    // Scratch of one step, indexed like `live` (registration order). What the pair search reads of each
    // volume over and over (bounds, layers, owner, whether it is a trigger) sits together in `hot`, one
    // dense array; the full shapes are read only by the exact tests.
    struct Hot {
        glm::vec3 min;
        uint32_t layerBit;
        glm::vec3 max;
        uint32_t layerMask;
        const Object* owner;
        uint32_t trigger;
        uint32_t serial;
    };
    // The step's one pass over the volumes fills `live`, `hot` and `liveIndex` (where each sits in the
    // world's volumes) with every volume that takes part, and `shapes` for most of them where they stood at
    // the start of the step; before the pair search, the rest are placed and those the push-apart or a
    // rigid body moved are placed again. `shapes` is written in place and never shrinks.
    std::vector<Volume*> live;
    std::vector<WorldShape> shapes;
    std::vector<Hot> hot;
    std::vector<uint32_t> liveIndex;
    std::vector<uint32_t> characters;  // entries of `live` that are character bodies
    // The parent of each entry's object, and whether that has a parent too.
    struct Above {
        const Object* parent;
        bool deeper;
    };
    std::vector<Above> above;
    std::vector<uint32_t> redo;
    std::vector<uint8_t> shaped;  // per entry: placed by the pass
    // Per volume of the world: 1 when it is solid, as the last step (or the first lookup after it joined)
    // found it; kUnseen until then.
    static constexpr uint8_t kUnseen = 2;
    std::vector<uint8_t> solid;
    // Objects moved during the step (pushed apart, carried by a rigid body), and a table to look them up.
    std::vector<const Object*> moved, movedTable;
    std::vector<uint64_t> pairs;  // index pairs (low << 32 | high), sorted
    std::vector<Contact> next;

    // Character bodies of one step, for the push-apart, and their indices filed by ground cell.
    struct Body {
        Volume* v;
        const Object* owner;
        int cx, cz;      // ground cell of the core
        float y0, y1;    // height range
        glm::vec2 at;    // the core's ground position
        float radius;
        uint32_t serial;
        glm::vec2 push;
    };
    std::vector<Body> bodies;
    std::vector<uint32_t> bodyStart, bodyFill;
    // The bodies again in the order they are filed by cell, with what the neighbour test reads, so that a
    // cell's bodies are read one after another.
    struct Filed {
        glm::vec2 at;
        float y0, y1, radius;
        int cx, cz;
        uint32_t index;  // in `bodies`
        uint32_t serial;
        const Object* owner;
    };
    std::vector<Filed> bodyFiled;
    // Overlapping bodies, the lower index first, with the push each gets. `order` holds the later body's
    // index and, above it, the neighbour cell it lies in seen from the first (0..8, x major): applied in
    // the order (lo, order), the one a scan of each body's neighbourhood in body order meets them, each
    // body's pushes add up the same way however the pairs were found.
    static constexpr uint32_t kRankShift = 28, kBodyBits = (1u << kRankShift) - 1;
    struct Overlap {
        uint32_t lo, order;
        glm::vec2 half;
    };
    struct Push {
        uint32_t order;
        glm::vec2 half;
    };
    std::vector<Overlap> overlaps;
    std::vector<Push> overlapsByBody;
    std::vector<uint32_t> bodyCell, bodyNear;
    std::vector<uint32_t> overlapStart;

    // Broad-phase grid.
    struct Cells {
        int x0, z0, x1, z1;
    };
    struct Entry {
        uint32_t i;
        int x, z;
    };
    std::vector<Cells> cells;
    std::vector<uint32_t> big;  // volumes too large for the grid
    std::vector<uint8_t> isBig;  // 1: too big for the grid; 2: layer-restricted
    std::vector<uint8_t> restricted;
    std::vector<uint32_t> byLayer[32];
    std::vector<float> widths;
    std::vector<uint32_t> bucketStart, fillTrigger;
    std::vector<Entry> entries, unsorted;
    std::vector<uint32_t> unsortedBucket;

    void FindPairs();
    void TestPair(uint32_t i, uint32_t j);

    // Lookups between steps (capsule push-out, ground height): the volumes filed by the 4 m column (of x)
    // their cached bounds begin in, refiled in one counting pass each step and on the first lookup after a
    // volume joined or left. A lookup reads only the columns within reach. Volumes wider than
    // kNarrow (district zones, long walls) are candidates of every lookup.
    struct Lookup {
        static constexpr float kNarrow = 16.0f, kColumn = 4.0f;
        bool stale = true;
        const std::vector<Bounds>* bounds = nullptr;  // the world's cached bounds at the last filing
        std::vector<int> column;       // per volume; kNoColumn for the wide ones
        std::vector<uint32_t> start;   // per bucket of columns: where its volumes begin in `filed`
        std::vector<uint32_t> filed;   // volume indices by bucket
        std::vector<uint32_t> wide;
        std::vector<uint32_t> fill;
        // Only solid volumes are filed: both lookups pass over triggers.
        void Refresh(const std::vector<Bounds>& all, const std::vector<uint8_t>& solid);
        void Near(glm::vec2 min, glm::vec2 max, std::vector<uint32_t>& out) const;
    };
    Lookup lookup;
    std::vector<uint32_t> near;

    bool Touching(uint64_t key) const {
        auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                                   [](const Contact& c, uint64_t k) { return c.key < k; });
        return it != contacts.end() && it->key == key;
    }
};

namespace {

// A volume covering more cells than this (a district-sized zone) skips the grid and is tested against
// every other volume instead.
constexpr long long kMaxCellsPerVolume = 1024;
// The grid's cells are twice the median volume's width, but never under 2 m: a street's hundreds of thin
// posts and trunks would otherwise make the cells so small that every building's footprint filled hundreds
// of them, refiled each step.
constexpr float kMinCell = 2.0f;

uint32_t CellHash(int x, int z) {
    return (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u);
}

int CellOf(float v, float inv) {
    return static_cast<int>(std::floor(std::clamp(v * inv, -1e9f, 1e9f)));
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }


}  // namespace

constexpr int kNoColumn = std::numeric_limits<int>::min();

void PhysicsWorld::Impl::Lookup::Refresh(const std::vector<Bounds>& all, const std::vector<uint8_t>& solid) {
    bounds = &all;
    const size_t n = all.size();
    size_t buckets = 16;
    while (buckets < n) buckets *= 2;
    column.assign(n, kNoColumn);
    wide.clear();
    start.assign(buckets + 1, 0);
    for (uint32_t i = 0; i < n; ++i) {
        if (!solid[i]) continue;
        const Bounds& v = all[i];
        if (!Finite(v.min) || !Finite(v.max) || v.max.x - v.min.x > kNarrow) {
            wide.push_back(i);
            continue;
        }
        column[i] = CellOf(v.min.x, 1.0f / kColumn);
        ++start[(static_cast<uint32_t>(column[i]) & (buckets - 1)) + 1];
    }
    for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    filed.resize(start[buckets]);
    fill.assign(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < n; ++i)
        if (column[i] != kNoColumn) filed[fill[static_cast<uint32_t>(column[i]) & (buckets - 1)]++] = i;
    stale = false;
}

void PhysicsWorld::Impl::Lookup::Near(glm::vec2 min, glm::vec2 max, std::vector<uint32_t>& found) const {
    found = wide;
    const uint32_t mask = static_cast<uint32_t>(start.size() - 2);
    const int from = CellOf(min.x - kNarrow - kCacheMargin, 1.0f / kColumn), to = CellOf(max.x + kCacheMargin, 1.0f / kColumn);
    auto take = [&](uint32_t i) {
        const Bounds& v = (*bounds)[i];
        if (v.max.x < min.x - kCacheMargin || v.min.x > max.x + kCacheMargin) return;
        if (v.min.z > max.y + kCacheMargin || v.max.z < min.y - kCacheMargin) return;
        found.push_back(i);
    };
    if (static_cast<long long>(to) - from >= static_cast<long long>(mask)) {
        for (uint32_t i : filed) take(i);  // a lookup wider than the columns filed
    } else {
        for (int c = from; c <= to; ++c) {
            uint32_t b = static_cast<uint32_t>(c) & mask;
            for (uint32_t k = start[b]; k < start[b + 1]; ++k)
                if (column[filed[k]] == c) take(filed[k]);
        }
    }
    std::sort(found.begin(), found.end());
}

void PhysicsWorld::Impl::TestPair(uint32_t i, uint32_t j) {
    const Hot& hi = hot[i];
    const Hot& hj = hot[j];
    if (hi.owner == hj.owner || (!hi.trigger && !hj.trigger)) return;
    if (!(hi.layerMask & hj.layerBit) || !(hj.layerMask & hi.layerBit)) return;
    if (!BoundsOverlap(hi.min, hi.max, hj.min, hj.max) || !WorldShape::Overlap(shapes[i], shapes[j])) return;
    pairs.push_back((static_cast<uint64_t>(std::min(i, j)) << 32) | std::max(i, j));
}

// Broad phase: a uniform grid over the ground plane (the city is flat; height is left to the bounds test),
// with cells about twice as wide as a typical volume. Each volume is entered in every cell its bounds
// cover; a pair is tested only in the cell holding the corner where their bounds begin to overlap, so it
// is tested once. Within a cell triggers come first and solids are only paired with them.
void PhysicsWorld::Impl::FindPairs() {
    pairs.clear();
    const uint32_t n = static_cast<uint32_t>(live.size());
    if (n < 2) return;

    widths.resize(n);
    for (uint32_t i = 0; i < n; ++i) widths[i] = std::max(hot[i].max.x - hot[i].min.x, hot[i].max.z - hot[i].min.z);
    std::nth_element(widths.begin(), widths.begin() + n / 2, widths.end());
    const float cell = std::clamp(2.0f * widths[n / 2], kMinCell, 1000.0f);
    const float inv = 1.0f / cell;

    // Volumes that only touch some layers (detection spheres looking for the hero) stay out of the grid and
    // are tested against the members of those layers directly: a crowd of them costs one test per target,
    // not one per neighbour.
    restricted.assign(n, 0);
    for (auto& l : byLayer) l.clear();
    uint32_t present = 0;
    for (uint32_t i = 0; i < n; ++i) {
        restricted[i] = hot[i].layerMask != ~0u;
        int bit = std::countr_zero(hot[i].layerBit);
        byLayer[bit].push_back(i);
        present |= hot[i].layerBit;
    }

    cells.resize(n);
    isBig.assign(n, 0);
    big.clear();
    // Only the triggers are filed in the grid, since every pair needs one: the triggers meet one another in
    // their cells, and each solid then looks up the triggers filed in its own cells.
    size_t total = 0;
    int gx0 = std::numeric_limits<int>::max(), gz0 = gx0, gx1 = std::numeric_limits<int>::min(), gz1 = gx1;
    for (uint32_t i = 0; i < n; ++i) {
        if (restricted[i]) {
            isBig[i] = 2;  // neither in the grid nor in the big list
            continue;
        }
        Cells& c = cells[i];
        c = {CellOf(hot[i].min.x, inv), CellOf(hot[i].min.z, inv), CellOf(hot[i].max.x, inv), CellOf(hot[i].max.z, inv)};
        long long count = (static_cast<long long>(c.x1) - c.x0 + 1) * (static_cast<long long>(c.z1) - c.z0 + 1);
        if (count > kMaxCellsPerVolume) {
            isBig[i] = 1;
            big.push_back(i);
        } else if (hot[i].trigger) {
            total += static_cast<size_t>(count);
            gx0 = std::min(gx0, c.x0);
            gx1 = std::max(gx1, c.x1);
            gz0 = std::min(gz0, c.z0);
            gz1 = std::max(gz1, c.z1);
        }
    }

    if (total > 0) {
        // Counting sort of the triggers' (cell, volume) entries into buckets: the cells themselves, row by
        // row, when the triggers cover a rectangle of few enough of them (a few per volume), so that
        // neighbours are filed near one another; hash buckets otherwise. A cell outside the rectangle is
        // the empty bucket past the last.
        const long long spanX = static_cast<long long>(gx1) - gx0 + 1, spanZ = static_cast<long long>(gz1) - gz0 + 1;
        const bool dense = spanX * spanZ <= 8ll * static_cast<long long>(total + n);
        size_t buckets = 16;
        if (dense) buckets = static_cast<size_t>(spanX * spanZ);
        else
            while (buckets < 2 * total) buckets <<= 1;
        const uint32_t mask = static_cast<uint32_t>(buckets - 1), none = static_cast<uint32_t>(buckets);
        auto bucketOf = [&](int x, int z) {
            if (!dense) return CellHash(x, z) & mask;
            return x < gx0 || x > gx1 || z < gz0 || z > gz1 ? none
                                                            : static_cast<uint32_t>((x - gx0) * spanZ + (z - gz0));
        };
        bucketStart.assign(buckets + 2, 0);
        unsorted.resize(total);
        unsortedBucket.resize(total);
        size_t at = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (isBig[i] || !hot[i].trigger) continue;
            const Cells& c = cells[i];
            for (int x = c.x0; x <= c.x1; ++x)
                for (int z = c.z0; z <= c.z1; ++z) {
                    const uint32_t b = bucketOf(x, z);
                    unsorted[at] = {i, x, z};
                    unsortedBucket[at++] = b;
                    ++bucketStart[b + 1];
                }
        }
        for (size_t b = 0; b <= buckets; ++b) bucketStart[b + 1] += bucketStart[b];
        fillTrigger.assign(bucketStart.begin(), bucketStart.end() - 1);
        entries.resize(total);
        for (size_t k = 0; k < total; ++k) entries[fillTrigger[unsortedBucket[k]]++] = unsorted[k];

        // Whether the pair p, q overlaps first in cell x, z: each pair is tested in one cell only.
        auto here = [inv](const Hot& sp, const Hot& sq, int x, int z) {
            return BoundsOverlap(sp.min, sp.max, sq.min, sq.max) && CellOf(std::max(sp.min.x, sq.min.x), inv) == x &&
                   CellOf(std::max(sp.min.z, sq.min.z), inv) == z;
        };
        for (size_t b = 0; b < buckets; ++b) {
            const uint32_t e = bucketStart[b + 1];
            for (uint32_t p = bucketStart[b]; p < e; ++p) {
                const Entry& ep = entries[p];
                for (uint32_t q = p + 1; q < e; ++q) {
                    const Entry& eq = entries[q];
                    if (eq.x != ep.x || eq.z != ep.z) continue;  // another cell in the same bucket
                    if (here(hot[ep.i], hot[eq.i], ep.x, ep.z)) TestPair(ep.i, eq.i);
                }
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (isBig[i] || hot[i].trigger) continue;
            const Cells& c = cells[i];
            const Hot& sq = hot[i];
            for (int x = c.x0; x <= c.x1; ++x)
                for (int z = c.z0; z <= c.z1; ++z) {
                    const uint32_t b = bucketOf(x, z);
                    for (uint32_t p = bucketStart[b]; p < bucketStart[b + 1]; ++p) {
                        const Entry& ep = entries[p];
                        if (ep.x == x && ep.z == z && here(hot[ep.i], sq, x, z)) TestPair(ep.i, i);
                    }
                }
        }
    }
    for (uint32_t g : big)
        for (uint32_t j = 0; j < n; ++j)
            if (j != g && !restricted[j] && !(isBig[j] == 1 && j < g)) TestPair(g, j);
    for (uint32_t r = 0; r < n; ++r) {
        if (!restricted[r]) continue;
        for (uint32_t bits = hot[r].layerMask & present; bits; bits &= bits - 1)
            for (uint32_t j : byLayer[std::countr_zero(bits)])
                if (j != r && !(restricted[j] && j < r)) TestPair(r, j);
    }

    // Index order is registration order, so this is also the order of the pair keys.
    std::sort(pairs.begin(), pairs.end());
}

namespace {

// Calls the contact hook on every live component of `self`'s object. Hooks may switch, destroy or spawn
// anything, so liveness is checked again before each call; `stillTouching` ends an entry report early when
// an earlier hook has already ended the contact.
template <class StillTouching>
void Notify(const Ref<Volume>& self, const Ref<Volume>& other, bool enter, StillTouching stillTouching) {
    Volume* me = self.Get();
    if (!me) return;
    Ref<Object> obj(me->GetObject());
    std::vector<Ref<Component>> comps;
    comps.reserve(obj->Components().size());
    for (auto& c : obj->Components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Object* o = obj.Get();
        Volume* them = other.Get();
        if (!o || !them || o->IsDestroyed() || !stillTouching()) return;
        Component* c = ref.Get();
        if (!c || !c->Started() || !c->IsActiveAndEnabled()) continue;
        if (enter) c->OnContactEnter(*them);
        else c->OnContactExit(*them);
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (Volume* v : volumes_) v->world_ = nullptr;
    for (RigidBody* b : bodies_) b->world_ = nullptr;
}

size_t PhysicsWorld::ContactCount() const { return state_->contacts.size(); }

uint32_t PhysicsWorld::LayerBit(const std::string& layerName) {
    for (size_t i = 0; i < layerNames_.size(); ++i)
        if (layerNames_[i] == layerName) return 1u << i;
    if (layerNames_.size() >= 32) return 1u;
    layerNames_.push_back(layerName);
    return 1u << (layerNames_.size() - 1);
}

void PhysicsWorld::Add(Volume* v) {
    if (!v || v->world_ == this) return;
    if (v->world_) v->world_->Forget(v);
    v->world_ = this;
    v->serial_ = nextSerial_++;
    volumes_.push_back(v);
    WorldShape s = WorldShape::Of(*v);
    state_->cached.push_back({s.min, s.max});
    state_->solid.push_back(Impl::kUnseen);
    state_->lookup.stale = true;
}

void PhysicsWorld::Remove(Volume* v) { Detach(v, true); }
void PhysicsWorld::Forget(Volume* v) { Detach(v, false); }

void PhysicsWorld::Detach(Volume* v, bool report) {
    if (!v || v->world_ != this) return;
    v->world_ = nullptr;
    auto at = std::find(volumes_.begin(), volumes_.end(), v);
    state_->cached.erase(state_->cached.begin() + (at - volumes_.begin()));
    state_->solid.erase(state_->solid.begin() + (at - volumes_.begin()));
    volumes_.erase(at);
    state_->lookup.stale = true;
    std::vector<Contact> gone;
    auto& cs = state_->contacts;
    for (auto& c : cs)
        if ((c.a == v || c.b == v) && c.announced) gone.push_back(c);
    std::erase_if(cs, [v](const Contact& c) { return c.a == v || c.b == v; });
    if (report) ReportExits(gone);
}

void PhysicsWorld::ReportExits(std::vector<Contact>& gone) {
    std::vector<std::pair<Ref<Volume>, Ref<Volume>>> refs;
    refs.reserve(gone.size());
    for (auto& c : gone) refs.emplace_back(Ref<Volume>(c.a), Ref<Volume>(c.b));
    auto always = [] { return true; };
    for (auto& [a, b] : refs) {
        Notify(a, b, false, always);
        Notify(b, a, false, always);
    }
}

void PhysicsWorld::Add(RigidBody* b) {
    if (!b || b->world_ == this) return;
    if (b->world_) b->world_->Remove(b);
    b->world_ = this;
    bodies_.push_back(b);
}

void PhysicsWorld::Remove(RigidBody* b) {
    if (!b || b->world_ != this) return;
    b->world_ = nullptr;
    std::erase(bodies_, b);
}

namespace {

// Asks for the cache lines of `bytes` at `p`, so that a pass over scattered objects waits for several of
// them at once instead of one after another.
inline void Prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

}  // namespace

// The step's one pass over the world's volumes, in registration order: whether each takes part, and the
// layers and owner of those that do, and the shapes of most. The volumes and their objects lie wherever they were allocated, so each is asked for a few
// volumes ahead of its turn.
void PhysicsWorld::Gather() {
    Impl& st = *state_;
    st.live.clear();
    st.hot.clear();
    st.liveIndex.clear();
    st.characters.clear();
    st.above.clear();
    st.shaped.clear();
    const size_t n = volumes_.size();
    if (st.shapes.size() < n) st.shapes.resize(n);  // written in place; never shrinks
    Volume* const* all = volumes_.data();
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n) Prefetch(all[k + 2 * kAhead], sizeof(Volume));
        if (k + kAhead < n) Prefetch(&all[k + kAhead]->GetObject(), sizeof(Object));
        Volume* v = all[k];
        st.solid[k] = v->isTrigger ? 0 : 1;
        if (!Takes(*v)) continue;
        const uint32_t g = static_cast<uint32_t>(st.live.size());
        const bool body = v->character && !v->isTrigger && v->shape == Volume::Shape::Capsule;
        const Object* parent = v->GetObject().Parent();
        st.hot.push_back({{}, v->layerBit_, {}, v->layerMask_, &v->GetObject(), v->isTrigger ? 1u : 0u, v->serial_});
        // A volume on a child object (an enemy's sight) is placed after the push-apart, once: its parent is
        // likely to move, and its shape costs the most to work out.
        const bool now = body || !parent;
        if (now) {
            WorldShape& shape = st.shapes[g] = WorldShape::Of(*v);
            st.hot.back().min = shape.min;
            st.hot.back().max = shape.max;
            if (body) st.characters.push_back(g);
        }
        st.shaped.push_back(now ? 1 : 0);
        st.live.push_back(v);
        st.liveIndex.push_back(static_cast<uint32_t>(k));
        st.above.push_back({parent, parent && parent->Parent()});
    }
}

// Places the volumes the pass left for later, and again those whose object, or an object above it, moved
// since (pushed apart, carried by a rigid body).
void PhysicsWorld::PlaceRest() {
    Impl& st = *state_;
    const size_t size = [&] {
        size_t s = 16;
        while (s < 2 * st.moved.size()) s *= 2;
        return s;
    }();
    const size_t mask = size - 1;
    auto slot = [mask](const Object* o) { return (reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull & mask; };
    st.movedTable.assign(size, nullptr);
    for (const Object* o : st.moved) {
        size_t at = slot(o);
        while (st.movedTable[at] && st.movedTable[at] != o) at = (at + 1) & mask;
        st.movedTable[at] = o;
    }
    auto wasMoved = [&](const Object* o) {
        for (size_t at = slot(o); st.movedTable[at]; at = (at + 1) & mask)
            if (st.movedTable[at] == o) return true;
        return false;
    };
    st.redo.clear();
    const bool anyMoved = !st.moved.empty();
    for (uint32_t g = 0; g < st.live.size(); ++g) {
        bool redo = !st.shaped[g];
        if (!redo && anyMoved) {
            const Impl::Above& up = st.above[g];
            redo = wasMoved(st.hot[g].owner) || (up.parent && wasMoved(up.parent));
            if (!redo && up.deeper)
                for (const Object* o = up.parent->Parent(); o && !redo; o = o->Parent()) redo = wasMoved(o);
        }
        if (redo) st.redo.push_back(g);
    }
    st.moved.clear();
    constexpr size_t kAhead = 8;
    const size_t count = st.redo.size();
    for (size_t r = 0; r < count; ++r) {
        if (r + 2 * kAhead < count) Prefetch(st.live[st.redo[r + 2 * kAhead]], sizeof(Volume));
        if (r + kAhead < count) Prefetch(st.hot[st.redo[r + kAhead]].owner, sizeof(Object));
        const uint32_t g = st.redo[r];
        const WorldShape& shape = st.shapes[g] = WorldShape::Of(*st.live[g]);
        st.hot[g].min = shape.min;
        st.hot[g].max = shape.max;
    }
}

// Files the bodies in `cells` cells (`cellOf` gives a cell's number, `cells` for one where no body can be)
// and lists every overlapping pair once: each body meets the later bodies of its own cell and those of its
// four forward neighbours.
template <class CellNumber>
void PhysicsWorld::FindOverlaps(uint32_t cells, CellNumber cellOf, const BodyGrid& grid) {
    Impl& st = *state_;
    const auto& bodies = st.bodies;
    const uint32_t n = static_cast<uint32_t>(bodies.size());
    st.bodyStart.assign(cells + 2, 0);
    st.bodyCell.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        st.bodyCell[i] = cellOf(bodies[i].cx, bodies[i].cz);
        ++st.bodyStart[st.bodyCell[i] + 1];
    }
    for (uint32_t k = 0; k <= cells; ++k) st.bodyStart[k + 1] += st.bodyStart[k];
    st.bodyFill.assign(st.bodyStart.begin(), st.bodyStart.end() - 1);
    st.bodyFiled.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const Impl::Body& b = bodies[i];
        st.bodyFiled[st.bodyFill[st.bodyCell[i]]++] = {b.at, b.y0, b.y1, b.radius, b.cx, b.cz, i, b.serial, b.owner};
    }

    auto& overlaps = st.overlaps;
    overlaps.clear();
    auto test = [&overlaps](const Impl::Filed& a, const Impl::Filed& b) {
        if (b.y0 > a.y1 || b.y1 < a.y0 || a.owner == b.owner) return;
        const Impl::Filed& p = a.index < b.index ? a : b;
        const Impl::Filed& q = a.index < b.index ? b : a;
        const glm::vec2 d = q.at - p.at;
        const float reach = p.radius + q.radius;
        // Most neighbours are clearly apart: the square root is taken only near the reach.
        const float far = reach * 1.001f;
        if (glm::dot(d, d) > far * far) return;
        const float dist = glm::length(d);
        if (dist >= reach) return;
        // Two bodies on one spot part along a fixed direction, the later-joined one to +x.
        const glm::vec2 dir = dist > 1e-5f ? d / dist : glm::vec2(p.serial < q.serial ? 1.0f : -1.0f, 0.0f);
        const uint32_t rank = static_cast<uint32_t>((q.cx - p.cx + 1) * 3 + (q.cz - p.cz + 1));
        overlaps.push_back({p.index, rank << Impl::kRankShift | q.index, 0.5f * (reach - dist) * dir});
    };
    // A packed crowd has most of its neighbours near the reach: they are sifted first without a branch
    // each, and the few close enough are then measured.
    st.bodyNear.resize(n);
    uint32_t* const near = st.bodyNear.data();
    static constexpr int kForward[4][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (uint32_t c = 0; c < cells; ++c) {
        const uint32_t end = st.bodyStart[c + 1];
        for (uint32_t k = st.bodyStart[c]; k < end; ++k) {
            const Impl::Filed& p = st.bodyFiled[k];
            uint32_t found = 0;
            // The bodies from..to of row x whose cell lies within `spread` of z along the row.
            auto sift = [&](uint32_t from, uint32_t to, int x, int z, int spread) {
                for (uint32_t m = from; m < to; ++m) {
                    const Impl::Filed& q = st.bodyFiled[m];
                    const glm::vec2 d = q.at - p.at;
                    const float far = (p.radius + q.radius) * 1.001f;
                    const bool close = (q.cx == x) & (q.cz - z <= spread) & (z - q.cz <= spread) & (q.y0 <= p.y1) & (q.y1 >= p.y0) &
                                       (q.owner != p.owner) & (glm::dot(d, d) <= far * far);
                    near[found] = m;
                    found += close;
                }
            };
            if (grid.rowCells) {
                // Filed row by row: the rest of this cell and the next one along the row lie together, and
                // so do the three cells beside them in the next row.
                const int zHi = std::min(p.cz + 1, grid.z1), zLo = std::max(p.cz - 1, grid.z0);
                sift(k + 1, st.bodyStart[cellOf(p.cx, zHi) + 1], p.cx, p.cz, 1);
                if (p.cx < grid.x1)
                    sift(st.bodyStart[cellOf(p.cx + 1, zLo)], st.bodyStart[cellOf(p.cx + 1, zHi) + 1], p.cx + 1, p.cz, 1);
            } else {
                sift(k + 1, end, p.cx, p.cz, 0);
                for (const auto& f : kForward) {
                    const int x = p.cx + f[0], z = p.cz + f[1];
                    const uint32_t nb = cellOf(x, z);
                    sift(st.bodyStart[nb], st.bodyStart[nb + 1], x, z, 0);
                }
            }
            for (uint32_t i = 0; i < found; ++i) test(p, st.bodyFiled[near[i]]);
        }
    }
}

// Upright capsules only (characters stand): the overlap is taken on the ground plane, between the cores'
// ground positions, where their height ranges meet. Bodies are filed in a ground grid of cells as wide as
// the widest body, so a pair that overlaps sits in the same or neighbouring cells and a packed crowd costs
// each body its few neighbours; each pair is met once, from the cell it and its forward neighbours share.
// Pushes are summed first and applied after, so the order bodies joined the world does not bias who moves.
void PhysicsWorld::SeparateCharacters() {
    Impl& st = *state_;
    auto& bodies = st.bodies;
    bodies.clear();
    float widest = 0.0f;
    for (uint32_t g : st.characters) {
        const WorldShape& s = st.shapes[g];
        if (!Finite(s.min) || !Finite(s.max)) continue;
        const glm::vec3 mid = 0.5f * (s.a + s.b);
        bodies.push_back({st.live[g], st.hot[g].owner, 0, 0, s.min.y, s.max.y, {mid.x, mid.z}, s.radius,
                          st.hot[g].serial, {0, 0}});
        widest = std::max(widest, 2.0f * s.radius);
    }
    const uint32_t n = static_cast<uint32_t>(bodies.size());
    if (n < 2 || widest <= 0.0f) return;

    const float inv = 1.0f / widest;
    int x0 = std::numeric_limits<int>::max(), z0 = x0, x1 = std::numeric_limits<int>::min(), z1 = x1;
    for (Impl::Body& b : bodies) {
        b.cx = CellOf(b.at.x, inv);
        b.cz = CellOf(b.at.y, inv);
        x0 = std::min(x0, b.cx);
        x1 = std::max(x1, b.cx);
        z0 = std::min(z0, b.cz);
        z1 = std::max(z1, b.cz);
    }
    // A crowd whose cells span a small rectangle is filed in it row by row, so that neighbouring cells lie
    // near one another; a scattered one in hash buckets.
    const long long rows = static_cast<long long>(x1) - x0 + 1, cols = static_cast<long long>(z1) - z0 + 1;
    if (rows * cols <= 8ll * n) {
        const uint32_t count = static_cast<uint32_t>(rows * cols);
        const int w = static_cast<int>(cols);
        FindOverlaps(
            count,
            [=](int x, int z) {
                return x < x0 || x > x1 || z < z0 || z > z1 ? count : static_cast<uint32_t>((x - x0) * w + (z - z0));
            },
            {w, x1, z0, z1});
    } else {
        uint32_t buckets = 16;
        while (buckets < 2 * n) buckets <<= 1;
        const uint32_t mask = buckets - 1;
        FindOverlaps(buckets, [=](int x, int z) { return CellHash(x, z) & mask; }, {0, 0, 0, 0});
    }
    auto& overlaps = st.overlaps;
    if (overlaps.empty()) return;

    // Into the order (lo, rank, hi): counted by lo, then each body's few sorted.
    st.overlapStart.assign(n + 1, 0);
    for (const Impl::Overlap& o : overlaps) ++st.overlapStart[o.lo + 1];
    for (uint32_t i = 0; i < n; ++i) st.overlapStart[i + 1] += st.overlapStart[i];
    st.bodyFill.assign(st.overlapStart.begin(), st.overlapStart.end() - 1);
    st.overlapsByBody.resize(overlaps.size());
    for (const Impl::Overlap& o : overlaps) st.overlapsByBody[st.bodyFill[o.lo]++] = {o.order, o.half};
    auto before = [](const Impl::Push& x, const Impl::Push& y) { return x.order < y.order; };
    for (uint32_t i = 0; i < n; ++i) {
        Impl::Push* from = st.overlapsByBody.data() + st.overlapStart[i];
        Impl::Push* to = st.overlapsByBody.data() + st.overlapStart[i + 1];
        if (to - from < 16) {
            for (Impl::Push* x = from + 1; x < to; ++x) {
                const Impl::Push moving = *x;
                Impl::Push* y = x;
                for (; y > from && before(moving, *(y - 1)); --y) *y = *(y - 1);
                *y = moving;
            }
        } else {
            std::sort(from, to, before);
        }
    }
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t k = st.overlapStart[i]; k < st.overlapStart[i + 1]; ++k) {
            const Impl::Push& o = st.overlapsByBody[k];
            bodies[i].push -= o.half;
            bodies[o.order & Impl::kBodyBits].push += o.half;
        }
    for (const Impl::Body& b : bodies) {
        if (b.push == glm::vec2(0.0f)) continue;
        Transform& t = b.v->GetTransform();
        t.SetPosition(t.Position() + glm::vec3(b.push.x, 0.0f, b.push.y));
        st.moved.push_back(b.owner);
    }
}

void PhysicsWorld::Step(float dt) {
    Impl& st = *state_;
    // One pass finds every volume where it stands; character bodies part and rigid bodies move next, and
    // the volumes they moved are worked out again, so contacts see where they ended up.
    Gather();
    SeparateCharacters();
    for (RigidBody* rb : bodies_) {
        if (rb->isKinematic || !rb->IsActiveAndEnabled()) continue;
        glm::vec3 v0 = rb->velocity, v = v0;
        if (rb->useGravity) v.y += kGravity * dt;
        if (rb->drag > 0.0f) v *= std::max(0.0f, 1.0f - rb->drag * dt);
        Transform& tr = rb->GetTransform();
        glm::vec3 pos = tr.Position() + 0.5f * (v0 + v) * dt;  // exact for constant gravity
        tr.SetPosition(pos);
        st.moved.push_back(&rb->GetObject());
        float bottom = INFINITY;
        for (auto& c : rb->GetObject().Components())
            if (auto* vol = dynamic_cast<Volume*>(c.get()); vol && !vol->isTrigger && vol->Enabled())
                bottom = std::min(bottom, WorldShape::Of(*vol).min.y);
        if (bottom < 0.0f) {
            pos.y -= bottom;
            tr.SetPosition(pos);
            if (v.y < 0.0f) v.y = 0.0f;
        }
        rb->velocity = v;
    }
    PlaceRest();

    // The bounds of every volume that takes part are kept for the lookups; one sent to infinity touches
    // nothing.
    size_t kept = 0;
    for (size_t g = 0; g < st.live.size(); ++g) {
        const WorldShape& shape = st.shapes[g];
        st.cached[st.liveIndex[g]] = {shape.min, shape.max};
        if (!Finite(shape.min) || !Finite(shape.max)) continue;
        if (kept != g) {
            st.live[kept] = st.live[g];
            st.shapes[kept] = shape;
            st.hot[kept] = st.hot[g];
        }
        ++kept;
    }
    st.live.resize(kept);
    st.hot.resize(kept);
    st.lookup.Refresh(st.cached, st.solid);

    st.FindPairs();

    // Compare with last step's contacts: what is new enters, what is missing exits.
    st.next.clear();
    st.next.reserve(st.pairs.size());
    std::vector<Contact> exits;
    std::vector<uint64_t> enters;
    auto& old = st.contacts;
    size_t k = 0;
    for (uint64_t p : st.pairs) {
        const uint32_t i = uint32_t(p >> 32), j = uint32_t(p & 0xffffffffu);
        Volume* a = st.live[i];
        Volume* b = st.live[j];
        uint64_t key = PairKey(st.hot[i].serial, st.hot[j].serial);
        while (k < old.size() && old[k].key < key) {
            if (old[k].announced) exits.push_back(old[k]);
            ++k;
        }
        if (k < old.size() && old[k].key == key) {
            st.next.push_back(old[k++]);
        } else {
            st.next.push_back({key, a, b, false});
            enters.push_back(key);
        }
    }
    for (; k < old.size(); ++k)
        if (old[k].announced) exits.push_back(old[k]);
    std::swap(st.contacts, st.next);

    if (exits.empty() && enters.empty()) return;
    std::vector<std::pair<Ref<Volume>, Ref<Volume>>> enterRefs;
    enterRefs.reserve(enters.size());
    for (uint64_t key : enters) {
        auto it = std::lower_bound(st.contacts.begin(), st.contacts.end(), key,
                                   [](const Contact& c, uint64_t x) { return c.key < x; });
        enterRefs.emplace_back(Ref<Volume>(it->a), Ref<Volume>(it->b));
    }
    ReportExits(exits);
    for (size_t i = 0; i < enters.size(); ++i) {
        uint64_t key = enters[i];
        auto& contacts = state_->contacts;
        auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                                   [](const Contact& c, uint64_t x) { return c.key < x; });
        // An earlier hook may have switched one of them off already; then there is nothing to announce.
        if (it == contacts.end() || it->key != key || it->announced) continue;
        // Nor when a hook of this step destroyed either side (a fireball spent on the first enemy it met
        // does not also reach the one beside it). Both sides of the pair that did it still hear it.
        Volume* va = enterRefs[i].first.Get();
        Volume* vb = enterRefs[i].second.Get();
        if (!va || !vb || va->GetObject().IsDestroyed() || vb->GetObject().IsDestroyed()) continue;
        it->announced = true;
        auto touching = [this, key] { return state_->Touching(key); };
        Notify(enterRefs[i].first, enterRefs[i].second, true, touching);
        Notify(enterRefs[i].second, enterRefs[i].first, true, touching);
    }
}

glm::vec3 PhysicsWorld::ResolveCapsule(const glm::vec3& foot, float radius, float height, bool& grounded,
                                       const Volume* ignore) const {
    grounded = false;
    glm::vec3 p = foot;
    const float r = std::max(radius, 0.0f);
    const float h = std::max(height, 2.0f * r);
    const Object* skip = ignore ? &ignore->GetObject() : nullptr;
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        glm::vec3 a = p + glm::vec3(0, r, 0), b = p + glm::vec3(0, h - r, 0);
        glm::vec3 reach(r + kSkin + kCacheMargin);
        glm::vec3 qmin = glm::min(a, b) - reach, qmax = glm::max(a, b) + reach;
        for (uint32_t i : Near({qmin.x, qmin.z}, {qmax.x, qmax.z})) {
            const Volume* v = volumes_[i];
            if (v->isTrigger || &v->GetObject() == skip || v->GetObject().IsDestroyed() || !v->IsActiveAndEnabled())
                continue;
            if (!BoundsOverlap(state_->cached[i].min, state_->cached[i].max, qmin, qmax)) continue;
            WorldShape s = WorldShape::Of(*v);
            glm::vec3 n;
            float depth;
            s.Separation(a, b, r, n, depth);
            if (depth < -kSkin) continue;
            if (n.y >= kFloorNormal) grounded = true;
            if (depth <= 0.0f) continue;
            glm::vec3 push;
            if (std::abs(n.y) >= kFloorNormal) {
                // Floors lift straight up (no sliding off a gentle edge); ceilings push straight down.
                push = {0.0f, depth / n.y, 0.0f};
            } else {
                // Walls push sideways only, so running into one never lifts the hero or drives it down.
                glm::vec3 side(n.x, 0.0f, n.z);
                float l = glm::length(side);
                push = side / l * (depth / l);
            }
            p += push;
            a += push;
            b += push;
            moved = true;
        }
        if (!moved) break;
    }
    if (p.y < kSkin) {
        p.y = std::max(p.y, 0.0f);
        grounded = true;
    }
    return p;
}

const std::vector<uint32_t>& PhysicsWorld::Near(glm::vec2 min, glm::vec2 max) const {
    Impl& st = *state_;
    if (st.lookup.stale) {
        // Volumes that joined since the last step are read as they are now.
        for (size_t k = 0; k < volumes_.size(); ++k)
            if (st.solid[k] == Impl::kUnseen) st.solid[k] = volumes_[k]->isTrigger ? 0 : 1;
        st.lookup.Refresh(st.cached, st.solid);
    }
    st.lookup.Near(min, max, st.near);
    return st.near;
}

float PhysicsWorld::GroundHeight(const glm::vec3& point) const {
    float best = 0.0f;
    for (uint32_t i : Near({point.x, point.z}, {point.x, point.z})) {
        const Volume* v = volumes_[i];
        const Impl::Bounds& c = state_->cached[i];
        if (v->isTrigger || v->GetObject().IsDestroyed() || !v->IsActiveAndEnabled()) continue;
        if (point.x < c.min.x - kCacheMargin || point.x > c.max.x + kCacheMargin || point.z < c.min.z - kCacheMargin ||
            point.z > c.max.z + kCacheMargin || c.min.y > point.y + kCacheMargin)
            continue;
        float top;
        if (WorldShape::Of(*v).TopOnVertical(point, top) && top <= point.y + kSkin && top > best) best = top;
    }
    return best;
}

}  // namespace platform
