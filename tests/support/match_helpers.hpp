// Small helpers for match tests on the real game: reaching a character's
// parts by the character layout, giving characters kinds, and taking
// characters out of the crowd and the collision world so that a test alone
// decides where they stand and which contacts happen.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/audio/manage_audio.hpp"
#include "game/indices.hpp"
#include "game/match/detect_col.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "support/match_world.hpp"

namespace ga::test {

inline Object& grab_zone(Object& character) { return *character.child(character::kGrabZone); }
inline DetectCol& detect_col(Object& character) { return *grab_zone(character).get_component<DetectCol>(); }
// The collider on child 0, which carries the kind tag.
inline Collider& body_collider(Object& character) {
    return *character.child(character::kKindChildA)->get_component<Collider>();
}
inline Renderer& own_renderer(Object& o) { return *o.get_component<Renderer>(); }
inline float own_alpha(Object& o) { return own_renderer(o).material_color().a; }

// Gives slot s the kind k: the kind tags of children 0 and 1 and plPrefabNo,
// as set-up would have written them.
inline void set_kind(MatchWorld& w, std::size_t s, int k) {
    w.slot(s).child(character::kKindChildA)->set_tag(std::to_string(k));
    w.slot(s).child(character::kKindChildB)->set_tag(std::to_string(k));
    w.director().plPrefabNo[s] = static_cast<float>(k);
}

// Out of the collision world (no contacts the test did not make), still
// walking in the crowd; hold_still takes it out of the crowd as well (no
// walking, no separation pushes). The objects stay active, so the match
// still counts them.
inline void no_contacts(Object& character) {
    std::vector<Object*> todo{&character};
    while (!todo.empty()) {
        Object* o = todo.back();
        todo.pop_back();
        for (Collider* c : o->get_components<Collider>()) c->set_enabled(false);
        for (Object* child : o->children()) todo.push_back(child);
    }
}
inline void hold_still(Object& character) {
    if (auto* agent = character.get_component<NavMeshAgent>()) agent->set_enabled(false);
    no_contacts(character);
}

// The alphas an absorb records for a character: its own renderer, then the
// renderers of the character and its active descendants depth-first, cut to
// one entry per direct child plus one; entries no renderer reached stay 0.
inline std::vector<float> expected_start_alphas(Object& character) {
    std::vector<float> walk;
    auto visit = [&](auto& self, Object& o) -> void {
        for (Renderer* r : o.get_components<Renderer>()) walk.push_back(r->material_color().a);
        for (Object* child : o.children())
            if (child->active_self()) self(self, *child);
    };
    visit(visit, character);
    std::vector<float> out(character.child_count() + 1, 0.0f);
    out[0] = own_alpha(character);
    for (std::size_t i = 0; i < walk.size() && i + 1 < out.size(); ++i) out[i + 1] = walk[i];
    return out;
}

// Renderers an absorb walks through, one per frame: the character's own and
// those of its active descendants.
inline std::size_t renderer_count(Object& character) {
    std::size_t n = character.get_components<Renderer>().size();
    for (Object* child : character.children())
        if (child->active_self()) n += renderer_count(*child);
    return n;
}

// Puts the six characters on a circle of radius 4 around the arena's middle,
// 4 units apart: far beyond any reach, clear of the pillars.
inline void park_apart(MatchWorld& w) {
    for (std::size_t s = 0; s < slots::kRosterSize; ++s) {
        const float a = 1.0471976f * static_cast<float>(s);
        w.slot(s).set_position({4.0f * std::cos(a), 0.0f, 4.0f * std::sin(a)});
    }
}

// Parks the six characters apart, holds every one still and puts the
// director's random walks off for good: nothing moves unless the test moves it.
inline void park_still(MatchWorld& w) {
    park_apart(w);
    for (std::size_t s = 0; s < slots::kRosterSize; ++s) hold_still(w.slot(s));
    w.director().timerMoveRandom = -1.0e6f;
}

inline ManageAudio& audio(MatchWorld& w) { return *w.engine->scene()->find_component<ManageAudio>(); }
inline Win_Lose_Text& tally(MatchWorld& w) { return *w.engine->scene()->find_component<Win_Lose_Text>(); }

// Starts a match in which every character is of kind k: the player picks it
// and it is the only character owned, so the bots draw it too. The first
// frame runs with the given frame time.
inline void start_one_kind_match(MatchWorld& w, int k, float dt = 1.0f / 60.0f) {
    w.prefs.set_int(std::string(keys::kPlayerSelected), k);
    std::vector<std::int32_t> owned(20, 0);
    owned[static_cast<std::size_t>(k)] = 1;
    write_int_array(w.prefs, keys::kActivePrefabPlayers, owned);
    w.engine->load("10 Play");
    w.engine->run_frame(dt);
}

// With the sound off the cue manager leaves the request flags as the match
// set them, so a test can read them after the frame.
inline void sound_off(MatchWorld& w) { w.prefs.set_int(std::string(keys::kEnableSound), 0); }

}  // namespace ga::test
