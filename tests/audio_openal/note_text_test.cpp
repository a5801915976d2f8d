/*
 * Checks how note text becomes numbers, from single pitch names up to whole lines of notes. A
 * pitch name gives a MIDI number or nothing. A line is read token by token, adding events to the
 * caller's list and moving the caller's beat position along, and it returns an error text only on
 * failure. The tests cover both results, and the wording of the errors is part of what they fix.
 */
#include "engine/audio_openal/note_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ga::audio {
namespace {

// An empty midi means the name must be refused.
struct PitchCase {
    const char* name;
    std::optional<int> midi;
};

class PitchNames : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchNames, MapToMidiNumbers) { EXPECT_EQ(parse_pitch(GetParam().name), GetParam().midi); }

// C4 is 60 and an octave is 12, so F#3 is 48 + 5 + 1 = 54 and Bb2 is 36 + 11 - 1 = 46. G9 is the
// top of the MIDI range at 127. Letters are case-sensitive, and the octave is a single required
// digit.
INSTANTIATE_TEST_SUITE_P(Cases, PitchNames,
                         ::testing::Values(PitchCase{"C4", 60}, PitchCase{"A4", 69}, PitchCase{"B3", 59},
                                           PitchCase{"F#3", 54}, PitchCase{"Bb2", 46}, PitchCase{"C#6", 85},
                                           PitchCase{"C0", 12}, PitchCase{"G9", 127}, PitchCase{"H4", std::nullopt},
                                           PitchCase{"c4", std::nullopt}, PitchCase{"C", std::nullopt},
                                           PitchCase{"C10", std::nullopt}, PitchCase{"Cx4", std::nullopt},
                                           PitchCase{"", std::nullopt}));

TEST(NoteText, MidiFourSixtyNineIsConcertA) { EXPECT_DOUBLE_EQ(midi_to_hz(69), 440.0); }

// The position starts at 2, not 0, to show that events are placed relative to it. The tokens last
// 1.5 + 0.5 + 2 beats, which moves it to 6; the bar line takes no time.
TEST(NoteText, ChordsRestsAndVelocitiesLandOnTheirBeats) {
    std::vector<NoteEvent> events;
    double beat = 2.0;
    ASSERT_EQ(parse_note_text("C4+E4+G4:1.5 | -:0.5  A4:2@0.25", beat, events), std::nullopt);
    EXPECT_DOUBLE_EQ(beat, 6.0);
    ASSERT_EQ(events.size(), 2u);  // the rest takes time but makes no event
    EXPECT_DOUBLE_EQ(events[0].start_beat, 2.0);
    EXPECT_DOUBLE_EQ(events[0].beats, 1.5);
    EXPECT_EQ(events[0].midi_notes, (std::vector<int>{60, 64, 67}));
    EXPECT_DOUBLE_EQ(events[1].start_beat, 4.0);
    EXPECT_EQ(events[1].midi_notes, (std::vector<int>{69}));
    EXPECT_FLOAT_EQ(events[1].velocity, 0.25f);
}

// The limits are open at the bottom and closed at the top: 0 beats is refused and 64 is allowed.
// The whole token is quoted, and for a chord the bad note within it as well.
TEST(NoteText, ErrorsQuoteTheBadToken) {
    std::vector<NoteEvent> events;
    double beat = 0.0;
    EXPECT_EQ(parse_note_text("C4:1 D4", beat, events), "token \"D4\" has no \":beats\"");
    EXPECT_EQ(parse_note_text("C4:0", beat, events), "token \"C4:0\": beats must be a number in (0, 64]");
    EXPECT_EQ(parse_note_text("C4:1@2", beat, events), "token \"C4:1@2\": velocity must be a number in (0, 1]");
    EXPECT_EQ(parse_note_text("C4+X:1", beat, events), "token \"C4+X:1\": \"X\" is not a note (like C4, F#3, Bb2)");
}

}  // namespace
}  // namespace ga::audio
