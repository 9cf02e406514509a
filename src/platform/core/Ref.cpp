/*
 * Hands out slot indexes for owners and reuses released ones, last released first.
 */
#include "platform/core/Ref.hpp"

namespace platform {

std::vector<SlotTable::Slot>& SlotTable::slots() {
    static std::vector<Slot> table(1);  // slot 0 is never handed out
    return table;
}

std::vector<uint32_t>& SlotTable::freeList() {
    static std::vector<uint32_t> list;
    return list;
}

uint32_t SlotTable::Acquire(void* owner, uint32_t& generation) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].owner = owner;
    generation = s[index].generation;
    return index;
}

void SlotTable::Release(uint32_t index) {
    auto& s = slots();
    s[index].owner = nullptr;
    // An index and generation pair taken earlier no longer matches, even after the slot gets a new
    // owner: released at generation 4, it is next handed out with 5.
    ++s[index].generation;
    freeList().push_back(index);
}

}  // namespace platform
