/*
 * Hands out and checks the index and generation pairs behind Handle. Constructors take a slot, the
 * most recently freed one first, and the destructor returns it. A new slot goes to generation 1,
 * to 2 when its object dies and to 3 for the next owner, so a handle holding 1 no longer matches.
 */
#include "engine/scene/Handle.h"

#include <new>
#include <vector>

namespace engine {

namespace {

struct Slot {
    Handled* object = nullptr;
    std::uint32_t generation = 0;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
};

// Never destroyed: objects held by other statics may outlive any ordinary static table.
Table& GetTable() {
    alignas(Table) static unsigned char storage[sizeof(Table)];
    static Table* table = new (storage) Table;
    return *table;
}

} // namespace

Handled::Handled() {
    Table& table = GetTable();
    if (table.free.empty()) {
        index_ = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back({});
    } else {
        index_ = table.free.back();
        table.free.pop_back();
    }
    Slot& slot = table.slots[index_];
    // Zero means a null handle, so a count that wraps skips to 1.
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    slot.object = this;
    generation_ = slot.generation;
}

// A copy takes its own slot, so handles to the source never reach it.
Handled::Handled(const Handled&) : Handled() {}

void Handled::RenewHandle() {
    Slot& slot = GetTable().slots[index_];
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    generation_ = slot.generation;
}

Handled::~Handled() {
    Table& table = GetTable();
    Slot& slot = table.slots[index_];
    slot.object = nullptr;
    ++slot.generation;
    table.free.push_back(index_);
}

Handled* detail::ResolveHandle(std::uint32_t index, std::uint32_t generation) {
    const Table& table = GetTable();
    if (index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

} // namespace engine
