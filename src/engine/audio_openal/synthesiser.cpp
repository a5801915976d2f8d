/*
 * Builds a clip by queueing closures in the job's constructor and running one per step(). An
 * effect adds its layers straight into the clip; music renders each voice, then the drums, into
 * one scratch buffer longer than the loop, folds the overhang onto the start and adds the result
 * to the clip. Peak levelling follows, then loudness mastering if requested. The closures point
 * into the description and the job, so the description must outlive the steps and the job must
 * keep its address while they run.
 */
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

// Hashes the clip's name into its base seed, so the same name gives the same seed on every run,
// and renaming a clip changes its noise.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // The cast stops bytes above 127 from being sign-extended, so the hash does not depend on
        // whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// splitmix64 step: well-spread seeds from small, related inputs.
std::uint64_t mix_seed(std::uint64_t seed, std::uint64_t salt) {
    // Adding 1 to the salt lets salt 0 change the seed too, so the first layer or note does not
    // mix the bare seed.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Rounds to the nearest frame: 0.375 s at 48000 Hz is frame 18000.
long long seconds_to_frame(double seconds, int sample_rate) { return std::llround(seconds * sample_rate); }

// The view runs from the frame to the buffer's end. A frame past the end gives an empty span, and
// a negative one starts at 0.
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
        // The seed depends on the layer's position in the list and not on the time, so repeated
        // calls with the same seed use the same noise.
        note.seed = mix_seed(seed, i);
        add_tone(note, sample_rate, from(out, at_frame + seconds_to_frame(layer.start, sample_rate)));
    }
}

// Scales so the largest absolute sample equals level, up as well as down: a peak of 0.25 with
// level 0.5 doubles everything. Silence is left alone, since it would mean dividing by zero.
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
    // The modulo handles tails longer than the loop itself: with 100 loop frames, frame 250 lands
    // on 50. loop_frames must not be zero.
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
    // A delay of zero or of exactly the loop's length would read the cell being written, and a
    // longer one could push the unsigned index below zero. Such echoes are skipped.
    if (delay == 0 || delay >= n) {
        return;
    }
    std::vector<float> line(n, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            // Adding n before subtracting keeps the index from going negative: with n 100 and
            // delay 30, frame 10 reads frame 80.
            const std::size_t back = (i + n - delay) % n;
            line[i] = buffer[back] + feedback * line[back];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] += mix * line[i];
    }
}

// Rounds to absorb small floating-point errors in the division: 32 beats of a 4-beat pattern give
// 8 repeats. The pattern length must not be zero.
std::size_t repeats_of(double pattern_beats, double total_beats) {
    return static_cast<std::size_t>(std::llround(total_beats / pattern_beats));
}

}  // namespace

