/*
 * Turns the JSON text of one clip into a ClipDescription, working from the top down.
 * load_description reads the bytes, parse_description makes a JSON tree of them, and parse_root
 * walks that tree with one small function for each kind of object. The functions pass a value
 * along with its path, such as layers[0].filter, so that a failure deep down can name its place.
 * Failures travel up as exceptions as far as parse_description, which turns them into the error
 * text of the result. An ObjectReader is closed with finish() after the last field has been asked
 * for, since fields left over count as unknown.
 */
#include "engine/audio_openal/description_parser.hpp"

#include "engine/audio_openal/json_fields.hpp"
#include "engine/audio_openal/note_text.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace ga::audio {
namespace {

using detail::fail;
using detail::index_path;
using detail::ObjectReader;
using detail::Range;
using nlohmann::json;

constexpr Range kSeconds{0.0, 60.0};
// The bounds are in hertz, from 1 to 24000, not in kilohertz.
constexpr Range kHz{1.0, 24000.0};
constexpr Range kUnit{0.0, 1.0};
constexpr Range kGain{0.0, 4.0};

// A bare number becomes a single point at time 0, so 440 gives {0, 440} and callers handle one
// form only. A returned curve has at least one point, and its times never decrease.
HzCurve parse_curve(const json& value, const std::string& field) {
    if (value.is_number()) {
        return {CurvePoint{0.0f, static_cast<float>(detail::read_number(value, field, kHz))}};
    }
    if (!value.is_array()) {
        fail(field, std::string("expected hertz or [[seconds, hertz], ...], got ") + detail::json_type_name(value));
    }
    HzCurve curve;
    const auto& points = value.get_ref<const json::array_t&>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string point_field = index_path(field, i);
        const auto& pair = detail::read_array(points[i], point_field);
        if (pair.size() != 2) {
            fail(point_field, "expected [seconds, hertz]");
        }
        const auto time = static_cast<float>(detail::read_number(pair[0], index_path(point_field, 0), kSeconds));
        const auto hz = static_cast<float>(detail::read_number(pair[1], index_path(point_field, 1), kHz));
        // Equal times are allowed and make a jump: [[0, 200], [0.1, 400], [0.1, 800]] passes,
        // while a third time of 0.05 would fail. The first point has nothing before it to compare
        // with.
        if (!curve.empty() && time < curve.back().time) {
            fail(point_field, "times must not go backwards");
        }
        curve.push_back({time, hz});
    }
    // An empty array skips the loop above without an error, so it has to be caught here.
    if (curve.empty()) {
        fail(field, "needs at least one point");
    }
    return curve;
}

// Names match exactly, so "Sine" is an error. Nothing is returned after fail() because it leaves
// by exception.
Wave parse_wave(const json& value, const std::string& field) {
    const std::string& name = detail::read_text(value, field);
    if (name == "sine") return Wave::sine;
    if (name == "square") return Wave::square;
    if (name == "saw") return Wave::saw;
    if (name == "triangle") return Wave::triangle;
    if (name == "noise") return Wave::noise;
    fail(field, "\"" + name + "\" is not a wave (sine, square, saw, triangle, noise)");
}

// The struct's own defaults serve as fallbacks, so an empty object is valid and gives the default
// envelope.
Envelope parse_envelope(const json& value, const std::string& field) {
    ObjectReader in(value, field);
    Envelope envelope;
    envelope.attack = static_cast<float>(in.number_or("attack", envelope.attack, kSeconds));
    envelope.decay = static_cast<float>(in.number_or("decay", envelope.decay, kSeconds));
    envelope.sustain = static_cast<float>(in.number_or("sustain", envelope.sustain, kUnit));
    envelope.release = static_cast<float>(in.number_or("release", envelope.release, kSeconds));
    in.finish();
    // The minimums are applied after reading, so an attack of 0 is accepted and raised to
    // kMinAttack instead of being reported.
    envelope.attack = std::max(envelope.attack, Envelope::kMinAttack);
    envelope.release = std::max(envelope.release, Envelope::kMinRelease);
    return envelope;
}

