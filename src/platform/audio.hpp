// Audio: clips and the sources that play them.
#pragma once

#include <string>

#include "platform/objects.hpp"

namespace ga {

// A sound asset. Its length is known as soon as the assets load; its samples
// may still be in the making (a source asked to play it starts once they
// are there, without holding up a frame).
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds, at pitch 1
};

inline float clip_length(const AudioClip& clip) { return clip.length; }

// Plays one clip. The fields are read once a frame, after the after-frame
// steps, so setting them is all it takes; play() and stop() act at once.
// Volume is kept within [0, 1] and pitch within [1/16, 16] by the output
// (the fields keep what was written).
class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;

    // Starts the clip from its beginning, also when already playing; does
    // nothing without a clip. A source that is switched off stops.
    virtual void play() = 0;
    virtual void stop() = 0;
    // False once a non-looping clip has played to its end (at its pitch).
    virtual bool is_playing() const = 0;

protected:
    AudioSource() = default;  // the engine makes them (add_component)
};

}  // namespace ga