// The work of a clip as a list of steps over the job's buffers, each a few
// milliseconds at most: a note of a voice, one pass of a drum pattern, and
// the ends of each voice (tail wrapped, echo, into the mix) and of the clip
// (levelling). The steps run in the order the whole-clip synthesis always
// ran them, so the samples are the same bit for bit.
SynthesisJob::SynthesisJob(const ClipDescription& description) {
    clip_.name = description.name;
    clip_.sample_rate = description.sample_rate;
    clip_.frames = description.frame_count();
    // Allocated at full length up front, so the steps only add into it.
    clip_.samples.assign(clip_.frames, 0.0f);
    const std::uint64_t seed = fnv1a(description.name);
    const int sample_rate = clip_.sample_rate;

    if (const auto* effect = std::get_if<EffectBody>(&description.body)) {
        steps_.push_back([this, effect, seed, sample_rate] {
            add_layers(effect->layers, 0, 1.0f, seed, sample_rate, clip_.samples);
        });
    } else if (!clip_.samples.empty()) {
        // Reached only when the clip has at least one frame, which the modulo in wrap_tail()
        // relies on.
        const auto& music = std::get<MusicBody>(description.body);
        const std::size_t loop_frames = clip_.samples.size();
        const double spb = music.seconds_per_beat();
        for (std::size_t v = 0; v < music.voices.size(); ++v) {
            const Voice& voice = music.voices[v];
            // Voices are salted from 1000 upwards and the drums with 2000, which keeps their seeds
            // apart for up to 1000 voices.
            const std::uint64_t voice_seed = mix_seed(seed, 1000 + v);
            long long longest_note = 0;
            for (const NoteEvent& event : voice.notes) {
                // The gate shortens or stretches the held part: 1 beat at 0.5 s per beat with gate
                // 0.8 is held for 0.4 s. The release is added on top, and one more frame covers
                // rounding.
                const double held = event.beats * spb * voice.gate;
                longest_note =
                    std::max(longest_note, seconds_to_frame(held + voice.tone.envelope.release, sample_rate) + 1);
            }
            // Room for the longest note to start on the loop's last frame and still ring out in
            // full before it is folded back.
            const std::size_t buffer_frames = loop_frames + static_cast<std::size_t>(longest_note);
            // Clearing is a step of its own because all voices share buffer_: it must happen after
            // the previous voice was mixed in, not while the queue is being built.
            steps_.push_back([this, buffer_frames] { buffer_.assign(buffer_frames, 0.0f); });
            const std::size_t repeats = repeats_of(voice.pattern_beats, music.total_beats());
            std::uint64_t note_index = 0;
            for (std::size_t rep = 0; rep < repeats; ++rep) {
                for (const NoteEvent& event : voice.notes) {
                    const double start_beat = static_cast<double>(rep) * voice.pattern_beats + event.start_beat;
                    const long long start = seconds_to_frame(start_beat * spb, sample_rate);
                    // voice and event refer to elements of the description, so capturing them by
                    // reference stays valid after the loops end. Values computed here, such as
                    // start and note_index, are copied.
                    steps_.push_back([this, &voice, &event, spb, start, voice_seed, note_index, sample_rate] {
                        // One constant curve serves every note, with the pitch supplied through
                        // frequency_scale.
                        const HzCurve unit_curve{CurvePoint{0.0f, 1.0f}};
                        std::uint64_t index = note_index;
                        for (const int midi : event.midi_notes) {
                            ToneNote note;
                            note.tone = &voice.tone;
                            note.frequency = &unit_curve;
                            note.frequency_scale = midi_to_hz(midi);
                            note.held_seconds = static_cast<float>(event.beats * spb * voice.gate);
                            note.gain = event.velocity;
                            note.seed = mix_seed(voice_seed, index++);
                            add_tone(note, sample_rate, from(buffer_, start));
                        }
                    });
                    // Advances by the chord's size and carries on across repeats: a three-note
                    // chord at index 4 uses 4, 5 and 6, and the next event starts at 7. Repeats of
                    // a pattern therefore get different seeds.
                    note_index += event.midi_notes.size();
                }
            }
            // Queued after all the voice's notes. The tail is folded first, because the echo
            // treats the buffer's size as the loop length and should hear the notes that ring
            // across the loop point.
            steps_.push_back([this, &voice, spb, loop_frames, sample_rate] {
                wrap_tail(buffer_, loop_frames);
                if (voice.echo) {
                    const auto delay =
                        static_cast<std::size_t>(seconds_to_frame(voice.echo->delay_beats * spb, sample_rate));
                    add_circular_echo(buffer_, delay, voice.echo->feedback, voice.echo->mix);
                }
                for (std::size_t i = 0; i < loop_frames; ++i) {
                    clip_.samples[i] += buffer_[i];
                }
            });
        }
        if (music.drums) {
            const Drums& drums = *music.drums;
            const std::uint64_t drums_seed = mix_seed(seed, 2000);
            // All instruments share one buffer, so the overhang is sized by the longest layer of
            // any of them.
            long long longest_hit = 0;
            for (const DrumInstrument& instrument : drums.instruments) {
                for (const Layer& layer : instrument.layers) {
                    longest_hit = std::max(longest_hit, seconds_to_frame(layer.end(), sample_rate) + 1);
                }
            }
            const std::size_t buffer_frames = loop_frames + static_cast<std::size_t>(longest_hit);
            steps_.push_back([this, buffer_frames] { buffer_.assign(buffer_frames, 0.0f); });
            for (std::size_t k = 0; k < drums.instruments.size(); ++k) {
                const DrumInstrument& instrument = drums.instruments[k];
                // Unlike the notes of a voice, every hit of an instrument uses this same seed, so
                // hits differ only in time and gain.
                const std::uint64_t instrument_seed = mix_seed(drums_seed, k);
                const std::size_t repeats = repeats_of(instrument.pattern_beats, music.total_beats());
                for (std::size_t rep = 0; rep < repeats; ++rep) {
                    // One step covers a whole repetition of the pattern, with all its hits.
                    steps_.push_back([this, &drums, &instrument, rep, spb, instrument_seed, sample_rate] {
                        for (const DrumHit& hit : instrument.hits) {
                            const double beat = static_cast<double>(rep) * instrument.pattern_beats + hit.beat;
                            add_layers(instrument.layers, seconds_to_frame(beat * spb, sample_rate),
                                       drums.gain * hit.velocity, instrument_seed, sample_rate, buffer_);
                        }
                    });
                }
            }
            steps_.push_back([this, loop_frames] {
                wrap_tail(buffer_, loop_frames);
                for (std::size_t i = 0; i < loop_frames; ++i) {
                    clip_.samples[i] += buffer_[i];
                }
            });
        }
    }
    const float level = description.level;
    // Levelling has to wait for the complete mix, as the peak is known only once every voice and
    // the drums are added. No later step reads the scratch buffer, so it is emptied here.
    steps_.push_back([this, level] {
        buffer_ = {};
        normalise(clip_.samples, level);
    });
    if (description.loudness_dbfs) {
        const float loudness = *description.loudness_dbfs;
        // Created in a step, not in the constructor, because mastering has to start from the
        // levelled samples.
        steps_.push_back([this, level, loudness] {
            mastering_ = std::make_unique<LoudnessMastering>(clip_.samples, level, loudness);
        });
    }
}

SynthesisJob::~SynthesisJob() = default;

// An empty queue is not enough, as mastering is created by the last queued step and then needs
// further calls of its own.
bool SynthesisJob::done() const { return next_ == steps_.size() && (!mastering_ || mastering_->done()); }

// Runs one queued closure, or one slice of mastering once the queue is used up. The index moves on
// before the closure runs, so a step that throws is not run again.
void SynthesisJob::step() {
    if (next_ < steps_.size()) {
        steps_[next_++]();
    } else if (mastering_) {
        mastering_->step(kMasteringSlice);
    }
}

// Finishes whatever work is left, so it may be called at any point. The clip is moved out, so the
// job can deliver it only once.
ClipData SynthesisJob::take() {
    while (!done()) {
        step();
    }
    return std::move(clip_);
}

// The temporary job is gone by the end of this expression, so its pointers into description stay
// valid throughout.
ClipData synthesise(const ClipDescription& description) { return SynthesisJob(description).take(); }

}  // namespace ga::audio
