// Live sources by id, with generations so stale ids are refused. Shared by
// the backends; each keeps its own backend data next to the state.
#pragma once

#include "engine/audio_openal/device.hpp"

#include <cstdint>
#include <vector>

namespace ga::audio {

class SourceTable {
public:
    struct Slot {
        std::uint32_t generation = 1;
        bool alive = false;
        SourceState state;
        int voice = -1;  // backend mixing voice while playing, -1 for none
    };

    SourceId create();
    // False for a stale id.
    bool destroy(SourceId id);
    Slot* find(SourceId id);
    const Slot* find(SourceId id) const;
    SourceId id_of(std::uint32_t index) const;
    std::size_t live_count() const { return live_; }

    // Every slot, dead ones included; check Slot::alive.
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }

private:
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace ga::audio
