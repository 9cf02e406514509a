#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Every object and component owns a slot in one process-wide table. A handle remembers the slot and the
// generation it saw; once the owner is freed the generation moves on and the handle reads empty.
class SlotTable {
public:
    static uint32_t Acquire(void* owner, uint32_t& generation);
    static void Release(uint32_t index);
    static bool Alive(uint32_t index, uint32_t generation) {
        auto& s = slots();
        return index < s.size() && s[index].generation == generation && s[index].owner != nullptr;
    }

private:
    struct Slot {
        void* owner = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
};

// Base of everything a handle can point at.
class Tracked {
public:
    Tracked() { slot_ = SlotTable::Acquire(this, generation_); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { SlotTable::Release(slot_); }
    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }
    template <class U>
    Ref(const Ref<U>& other) { Set(other.Get()); }

    void Set(T* target) {
        ptr_ = target;
        if (target) {
            slot_ = target->Slot();
            generation_ = target->Generation();
        }
    }
    T* Get() const { return ptr_ && SlotTable::Alive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    void Reset() { ptr_ = nullptr; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
