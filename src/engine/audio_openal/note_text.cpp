/*
 * Parses note tokens and drum steps into timed events, carrying the position forward in `beat`.
 * parse_note_text() splits the text at whitespace and gives each token to parse_token(), which
 * uses parse_decimal() for lengths and velocities and parse_pitch() for each name in a chord.
 * Parsing stops at the first error, and events from earlier tokens or steps stay in `out` with
 * `beat` advanced past them.
 */
#include "engine/audio_openal/note_text.hpp"

#include <charconv>
#include <cmath>

namespace ga::audio {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::optional<double> parse_decimal(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "1.5x" fails, as does empty text. from_chars also reads
    // "inf" and "nan", which the finite test refuses.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string quote(std::string_view token) {
    // Built piecewise: g++ 12 at -O2 gives a false -Wrestrict for "\"" + std::string(...).
    std::string out;
    out.reserve(token.size() + 2);
    out += '"';
    out.append(token);
    out += '"';
    return out;
}

// Writes to `beat` and `out` only once the whole token has parsed, so a bad token leaves both as
// they were. Returns the error message, or nullopt on success.
std::optional<std::string> parse_token(std::string_view token, double& beat, std::vector<NoteEvent>& out) {
    const auto colon = token.find(':');
    if (colon == std::string_view::npos) {
        return "token " + quote(token) + " has no \":beats\"";
    }
    const std::string_view pitches = token.substr(0, colon);
    std::string_view rest = token.substr(colon + 1);

    float velocity = 1.0f;
    if (const auto at = rest.find('@'); at != std::string_view::npos) {
        const auto parsed = parse_decimal(rest.substr(at + 1));
        if (!parsed || *parsed <= 0.0 || *parsed > 1.0) {
            return "token " + quote(token) + ": velocity must be a number in (0, 1]";
        }
        velocity = static_cast<float>(*parsed);
        rest = rest.substr(0, at);
    }
    const auto beats = parse_decimal(rest);
    if (!beats || *beats <= 0.0 || *beats > 64.0) {
        return "token " + quote(token) + ": beats must be a number in (0, 64]";
    }

    NoteEvent event;
    event.start_beat = beat;
    event.beats = *beats;
    event.velocity = velocity;
    // A rest adds no event and only moves `beat` on.
    if (pitches != "-") {
        std::string_view remaining = pitches;
        while (true) {
            const auto plus = remaining.find('+');
            // Without a '+', `plus` is npos and substr takes the rest of the text. A stray '+', as
            // in "C4+", leaves an empty name, which parse_pitch() refuses.
            const std::string_view name = remaining.substr(0, plus);
            const auto midi = parse_pitch(name);
            if (!midi) {
                return "token " + quote(token) + ": " + quote(name) + " is not a note (like C4, F#3, Bb2)";
            }
            event.midi_notes.push_back(*midi);
            if (plus == std::string_view::npos) {
                break;
            }
            remaining = remaining.substr(plus + 1);
        }
        out.push_back(std::move(event));
    }
    beat += *beats;
    return std::nullopt;
}

}  // namespace

std::optional<int> parse_pitch(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) {
        return std::nullopt;
    }
    // Semitones count from C, since octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = kSemitone[letter - 'A'];
    std::size_t next = 1;
    if (name[next] == '#') {
        ++semitone;
        ++next;
    } else if (name[next] == 'b') {
        --semitone;
        ++next;
    }
    // The length test comes first: for "C#" `next` is already 2, and name[2] would be past the
    // end.
    if (next + 1 != name.size() || name[next] < '0' || name[next] > '9') {
        return std::nullopt;
    }
    const int octave = name[next] - '0';
    // "Bb2" gives 12 x 3 + 10 = 46. An accidental may cross the octave: "Cb4" is 12 x 5 - 1 = 59.
    // "G9" is 127, the highest accepted, so "G#9" is refused.
    const int midi = 12 * (octave + 1) + semitone;
    if (midi < 0 || midi > 127) {
        return std::nullopt;
    }
    return midi;
}

std::optional<std::string> parse_note_text(std::string_view text, double& beat, std::vector<NoteEvent>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (is_space(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !is_space(text[end])) {
            ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        i = end;
        // A bar line is skipped only as a token of its own; "|C4:1" goes to parse_token() and
        // fails on its pitch.
        if (token == "|") {
            continue;
        }
        if (auto error = parse_token(token, beat, out)) {
            return error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> parse_drum_steps(std::string_view text, double step_beats, double& beat,
                                            std::vector<DrumHit>& out) {
    // At 0.25 beats a step, "x-o-" starting at beat 0 gives hits at 0 and 0.5 and leaves `beat` at
    // 1.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (is_space(c) || c == '|') {
            continue;
        }
        if (c == 'x' || c == 'o') {
            out.push_back(DrumHit{beat, c == 'x' ? 1.0f : 0.5f});
        } else if (c != '-' && c != '.') {
            // The position counts from 1 and includes spaces and bar lines, so it matches the text
            // as written.
            return "character " + std::to_string(i + 1) + " is '" + std::string(1, c) +
                   "'; steps are 'x' (hit), 'o' (soft hit), '-' or '.' (rest)";
        }
        beat += step_beats;
    }
    return std::nullopt;
}

}  // namespace ga::audio
