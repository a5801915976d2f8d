#include "engine/audio_openal/synthesiser.hpp"

#include "engine/audio_openal/mastering.hpp"
#include "engine/audio_openal/tone_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

namespace ga::audio {
namespace {

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// splitmix64 step: well-spread seeds from small, related inputs.
std::uint64_t mix_seed(std::uint64_t seed, std::uint64_t salt) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

long long seconds_to_frame(double seconds, int sample_rate) { return std::llround(seconds * sample_rate); }

std::span<float> from(std::vector<float>& buffer, long long frame) {
    const auto start = static_cast<std::size_t>(std::clamp(frame, 0LL, static_cast<long long>(buffer.size())));
    return std::span<float>(buffer).subspan(start);
}

void add_layers(const std::vector<Layer>& layers, long long at_frame, float gain, std::uint64_t seed, int sample_rate,
                std::vector<float>& out) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        ToneNote note;
        note.tone = &layer.tone;
        note.frequency = &layer.frequency;
        note.held_seconds = layer.duration;
        note.gain = gain;
        note.seed = mix_seed(seed, i);
        add_tone(note, sample_rate, from(out, at_frame + seconds_to_frame(layer.start, sample_rate)));
    }
}

void normalise(std::vector<float>& samples, float level) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    if (peak <= 0.0f) {
        return;
    }
    const float scale = level / peak;
    for (float& s : samples) {
        s *= scale;
    }
}

// Adds what rang on past the loop point back onto the start, then drops it.
void wrap_tail(std::vector<float>& buffer, std::size_t loop_frames) {
    for (std::size_t i = loop_frames; i < buffer.size(); ++i) {
        buffer[i % loop_frames] += buffer[i];
    }
    buffer.resize(loop_frames);
}

// Feedback echo around the loop. The delay line is run twice over the loop:
// the first pass fills it with what the end of the piece would feed into the
// start, the second produces the steady state a looping listener hears.
void add_circular_echo(std::vector<float>& buffer, std::size_t delay, float feedback, float mix) {
    const std::size_t n = buffer.size();
    if (delay == 0 || delay >= n) {
        return;
    }
    std::vector<float> line(n, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t back = (i + n - delay) % n;
            line[i] = buffer[back] + feedback * line[back];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] += mix * line[i];
    }
}

std::size_t repeats_of(double pattern_beats, double total_beats) {
    return static_cast<std::size_t>(std::llround(total_beats / pattern_beats));
}

void add_voice(const Voice& voice, const MusicBody& music, std::uint64_t seed, int sample_rate,
               std::vector<float>& mix) {
    const std::size_t loop_frames = mix.size();
    const double spb = music.seconds_per_beat();
    const HzCurve unit_curve{CurvePoint{0.0f, 1.0f}};

    long long longest_note = 0;
    for (const NoteEvent& event : voice.notes) {
        const double held = event.beats * spb * voice.gate;
        longest_note = std::max(longest_note, seconds_to_frame(held + voice.tone.envelope.release, sample_rate) + 1);
    }
    std::vector<float> buffer(loop_frames + static_cast<std::size_t>(longest_note), 0.0f);

    const std::size_t repeats = repeats_of(voice.pattern_beats, music.total_beats());
    std::uint64_t note_index = 0;
    for (std::size_t rep = 0; rep < repeats; ++rep) {
        for (const NoteEvent& event : voice.notes) {
            const double start_beat = static_cast<double>(rep) * voice.pattern_beats + event.start_beat;
            const long long start = seconds_to_frame(start_beat * spb, sample_rate);
            for (const int midi : event.midi_notes) {
                ToneNote note;
                note.tone = &voice.tone;
                note.frequency = &unit_curve;
                note.frequency_scale = midi_to_hz(midi);
                note.held_seconds = static_cast<float>(event.beats * spb * voice.gate);
                note.gain = event.velocity;
                note.seed = mix_seed(seed, note_index++);
                add_tone(note, sample_rate, from(buffer, start));
            }
        }
    }
    wrap_tail(buffer, loop_frames);
    if (voice.echo) {
        const auto delay = static_cast<std::size_t>(seconds_to_frame(voice.echo->delay_beats * spb, sample_rate));
        add_circular_echo(buffer, delay, voice.echo->feedback, voice.echo->mix);
    }
    for (std::size_t i = 0; i < loop_frames; ++i) {
        mix[i] += buffer[i];
    }
}

void add_drums(const Drums& drums, const MusicBody& music, std::uint64_t seed, int sample_rate,
               std::vector<float>& mix) {
    const std::size_t loop_frames = mix.size();
    const double spb = music.seconds_per_beat();
    long long longest_hit = 0;
    for (const DrumInstrument& instrument : drums.instruments) {
        for (const Layer& layer : instrument.layers) {
            longest_hit = std::max(longest_hit, seconds_to_frame(layer.end(), sample_rate) + 1);
        }
    }
    std::vector<float> buffer(loop_frames + static_cast<std::size_t>(longest_hit), 0.0f);
    for (std::size_t k = 0; k < drums.instruments.size(); ++k) {
        const DrumInstrument& instrument = drums.instruments[k];
        const std::uint64_t instrument_seed = mix_seed(seed, k);
        const std::size_t repeats = repeats_of(instrument.pattern_beats, music.total_beats());
        for (std::size_t rep = 0; rep < repeats; ++rep) {
            for (const DrumHit& hit : instrument.hits) {
                const double beat = static_cast<double>(rep) * instrument.pattern_beats + hit.beat;
                add_layers(instrument.layers, seconds_to_frame(beat * spb, sample_rate), drums.gain * hit.velocity,
                           instrument_seed, sample_rate, buffer);
            }
        }
    }
    wrap_tail(buffer, loop_frames);
    for (std::size_t i = 0; i < loop_frames; ++i) {
        mix[i] += buffer[i];
    }
}

}  // namespace

ClipData synthesise(const ClipDescription& description) {
    ClipData clip;
    clip.name = description.name;
    clip.sample_rate = description.sample_rate;
    clip.frames = description.frame_count();
    clip.samples.assign(clip.frames, 0.0f);
    const std::uint64_t seed = fnv1a(description.name);

    if (const auto* effect = std::get_if<EffectBody>(&description.body)) {
        add_layers(effect->layers, 0, 1.0f, seed, clip.sample_rate, clip.samples);
    } else if (!clip.samples.empty()) {
        const auto& music = std::get<MusicBody>(description.body);
        for (std::size_t v = 0; v < music.voices.size(); ++v) {
            add_voice(music.voices[v], music, mix_seed(seed, 1000 + v), clip.sample_rate, clip.samples);
        }
        if (music.drums) {
            add_drums(*music.drums, music, mix_seed(seed, 2000), clip.sample_rate, clip.samples);
        }
    }
    normalise(clip.samples, description.level);
    if (description.loudness_dbfs) {
        master_loudness(clip.samples, description.level, *description.loudness_dbfs);
    }
    return clip;
}

}  // namespace ga::audio
