// The small text notation music descriptions use for notes and drum steps.
//
// Notes: tokens separated by spaces; "|" may mark bar lines and is skipped.
//   C4:1          C4 for one beat (C4 = MIDI 60; A4 = 440 Hz; octaves 0..9)
//   F#3:0.5       sharps with '#', flats with 'b' (Bb2)
//   C4+E4+G4:2    a chord
//   -:1           a rest
//   E5:0.5@0.6    an optional velocity in (0, 1]
// Drum steps: one character per step: 'x' a hit, 'o' a soft hit (half
// velocity), '-' or '.' nothing; spaces and '|' are skipped.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ga::audio {

// "C4" -> 60, "A4" -> 69, "Bb2" -> 46; nullopt for anything else.
std::optional<int> parse_pitch(std::string_view name);

// Appends the events of `text`, the first starting at `beat`, and advances
// `beat` past the last. Returns an error message naming the bad token, or nullopt.
std::optional<std::string> parse_note_text(std::string_view text, double& beat, std::vector<NoteEvent>& out);

// Appends one hit per 'x'/'o' step, the first step at `beat`; advances `beat`
// by step_beats per step (rests included).
std::optional<std::string> parse_drum_steps(std::string_view text, double step_beats, double& beat,
                                            std::vector<DrumHit>& out);

}  // namespace ga::audio
