// Where a game's clips come from: every clip is known (by name, with its
// length) from the start, and its samples are ready some time later.
//
// How the samples get made is the store's business: ClipLibrary synthesises
// them on a worker thread; a store for a platform without threads can make
// them a slice at a time in update(). Devices never ask; a SynthesisGate
// polls is_ready() and hands a clip on once it is.
#pragma once

#include "engine/audio_openal/clip_data.hpp"

#include <string_view>

namespace ga::audio {

class ClipStore {
public:
    virtual ~ClipStore() = default;

    // The clip of that asset name, with `frames` known and its samples
    // perhaps still to come; nullptr for an unknown name. Never waits.
    virtual const ClipData* find(std::string_view name) const = 0;
    // True once `clip`'s samples are made and will not change again.
    virtual bool is_ready(const ClipData& clip) const = 0;
    // `clip` is wanted now: make it before the others still to do.
    virtual void want(const ClipData& clip) = 0;
    // Once per frame, on the thread that uses the devices.
    virtual void update() {}
};

}  // namespace ga::audio