Filter parse_filter(const json& value, const std::string& field) {
    ObjectReader in(value, field);
    Filter filter;
    const std::string mode = in.text("mode");
    if (mode == "lowpass") {
        filter.mode = FilterMode::lowpass;
    } else if (mode == "highpass") {
        filter.mode = FilterMode::highpass;
    } else if (mode == "bandpass") {
        filter.mode = FilterMode::bandpass;
    } else {
        fail(in.field("mode"), "\"" + mode + "\" is not a filter mode (lowpass, highpass, bandpass)");
    }
    // The cutoff goes through parse_curve like a pitch does, so it may be one number or a sweep
    // over time.
    filter.cutoff = parse_curve(in.required("cutoff"), in.field("cutoff"));
    filter.resonance = static_cast<float>(in.number_or("resonance", filter.resonance, {0.5, 20.0}));
    in.finish();
    return filter;
}

// Both numbers are required: an object that asks for vibrato must say how fast and how deep.
Vibrato parse_vibrato(const json& value, const std::string& field) {
    ObjectReader in(value, field);
    Vibrato vibrato;
    vibrato.rate_hz = static_cast<float>(in.number("rate", {0.0, 40.0}));
    vibrato.depth_semitones = static_cast<float>(in.number("depth", {0.0, 12.0}));
    in.finish();
    return vibrato;
}

// The fields layers and voices share.
Tone parse_tone(ObjectReader& in) {
    // The reader belongs to the caller, which still has fields of its own to ask for. Calling
    // finish() here would reject those, so the caller does it.
    Tone tone;
    tone.wave = parse_wave(in.required("wave"), in.field("wave"));
    tone.gain = static_cast<float>(in.number_or("gain", tone.gain, kGain));
    tone.duty = static_cast<float>(in.number_or("duty", tone.duty, {0.05, 0.95}));
    tone.detune_cents = static_cast<float>(in.number_or("detune", tone.detune_cents, {-100.0, 100.0}));
    if (const json* envelope = in.optional("envelope")) {
        tone.envelope = parse_envelope(*envelope, in.field("envelope"));
    }
    if (const json* filter = in.optional("filter")) {
        tone.filter = parse_filter(*filter, in.field("filter"));
    }
    if (const json* vibrato = in.optional("vibrato")) {
        tone.vibrato = parse_vibrato(*vibrato, in.field("vibrato"));
    }
    return tone;
}

Layer parse_layer(const json& value, const std::string& field) {
    ObjectReader in(value, field);
    Layer layer;
    layer.tone = parse_tone(in);
    if (const json* frequency = in.optional("freq")) {
        layer.frequency = parse_curve(*frequency, in.field("freq"));
    } else if (layer.tone.wave == Wave::noise) {
        // Noise may leave out its frequency; the single point keeps the curve from being empty, as
        // it is for the other waves.
        layer.frequency = {CurvePoint{0.0f, 440.0f}};
    } else {
        fail(in.field("freq"), "missing (required for every wave but noise)");
    }
    layer.start = static_cast<float>(in.number_or("start", layer.start, kSeconds));
    layer.duration = static_cast<float>(in.number("duration", {0.0, 60.0}));
    in.finish();
    return layer;
}

// Serves both the layers of an effect and those of a drum instrument, and keeps the order of the
// array.
std::vector<Layer> parse_layers(const json& value, const std::string& field) {
    const auto& items = detail::read_array(value, field);
    if (items.empty()) {
        fail(field, "needs at least one layer");
    }
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        layers.push_back(parse_layer(items[i], index_path(field, i)));
    }
    return layers;
}

// A string, or an array of strings read one after another (one per bar, say).
template <typename Parse>
void for_each_text_part(const json& value, const std::string& field, Parse&& parse) {
    // A lone string is reported under the field itself, a part of an array under its index, such
    // as notes[2], so an error points to the right bar.
    if (value.is_string()) {
        parse(value.get_ref<const std::string&>(), field);
        return;
    }
    const auto& parts = detail::read_array(value, field);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string part_field = index_path(field, i);
        parse(detail::read_text(parts[i], part_field), part_field);
    }
}

