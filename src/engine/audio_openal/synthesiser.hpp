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
// thread (ClipLibrary does).
#pragma once

#include "engine/audio_openal/clip_data.hpp"
#include "engine/audio_openal/clip_description.hpp"

namespace ga::audio {

ClipData synthesise(const ClipDescription& description);

}  // namespace ga::audio
