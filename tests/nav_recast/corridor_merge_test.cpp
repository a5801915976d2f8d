// The corridor's own path merges against Detour's (libDetourCrowd): both
// builds move agents with ours, and native output must not change by a bit.
// Native only: the web build has no compiled Detour to compare with.
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/nav_recast/corridor.hpp"

namespace {

using ga::nav::detail::merge_end_moved;
using ga::nav::detail::merge_start_moved;

using Merge = int (*)(dtPolyRef*, int, int, const dtPolyRef*, int);

struct MergePair {
    const char* name;
    Merge ours;
    Merge detours;
};

const MergePair kMerges[] = {
    {"start moved", merge_start_moved, dtMergeCorridorStartMoved},
    {"end moved", merge_end_moved, dtMergeCorridorEndMoved},
};

std::string describe(const std::vector<dtPolyRef>& path, const std::vector<dtPolyRef>& visited, int max_path) {
    std::string text = "path";
    for (dtPolyRef r : path) text += " " + std::to_string(r);
    text += ", visited";
    for (dtPolyRef r : visited) text += " " + std::to_string(r);
    return text + ", room " + std::to_string(max_path);
}

// Refs drawn from a few polygons, so that paths and visits share some, share
// none, and hold one polygon twice (where the merge keeps the earliest
// visit); rooms down to the path's own length, so that merges get cut short.
TEST(CorridorMerge, MatchesDetoursOnRandomPathsAndVisits) {
    std::mt19937 random(7);
    for (const MergePair& merge : kMerges) {
        SCOPED_TRACE(merge.name);
        for (int round = 0; round < 20000; ++round) {
            std::uniform_int_distribution<int> length(1, 8);
            std::uniform_int_distribution<dtPolyRef> poly(1, 10);
            std::vector<dtPolyRef> path(static_cast<std::size_t>(length(random)));
            std::vector<dtPolyRef> visited(static_cast<std::size_t>(length(random)));
            for (dtPolyRef& r : path) r = poly(random);
            for (dtPolyRef& r : visited) r = poly(random);
            const int npath = static_cast<int>(path.size());
            // Detour's merges need room for the whole visit (a surface move
            // visits at most 16 polygons, a corridor holds 256).
            const int least = std::max(npath, static_cast<int>(visited.size()));
            const int max_path = std::uniform_int_distribution<int>(least, least + 8)(random);

            std::vector<dtPolyRef> ours(path), detours(path);
            ours.resize(static_cast<std::size_t>(max_path), 0);
            detours.resize(static_cast<std::size_t>(max_path), 0);
            const int nvisited = static_cast<int>(visited.size());
            const int our_count = merge.ours(ours.data(), npath, max_path, visited.data(), nvisited);
            const int their_count = merge.detours(detours.data(), npath, max_path, visited.data(), nvisited);
            ASSERT_EQ(our_count, their_count) << describe(path, visited, max_path);
            ours.resize(static_cast<std::size_t>(our_count));
            detours.resize(static_cast<std::size_t>(their_count));
            ASSERT_EQ(ours, detours) << describe(path, visited, max_path);
        }
    }
}

}  // namespace