// Patterns repeat to fill the piece, so each must fit a whole number of times.
void check_divides(double pattern_beats, double total_beats, const std::string& field) {
    // This comes before the division below, which needs a length above 0. An empty array of parts
    // never moves the beat and ends up here.
    if (pattern_beats <= 0.0) {
        fail(field, "is empty");
    }
    const double repeats = total_beats / pattern_beats;
    // With 16 beats in the piece, a pattern of 4 gives 4 repeats and passes, while one of 3 gives
    // 5.33 and fails. The tolerance absorbs rounding in fractional beats. The second test catches
    // a pattern so much longer than the piece that the quotient is almost 0, which would otherwise
    // pass as a whole number.
    if (std::fabs(repeats - std::round(repeats)) > 1e-9 || std::round(repeats) < 1.0) {
        fail(field, "lasts " + detail::format_number(pattern_beats) + " beats, which does not divide the " +
                        detail::format_number(total_beats) + " beats of the piece");
    }
}

Echo parse_echo(const json& value, const std::string& field) {
    ObjectReader in(value, field);
    Echo echo;
    // The delay is in beats, so its length in seconds depends on the tempo.
    echo.delay_beats = in.number("delay", {0.0625, 16.0});
    echo.feedback = static_cast<float>(in.number_or("feedback", echo.feedback, {0.0, 0.95}));
    echo.mix = static_cast<float>(in.number_or("mix", echo.mix, kUnit));
    in.finish();
    return echo;
}

Voice parse_voice(const json& value, const std::string& field, double total_beats) {
    ObjectReader in(value, field);
    Voice voice;
    // A voice without a name takes its path, such as voices[0], so that it can still be told
    // apart.
    voice.name = in.has("name") ? in.text("name") : field;
    voice.tone = parse_tone(in);
    voice.gate = static_cast<float>(in.number_or("gate", voice.gate, {0.01, 1.0}));
    if (const json* echo = in.optional("echo")) {
        voice.echo = parse_echo(*echo, in.field("echo"));
    }
    // The beat lives outside the lambda and is captured by reference, so each part carries on
    // where the one before it ended. After the last part it holds the length of the whole pattern.
    double beat = 0.0;
    for_each_text_part(in.required("notes"), in.field("notes"), [&](const std::string& text, const std::string& f) {
        // The note parser knows only the text, so the path of the part is added here.
        if (auto error = parse_note_text(text, beat, voice.notes)) {
            fail(f, *error);
        }
    });
    voice.pattern_beats = beat;
    check_divides(voice.pattern_beats, total_beats, in.field("notes"));
    in.finish();
    return voice;
}

DrumInstrument parse_instrument(const json& value, const std::string& field, double step_beats, double total_beats) {
    ObjectReader in(value, field);
    DrumInstrument instrument;
    instrument.name = in.has("name") ? in.text("name") : field;
    instrument.layers = parse_layers(in.required("layers"), in.field("layers"));
    double beat = 0.0;
    // The parts share one running beat, as in parse_voice, and all hits collect in the same list.
    for_each_text_part(in.required("pattern"), in.field("pattern"), [&](const std::string& text, const std::string& f) {
        if (auto error = parse_drum_steps(text, step_beats, beat, instrument.hits)) {
            fail(f, *error);
        }
    });
    instrument.pattern_beats = beat;
    check_divides(instrument.pattern_beats, total_beats, in.field("pattern"));
    in.finish();
    return instrument;
}

Drums parse_drums(const json& value, const std::string& field, double total_beats) {
    ObjectReader in(value, field);
    Drums drums;
    // The step has to be read before the instruments, because each of them needs it to place its
    // hits.
    drums.step_beats = in.number_or("step", drums.step_beats, {0.0625, 4.0});
    drums.gain = static_cast<float>(in.number_or("gain", drums.gain, kGain));
    const std::string list_field = in.field("instruments");
    const auto& items = detail::read_array(in.required("instruments"), list_field);
    for (std::size_t i = 0; i < items.size(); ++i) {
        drums.instruments.push_back(
            parse_instrument(items[i], index_path(list_field, i), drums.step_beats, total_beats));
    }
    in.finish();
    return drums;
}

