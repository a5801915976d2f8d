// A broken clip description must give one line that names the file, the
// field and the problem, and no description at all.
#include "engine/audio_openal/description_parser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ga::audio {
namespace {

// Passed to parse_description beside the JSON text, and used again to build the prefix each error
// must open with, so the two can't drift apart.
const char* const kFile = "assets/audio/test_clip.json";

// Wraps a layer's JSON in a valid effect.
std::string effect_with_layer(const std::string& layer) { return R"({"kind": "effect", "layers": [)" + layer + "]}"; }

// Both arguments are spliced in as raw JSON. A non-empty extra_fields lands before "voices" and
// must end with its own comma, and voice_notes must bring its own quotes or brackets. With 2 bars
// the piece comes to 8 beats, which the pattern_not_dividing_piece case relies on.
std::string music_with(const std::string& extra_fields, const std::string& voice_notes) {
    return R"({"kind": "music", "tempo": 120, "bars": 2, )" + extra_fields +
           R"("voices": [{"wave": "sine", "notes": )" + voice_notes + "}]}";
}

// Valid as it stands, so a case that splices it in fails for the fault placed elsewhere in its
// JSON and not for the layer.
const std::string kLayer = R"({"wave": "sine", "freq": 440, "duration": 0.1})";

// The label also becomes the test's name suffix through the lambda at the end of the case list, so
// it must be unique and use only letters, digits and underscores, as GoogleTest requires.
struct BrokenCase {
    const char* label;
    std::string json;
    std::string expected;  // what must follow "<file>: " in the error
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// a dump of the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.label; }

// Adds no state of its own; it only ties the tests below to the BrokenCase list.
class BrokenDescription : public ::testing::TestWithParam<BrokenCase> {};

// Checks the result in two halves: there is no description at all, then the error is a single line
// made of the file name, a colon and space, and the expected text.
TEST_P(BrokenDescription, GivesOneLineNamingFileAndField) {
    const BrokenCase& c = GetParam();
    const DescriptionResult result = parse_description(c.json, kFile);
    EXPECT_FALSE(result.description.has_value());
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    const std::string prefix = std::string(kFile) + ": ";
    // Searching backwards from position 0 can only match at index 0, so this is a "starts with"
    // test. It has to be an ASSERT: substr below throws when the error is shorter than the prefix.
    ASSERT_EQ(result.error.rfind(prefix, 0), 0u) << result.error;
    // Compares only as many characters as the case gives, so an expected text may stop early. For
    // example "not valid JSON" passes whatever detail the JSON library adds after it.
    EXPECT_EQ(result.error.substr(prefix.size(), c.expected.size()), c.expected) << result.error;
}

// Indices in field paths count from 0, so "C4:x", the second string, is notes[1], while the drum
// message counts characters from 1, so the 'y' of "x-y-" is character 3. Some inputs hold two
// problems and so also pin which is reported first: missing_kind has an empty layers list too, and
// fractional_bars an empty voices list. "C4:3" fails because 8 beats are not a whole number of
// 3-beat repeats.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDescription,
    ::testing::Values(
        BrokenCase{"bad_json", R"({"kind": "effect", )", "not valid JSON: parse error at line 1"},
        BrokenCase{"empty_file", "", "not valid JSON"},
        BrokenCase{"not_an_object", "[1, 2]", "expected an object, got an array"},
        BrokenCase{"missing_kind", R"({"layers": []})", "kind: missing (required)"},
        BrokenCase{"unknown_kind", R"({"kind": "song"})", "kind: \"song\" is not a kind"},
        BrokenCase{"unknown_top_field", R"({"kind": "effect", "volume": 1, "layers": [)" + kLayer + "]}",
                   "volume: unknown field"},
        BrokenCase{"unknown_nested_field",
                   effect_with_layer(R"({"wave": "sine", "freq": 440, "duration": 0.1, "envelope": {"atack": 0.1}})"),
                   "layers[0].envelope.atack: unknown field"},
        BrokenCase{"string_for_number", effect_with_layer(R"({"wave": "sine", "freq": 440, "duration": "long"})"),
                   "layers[0].duration: expected a number, got a string"},
        BrokenCase{"boolean_for_number",
                   effect_with_layer(R"({"wave": "sine", "freq": 440, "duration": 0.1, "gain": true})"),
                   "layers[0].gain: expected a number, got a boolean"},
        BrokenCase{"out_of_range",
                   effect_with_layer(R"({"wave": "sine", "freq": 440, "duration": 0.1, "envelope": {"sustain": 1.5}})"),
                   "layers[0].envelope.sustain: must be from 0 to 1, got 1.5"},
        BrokenCase{"loudness_out_of_range", R"({"kind": "effect", "loudness": 0, "layers": [)" + kLayer + "]}",
                   "loudness: must be from -40 to -3, got 0"},
        BrokenCase{"unknown_wave", effect_with_layer(R"({"wave": "pulse", "freq": 440, "duration": 0.1})"),
                   "layers[0].wave: \"pulse\" is not a wave"},
        BrokenCase{"tone_without_pitch", effect_with_layer(R"({"wave": "saw", "duration": 0.1})"),
                   "layers[0].freq: missing"},
        BrokenCase{"curve_going_backwards",
                   effect_with_layer(R"({"wave": "sine", "freq": [[0.1, 200], [0.05, 300]], "duration": 0.1})"),
                   "layers[0].freq[1]: times must not go backwards"},
        BrokenCase{"curve_point_not_a_pair", effect_with_layer(R"({"wave": "sine", "freq": [[0.1]], "duration": 0.1})"),
                   "layers[0].freq[0]: expected [seconds, hertz]"},
        BrokenCase{"no_layers", R"({"kind": "effect", "layers": []})", "layers: needs at least one layer"},
        BrokenCase{
            "unknown_filter_mode",
            effect_with_layer(R"({"wave": "noise", "duration": 0.1, "filter": {"mode": "notch", "cutoff": 100}})"),
            "layers[0].filter.mode: \"notch\" is not a filter mode"},
        BrokenCase{"bad_note_name", music_with("", R"("H4:8")"),
                   "voices[0].notes: token \"H4:8\": \"H4\" is not a note"},
        BrokenCase{"bad_beats_in_second_bar", music_with("", R"(["C4:4", "C4:x"])"),
                   "voices[0].notes[1]: token \"C4:x\": beats must be"},
        BrokenCase{"pattern_not_dividing_piece", music_with("", R"("C4:3")"),
                   "voices[0].notes: lasts 3 beats, which does not divide the 8 beats of the piece"},
        BrokenCase{"fractional_bars", R"({"kind": "music", "tempo": 120, "bars": 2.5, "voices": []})",
                   "bars: expected a whole number, got 2.5"},
        BrokenCase{"no_voices", R"({"kind": "music", "tempo": 120, "bars": 2, "voices": []})",
                   "voices: needs at least one voice"},
        BrokenCase{"bad_drum_step",
                   music_with(R"("drums": {"instruments": [{"layers": [)" + kLayer + R"(], "pattern": "x-y-"}]}, )",
                              R"("C4:8")"),
                   "drums.instruments[0].pattern: character 3 is 'y'"}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.label); });

// Covers the path where no JSON is ever read. The whole message is compared here, not just its
// start, and the file is named by the full path as it was given.
TEST(DescriptionFile, MissingFileIsAnErrorNamingIt) {
    const DescriptionResult result = load_description("/nonexistent/folder/gone.json");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, "/nonexistent/folder/gone.json: cannot open the file");
}

}  // namespace
}  // namespace ga::audio
