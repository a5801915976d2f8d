// Audio: clips and the sources that play them.
#pragma once

#include <string>

#include "platform/objects.hpp"

namespace ga {

// A sound asset. Its length is known as soon as the assets load; its samples
// may still be in the making (the backend waits for them on first play).
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds, at pitch 1
    int backend_id = -1;
};

inline float clip_length(const AudioClip& clip) { return clip.length; }

class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;

    void play();
    void stop();
    bool is_playing() const;

    // The backend follows the fields every frame; setters just write them.
    void visit_fields(FieldVisitor& v) override;
    void on_disable() override;
    ~AudioSource() override;

    // Engine use: hands field changes to the backend, once per frame.
    void sync();
    std::int32_t source = -1;
    bool playing = false;  // mirrored for dumps

private:
    const AudioClip* synced_clip_ = nullptr;
};

}  // namespace ga