// Reads from the root's own reader, since the music fields stand beside "kind" in the file.
// parse_root therefore calls finish(), not this function.
MusicBody parse_music(ObjectReader& in) {
    MusicBody music;
    music.tempo_bpm = in.number("tempo", {30.0, 300.0});
    music.beats_per_bar = in.integer_or("beats_per_bar", music.beats_per_bar, {1.0, 16.0});
    music.bars = in.integer("bars", {1.0, 256.0});
    const std::string voices_field = in.field("voices");
    const auto& voices = detail::read_array(in.required("voices"), voices_field);
    if (voices.empty()) {
        fail(voices_field, "needs at least one voice");
    }
    for (std::size_t i = 0; i < voices.size(); ++i) {
        // total_beats() is asked of the object being filled, so the bar fields above must be set
        // before the first voice or drum pattern is checked against it.
        music.voices.push_back(parse_voice(voices[i], index_path(voices_field, i), music.total_beats()));
    }
    if (const json* drums = in.optional("drums")) {
        music.drums = parse_drums(*drums, in.field("drums"), music.total_beats());
    }
    return music;
}

ClipDescription parse_root(const json& root, const std::filesystem::path& file) {
    // The root has an empty path, so its fields appear in errors by their plain names.
    ObjectReader in(root, "");
    ClipDescription clip;
    clip.name = file.stem().string();
    clip.sample_rate = in.integer_or("sample_rate", clip.sample_rate, {8000.0, 192000.0});
    clip.level = static_cast<float>(in.number_or("level", clip.level, {0.01, 1.0}));
    // There is no fallback value here: without the field, the description keeps its initial
    // loudness_dbfs.
    if (in.has("loudness")) {
        clip.loudness_dbfs = in.number("loudness", {-40.0, -3.0});
    }
    // The kind decides which further fields are asked for. An effect with a "tempo" is thus
    // rejected by the finish() below, as nothing has read that field.
    const std::string kind = in.text("kind");
    if (kind == "effect") {
        clip.body = EffectBody{parse_layers(in.required("layers"), in.field("layers"))};
    } else if (kind == "music") {
        clip.body = parse_music(in);
    } else {
        fail(in.field("kind"), "\"" + kind + "\" is not a kind (effect, music)");
    }
    in.finish();
    return clip;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the
// reader of our log wants the part after it.
std::string strip_exception_tag(std::string message) {
    if (!message.empty() && message.front() == '[') {
        // Skips the bracket and the space after it, so "[json.exception.parse_error.101] parse
        // error" becomes "parse error". A message without "] " stays whole.
        if (const auto close = message.find("] "); close != std::string::npos) {
            message.erase(0, close + 2);
        }
    }
    // Line breaks become spaces because the result promises an error of one line.
    for (char& c : message) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return message;
}

}  // namespace

DescriptionResult parse_description(std::string_view json_text, const std::filesystem::path& file) {
    DescriptionResult result;
    const std::string label = file.string();
    json root;
    // Parsing has its own try block so that broken syntax is reported as such, apart from valid
    // JSON with wrong fields.
    try {
        root = json::parse(json_text.begin(), json_text.end());
    } catch (const json::exception& e) {
        result.error = label + ": not valid JSON: " + strip_exception_tag(e.what());
        return result;
    }
    try {
        // The assignment happens only if parse_root returns. When it throws, the description stays
        // empty and only the error is set.
        result.description = parse_root(root, file);
    } catch (const detail::FieldError& e) {
        result.error = label + ": " + (e.field.empty() ? std::string() : e.field + ": ") + e.message;
    } catch (const json::exception& e) {
        result.error = label + ": " + strip_exception_tag(e.what());
    }
    return result;
}

DescriptionResult load_description(const std::filesystem::path& file) {
    // Binary mode passes the bytes on unchanged on every platform. An empty file opens normally
    // and is then reported as invalid JSON.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return DescriptionResult{std::nullopt, file.string() + ": cannot open the file"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return DescriptionResult{std::nullopt, file.string() + ": cannot read the file"};
    }
    return parse_description(text.str(), file);
}

}  // namespace ga::audio
