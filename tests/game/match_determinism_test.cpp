// Two engines in one process play the same seed frame by frame, the player
// steered by the autopilot through the touch input: at the end of every
// frame, every character's transform and the grab tally must be the same
// in both. Anything that leaks between engines (a shared random generator,
// a static cache) or depends on addresses or on iteration order of a hash
// shows up here as the first frame that differs.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.hpp"
#include "app/game_instance.hpp"
#include "app/held_touch.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// What one frame leaves behind: each character's placement and the tally.
struct FrameState {
    struct Character {
        bool active = false;
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{};
    };
    std::vector<Character> characters;
    std::vector<std::int32_t> tally;

    // FNV-1a over the bit patterns: -0 and 0, or two NaNs, count as different.
    std::uint64_t hash() const {
        std::uint64_t h = 14695981039346656037ull;
        auto mix = [&](std::uint32_t bits) {
            for (int i = 0; i < 4; ++i) {
                h ^= (bits >> (8 * i)) & 0xFFu;
                h *= 1099511628211ull;
            }
        };
        auto mix_float = [&](float f) { mix(std::bit_cast<std::uint32_t>(f)); };
        for (const Character& c : characters) {
            mix(c.active ? 1u : 0u);
            for (float f : {c.position.x, c.position.y, c.position.z, c.rotation.x, c.rotation.y, c.rotation.z,
                            c.rotation.w, c.scale.x, c.scale.y, c.scale.z})
                mix_float(f);
        }
        for (std::int32_t t : tally) mix(static_cast<std::uint32_t>(t));
        return h;
    }
};

std::ostream& operator<<(std::ostream& out, const FrameState& s) {
    out.precision(9);
    for (std::size_t i = 0; i < s.characters.size(); ++i) {
        const auto& c = s.characters[i];
        out << "\n  slot " << i << (c.active ? " active" : " off") << " at (" << c.position.x << ", " << c.position.y
            << ", " << c.position.z << ") turned (" << c.rotation.x << ", " << c.rotation.y << ", " << c.rotation.z
            << ", " << c.rotation.w << ") scaled (" << c.scale.x << ", " << c.scale.y << ", " << c.scale.z << ")";
    }
    out << "\n  tally";
    for (std::int32_t t : s.tally) out << ' ' << t;
    return out;
}

// One engine playing a match, a frame at a time, as `simulate` plays it.
class PlayedMatch {
public:
    explicit PlayedMatch(std::uint64_t seed) : world_(seed) {
        sound_off(world_);
        world_.load_match();
    }

    bool over() { return world_.director()._statsWindow->active_self(); }

    void step() {
        FrameInput input;
        pilot_.steer(*world_.engine->scene(), world_.engine->screen_size(), input.dt, finger_);
        input.touches = finger_.next_frame();
        game_.step(input);
    }

    FrameState state() {
        FrameState s;
        for (Object* o : world_.director().otherPlayers.vec()) {
            FrameState::Character c;
            if (o) c = {o->active_self(), o->position(), o->rotation(), o->lossy_scale()};
            s.characters.push_back(c);
        }
        const auto& tally_array = tally(world_).coinsTotalPlayers;
        if (tally_array.is_set()) s.tally = tally_array.vec();
        return s;
    }

private:
    MatchWorld world_;
    GameInstance game_{*world_.engine};
    HeldTouch finger_;
    Autopilot pilot_;
};

// A minute and a half: the autopilot ends a match on these seeds well within it.
constexpr int kFrameLimit = 90 * 60;

struct Played {
    int frames = 0;
    bool ended = false;
    std::int32_t grabs = 0;
    std::uint64_t last_hash = 0;
};

// Plays both engines in lockstep and fails at the first frame whose end
// differs, printing both.
Played play_twice(std::uint64_t seed) {
    PlayedMatch a(seed);
    PlayedMatch b(seed);
    Played p;
    for (; p.frames < kFrameLimit && !a.over(); ++p.frames) {
        a.step();
        b.step();
        const FrameState sa = a.state();
        const FrameState sb = b.state();
        if (sa.hash() != sb.hash()) {
            ADD_FAILURE() << "seed " << seed << ": the engines part at frame " << p.frames + 1
                          << " of the match\nfirst:" << sa << "\nsecond:" << sb;
            return p;
        }
        p.last_hash = sa.hash();
    }
    p.ended = a.over();
    EXPECT_EQ(p.ended, b.over()) << "seed " << seed;
    for (std::int32_t t : a.state().tally) p.grabs += t;
    return p;
}

TEST(MatchDeterminism, TwoEnginesPlayTheSameSeedAlikeToTheEnd) {
    std::vector<std::uint64_t> ends;
    for (std::uint64_t seed : {1u, 7u}) {
        const Played p = play_twice(seed);
        if (::testing::Test::HasFailure()) return;
        // A whole match, with absorbs in it, not a few quiet frames.
        EXPECT_TRUE(p.ended) << "seed " << seed << ": no result after " << p.frames << " frames";
        EXPECT_GT(p.grabs, 0) << "seed " << seed;
        ends.push_back(p.last_hash);
    }
    // The hash sees the match at all: two seeds do not end alike.
    EXPECT_NE(ends[0], ends[1]);
}

}  // namespace
}  // namespace ga::test
