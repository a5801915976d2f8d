// Turns a clip description into samples.
//
// Deterministic: the same description gives bit-identical samples on every
// run and on every thread (noise comes from generators seeded from the clip's
// name and the layer or note it belongs to). The result is normalised so its
// loudest sample is at the description's level, or, with a loudness, mastered
// to that loudness under the level (mastering.hpp).
//
// Music loops seamlessly: notes and echoes still sounding at the end of the
// piece are wrapped onto its start, so playing it looped has no seam.
//
// Cost grows with sounding notes x their length: an effect takes well under
// 5 ms, a piece of music about 6 ms per second of music (200 ms for the 31 s
// match loop with its mastering, release build; see bench/audio_openal). Call it off the frame
// thread (ClipLibrary does), or run it as a SynthesisJob a slice at a time.
#pragma once

#include "engine/audio_openal/clip_data.hpp"
#include "engine/audio_openal/clip_description.hpp"
#include "engine/audio_openal/mastering.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace ga::audio {

ClipData synthesise(const ClipDescription& description);

// The same synthesis cut into small steps, for a thread that must not stall
// (a build without threads synthesises on its frame thread): each step() is
// one note of a voice, one pass of a drum pattern, the end of a voice, the
// peak levelling (one pass over the samples), or a slice of the loudness
// mastering. The result is synthesise()'s, bit for bit.
//
// `description` must outlive the job; the job stays where it was made (its
// steps point into it).
class SynthesisJob {
public:
    // Samples of one mastering step: about half a millisecond.
    static constexpr std::size_t kMasteringSlice = 1 << 16;

    explicit SynthesisJob(const ClipDescription& description);
    ~SynthesisJob();
    SynthesisJob(const SynthesisJob&) = delete;
    SynthesisJob& operator=(const SynthesisJob&) = delete;

    bool done() const;
    void step();  // nothing once done
    // The clip, running what is left first; once.
    ClipData take();

private:
    ClipData clip_;
    std::vector<float> buffer_;  // the voice or drum kit being rendered
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    std::unique_ptr<LoudnessMastering> mastering_;  // the last steps, when the clip has a loudness
};

}  // namespace ga::audio
