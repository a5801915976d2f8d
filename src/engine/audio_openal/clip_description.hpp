// What a clip is made of, as read from its JSON file in assets/audio/.
//
// Two kinds of clip: an effect is a handful of layers (one tone each, with its
// own start, length, pitch curve and filter); music is a few voices playing
// note sequences at a tempo, plus a drum part, and loops seamlessly.
// Knowing the length needs only this description, never the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ga::audio {

enum class Wave { sine, square, saw, triangle, noise };

// Amplitude over a note's life. Times in seconds, sustain a level in [0, 1].
// Attack and release are never shorter than kMinAttack / kMinRelease so no
// note starts or ends with a click.
struct Envelope {
    static constexpr float kMinAttack = 0.001f;
    static constexpr float kMinRelease = 0.002f;

    float attack = 0.005f;
    float decay = 0.1f;  // time to fall (exponentially) to the sustain level
    float sustain = 0.7f;
    float release = 0.05f;  // after the note's held time, linear-ish fade to 0
};

// A value in hertz over time: breakpoints (seconds since the tone started,
// hertz), interpolated exponentially (constant rate in octaves per second).
// Before the first point and after the last, the end value holds.
// Never empty once parsed; every value > 0.
struct CurvePoint {
    float time = 0.0f;
    float hz = 0.0f;
};
using HzCurve = std::vector<CurvePoint>;

enum class FilterMode { lowpass, highpass, bandpass };

struct Filter {
    FilterMode mode = FilterMode::lowpass;
    HzCurve cutoff;            // hertz; kept below 0.45 x the sample rate
    float resonance = 0.707f;  // Q, from 0.5 (soft) to 20 (ringing)
};

// Pitch wobble: depth in semitones either side, at rate_hz.
struct Vibrato {
    float rate_hz = 0.0f;
    float depth_semitones = 0.0f;
};

// How one oscillator note sounds, apart from its pitch and length.
struct Tone {
    Wave wave = Wave::sine;
    float gain = 1.0f;
    float duty = 0.5f;          // square only: fraction of the cycle high, (0, 1)
    float detune_cents = 0.0f;  // non-zero adds a second oscillator this far up
    Envelope envelope;
    std::optional<Filter> filter;
    Vibrato vibrato;
};

// One sounding event of an effect or a drum hit.
struct Layer {
    Tone tone;
    HzCurve frequency;      // ignored by noise
    float start = 0.0f;     // seconds after the clip (or drum hit) starts
    float duration = 0.1f;  // seconds held before the release begins

    float end() const { return start + duration + tone.envelope.release; }
};

struct EffectBody {
    std::vector<Layer> layers;  // at least one
};

// A note, chord or nothing over a span of beats within a voice's pattern.
struct NoteEvent {
    double start_beat = 0.0;
    double beats = 1.0;
    std::vector<int> midi_notes;  // 60 = C4 = 261.63 Hz; several = a chord
    float velocity = 1.0f;
};

// Feedback echo on one voice, wrapping around the loop so the seam is clean.
struct Echo {
    double delay_beats = 0.75;
    float feedback = 0.3f;  // [0, 0.95]
    float mix = 0.3f;       // [0, 1]
};

struct Voice {
    std::string name;
    Tone tone;
    float gate = 0.9f;             // fraction of each note's beats that it is held, (0, 1]
    std::vector<NoteEvent> notes;  // one pattern, repeated to fill the piece
    double pattern_beats = 0.0;    // divides the piece's beats
    std::optional<Echo> echo;
};

struct DrumHit {
    double beat = 0.0;  // within the instrument's pattern
    float velocity = 1.0f;
};

struct DrumInstrument {
    std::string name;
    std::vector<Layer> layers;  // the sound of one hit
    std::vector<DrumHit> hits;
    double pattern_beats = 0.0;  // divides the piece's beats
};

struct Drums {
    double step_beats = 0.25;  // one pattern character
    float gain = 1.0f;
    std::vector<DrumInstrument> instruments;
};

struct MusicBody {
    double tempo_bpm = 120.0;
    int beats_per_bar = 4;
    int bars = 8;
    std::vector<Voice> voices;
    std::optional<Drums> drums;

    double total_beats() const { return static_cast<double>(beats_per_bar) * bars; }
    double seconds_per_beat() const { return 60.0 / tempo_bpm; }
};

struct ClipDescription {
    static constexpr int kDefaultSampleRate = 44100;

    std::string name;  // asset name: the file name without ".json"
    int sample_rate = kDefaultSampleRate;
    float level = 0.8f;  // peak amplitude after normalisation, (0, 1]
    // RMS over the whole clip in dBFS, reached by a peak limiter that holds
    // the peaks at `level`; none: the peaks are simply normalised to `level`.
    std::optional<double> loudness_dbfs;
    std::variant<EffectBody, MusicBody> body;

    bool is_music() const { return std::holds_alternative<MusicBody>(body); }
    // Music loops: its sound wraps from the end back onto the start.
    bool loops() const { return is_music(); }
    // Exact size of the synthesised clip; cheap (no synthesis).
    std::size_t frame_count() const;
    // frame_count() / sample_rate, the same float ClipData::length_seconds() gives.
    float length_seconds() const;
};

double midi_to_hz(double midi_note);

}  // namespace ga::audio
