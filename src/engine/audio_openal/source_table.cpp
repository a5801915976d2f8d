/*
 * Hands out ids made of a slot index and a generation, and reuses the slots of destroyed sources.
 * Destroying raises the generation, so after {3, 1} goes, the slot returns as {3, 2} and the old
 * id no longer matches. Indices stay fixed, but create() may grow the vector, which invalidates
 * Slot pointers obtained earlier.
 */
#include "engine/audio_openal/source_table.hpp"

namespace ga::audio {

SourceId SourceTable::create() {
    std::uint32_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.alive = true;
    // A reused slot still holds its last source's settings, so they are reset here.
    slot.state = SourceState{};
    slot.voice = -1;
    ++live_;
    return SourceId{index, slot.generation};
}

bool SourceTable::destroy(SourceId id) {
    Slot* slot = find(id);
    if (slot == nullptr) {
        return false;
    }
    slot->alive = false;
    slot->voice = -1;
    // Generation 0 means "never live"; skip it when the counter wraps.
    if (++slot->generation == 0) {
        slot->generation = 1;
    }
    free_.push_back(id.index);
    --live_;
    return true;
}

SourceTable::Slot* SourceTable::find(SourceId id) {
    if (id.index >= slots_.size()) {
        return nullptr;
    }
    Slot& slot = slots_[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

const SourceTable::Slot* SourceTable::find(SourceId id) const { return const_cast<SourceTable*>(this)->find(id); }

SourceId SourceTable::id_of(std::uint32_t index) const { return SourceId{index, slots_[index].generation}; }

}  // namespace ga::audio
