#include "game/match/instantiate_player.hpp"

#include <algorithm>
#include <string>

#include "game/audio/manage_audio.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/checks.hpp"
#include "platform/fields.hpp"
#include "platform/log.hpp"
#include "platform/navigation.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {

// The scene's template lists must have every entry set: an unset one is a
// broken scene, and checked builds stop at the first. Without checks it is
// one log line per list, and the first entry that is set stands in for the
// unset ones (a list with none set is emptied).
void require_set(std::vector<const Template*>& list, std::string_view list_name, Log& log) {
    const auto unset = std::find(list.begin(), list.end(), nullptr);
    const auto stand_in = std::find_if(list.begin(), list.end(), [](const Template* t) { return t != nullptr; });
    auto entry = [&] {
        return std::string(list_name) + "[" + std::to_string(unset - list.begin()) + "] of " +
               std::to_string(list.size()) + " is not set";
    };
    if (GA_CHECK(!list.empty() && unset == list.end(), list.empty() ? std::string(list_name) + " is empty" : entry()))
        return;
    if (list.empty()) {
        log.error(std::string(list_name) + " is empty; nothing is copied from it");
    } else if (stand_in == list.end()) {
        log.error(entry() + ", nor is any other entry; nothing is copied from it");
        list.clear();
    } else {
        log.error(entry() + "; entry " + std::to_string(stand_in - list.begin()) + " stands in for every unset one");
        std::replace(list.begin(), list.end(), static_cast<const Template*>(nullptr), *stand_in);
    }
}

// The entry at `index` (in range: checked_selection and the ownership check
// see to that); null only for a list require_set emptied.
const Template* listed(const std::vector<const Template*>& list, std::size_t index) {
    return index < list.size() ? list[index] : nullptr;
}

}  // namespace

void InstantiatePlayer::visit_fields(FieldVisitor& v) {
    v("myPrefabPlayers", myPrefabPlayers);
    v("attack", attack);
    v("_statsWindow", _statsWindow);
    v("_grabbers", _grabbers);
    v("_arenas", _arenas);
    v("_navMeshSurface", _navMeshSurface);
    v("activePlayerRandom", activePlayerRandom);
    v("otherPlayerRandom", otherPlayerRandom);
    v("timerMoveRandom", timerMoveRandom);
    v("countActivePlayers", countActivePlayers);
    v("activePlayer", activePlayer);
    v("_grabberSelected", _grabberSelected);
    v("otherPlayers", otherPlayers);
    v("nav", nav);
    v("plPrefabNo", plPrefabNo);
    v("noMoreSimilarPlayers", noMoreSimilarPlayers);
    v("_lastPlayerStanding", _lastPlayerStanding);
}

std::int32_t InstantiatePlayer::checked_selection(std::string_view key, std::size_t templates) {
    const std::int32_t stored = services().prefs().get_int(key);
    if (stored >= 0 && static_cast<std::size_t>(stored) < templates) return stored;
    if (std::find(reported_keys_.begin(), reported_keys_.end(), key) != reported_keys_.end()) return 0;
    reported_keys_.emplace_back(key);
    services().log().error("stored \"" + std::string(key) + "\" is " + std::to_string(stored) +
                           ", which is no item of " + std::to_string(templates) + "; using item 0");
    return 0;
}

void InstantiatePlayer::on_create() {
    nav.assign(slots::kBotCount, Handle<NavMeshAgent>{});
    plPrefabNo = SharedArray<float>::make(slots::kRosterSize, 0.0f);
    if (attack) attack->set_active(false);
    require_set(myPrefabPlayers, "myPrefabPlayers", services().log());
    require_set(_arenas, "_arenas", services().log());
    require_set(_grabbers, "_grabbers", services().log());

    InstArena(_arenas, checked_selection(keys::kArenaSelected, _arenas.size()), _navMeshSurface.get());

    activePlayerRandom = checked_selection(keys::kPlayerSelected, myPrefabPlayers.size());
    const Template* own = listed(myPrefabPlayers, static_cast<std::size_t>(activePlayerRandom));
    if (!own) return;  // no character at all: the match ends at its first frame
    activePlayer = &scene().instantiate(*own, object().position(), Quat::identity());
    plPrefabNo[slots::kPlayer] = static_cast<float>(activePlayerRandom);
    otherPlayers[slots::kPlayer] = activePlayer;

    const std::string kind = std::to_string(activePlayerRandom);
    activePlayer->set_tag(slots::kPlayerTag);
    activePlayer->child(character::kKindChildA)->set_tag(kind);
    activePlayer->child(character::kKindChildB)->set_tag(kind);

    // Only the player's agent is retuned; bots keep their template values.
    if (NavMeshAgent* agent = activePlayer->get_component<NavMeshAgent>()) {
        agent->set_speed(kPlayerSpeed);
        agent->set_acceleration(kPlayerAcceleration);
    }
    attach_grab_tool(*activePlayer);
}

void InstantiatePlayer::on_enable() {
    const std::vector<std::int32_t> owned =
        read_int_array(services().prefs(), services().log(), keys::kActivePrefabPlayers);

    // Kinds the bots may be drawn from: every index whose entry is exactly 1.
    std::vector<std::int32_t> available(owned.size(), 0);
    std::int32_t count = 0;
    for (std::size_t k = 0; k < owned.size(); ++k) {
        if (owned[k] == 1) available[static_cast<std::size_t>(count++)] = static_cast<std::int32_t>(k);
    }
    // A damaged ownership array leaves nothing to draw from: the bots take
    // the player's own kind rather than read past the list.
    if (count == 0) {
        services().log().error("stored \"" + std::string(keys::kActivePrefabPlayers) +
                               "\" owns no character; the bots take the player's kind");
        available.assign(1, activePlayerRandom);
        count = 1;
    }
    // Owned numbers past the templates play as character 0, with one line
    // for the whole array (a long one names its first few).
    constexpr std::size_t kNamed = 5;
    std::string missing;
    std::size_t missing_count = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        if (available[k] < 0 || static_cast<std::size_t>(available[k]) >= myPrefabPlayers.size()) {
            if (missing_count++ < kNamed) missing += (missing.empty() ? "" : ", ") + std::to_string(available[k]);
            available[k] = 0;
        }
    }
    if (missing_count > kNamed) missing += " and " + std::to_string(missing_count - kNamed) + " more";
    if (missing_count > 0)
        services().log().error("stored \"" + std::string(keys::kActivePrefabPlayers) +
                               "\" owns characters with no template (" + missing + "); using 0 for them");

    InstOtherPlayers(static_cast<std::int32_t>(slots::kBotCount), activePlayerRandom, available, count);
    InstNavMeshAgents(static_cast<std::int32_t>(slots::kBotCount));
}

void InstantiatePlayer::on_frame() {
    Object* player = otherPlayers[slots::kPlayer];
    const bool player_active = player && player->active_self();
    auto* audio = scene().find_component<ManageAudio>();

    // 1. Counting: active bots, and active bots of the player's kind.
    countActivePlayers = 0;
    std::int32_t activeBots = 0;
    for (std::size_t j = slots::kFirstBot; j < otherPlayers.size(); ++j) {
        if (!player_active) {
            activeBots = 0;
            continue;
        }
        Object* bot = otherPlayers[j];
        if (!bot || !bot->active_self()) continue;
        // Same kind: the kind tags of children 0 compared as text.
        if (bot->child(character::kKindChildA)->tag() == player->child(character::kKindChildA)->tag())
            ++countActivePlayers;
        ++activeBots;
    }

    // 2. End of match: the result window, and the lost sound if the player is gone.
    if (activeBots == 0 && _statsWindow && !_statsWindow->active_self()) {
        _statsWindow->set_active(true);
        if (!player_active && audio && audio->_myPlayerKilled == 0) audio->_myPlayerKilled = 1;
    }
    // 3. Last standing, once per match.
    if (activeBots == 0 && player_active && !_lastPlayerStanding) {
        _lastPlayerStanding = true;
        if (audio) audio->_myPlayerWon = 1;
    }
    // 4. Phase: no bot of the player's kind left starts the any-kind phase.
    if (countActivePlayers == 0) {
        if (player_active && !noMoreSimilarPlayers) {
            noMoreSimilarPlayers = true;
            if (attack && !attack->active_self()) {
                attack->set_active(true);
                if (audio) {
                    audio->_similarPlayer = 0;
                    audio->_anyPlayer = 1;
                }
            }
        } else if (!player_active) {
            noMoreSimilarPlayers = false;
        }
    }
    // 5. Grab zones, seeing this frame's phase.
    CalculateDistances(kMinReach, kMaxReach);

    // 6. Wander: idle bots get new targets once more than 3.5 s have passed.
    timerMoveRandom += services().time().delta;
    if (timerMoveRandom > kWanderSeconds) {
        for (std::size_t s = slots::kFirstBot; s < otherPlayers.size() && s - slots::kFirstBot < nav.size(); ++s) {
            Object* bot = otherPlayers[s];
            NavMeshAgent* agent = nav[s - slots::kFirstBot].get();
            if (!bot || !bot->active_self() || !agent || agent->path_pending()) continue;
            const Vec3 target = RandomNavmeshLocation(kWanderRadius);
            timerMoveRandom = 0.0f;
            agent->set_destination(target);
        }
    }
}

void InstantiatePlayer::InstArena(const std::vector<const Template*>& _arenas_, std::int32_t _arenaSelected_,
                                  NavMeshSurface* _navMeshSurface_) {
    if (const Template* t = listed(_arenas_, static_cast<std::size_t>(_arenaSelected_)))
        scene().instantiate(*t, scene().template_position(*t), scene().template_rotation(*t));
    if (_navMeshSurface_) _navMeshSurface_->build_navmesh();
}

void InstantiatePlayer::InstOtherPlayers(std::int32_t howMany, std::int32_t actPlayerRandom,
                                         const std::vector<std::int32_t>& _activePlayersAvailable_,
                                         std::int32_t _count_) {
    if (howMany < 1) return;
    const std::int32_t third = howMany / 3;
    const std::int32_t twoThirds = 2 * howMany / 3;
    int drawState = 0;
    Random& random = services().random();
    for (std::int32_t i = 1; i <= howMany; ++i) {
        std::int32_t kind;
        if (i <= third) {
            kind = actPlayerRandom;
        } else if (i <= twoThirds) {
            if (drawState == 0) {
                otherPlayerRandom = random.range(0, _count_);
                drawState = 1;
            }
            kind = _activePlayersAvailable_[static_cast<std::size_t>(otherPlayerRandom)];
        } else {
            if (drawState == 1) {
                otherPlayerRandom = random.range(0, _count_);
                drawState = 2;
            }
            kind = _activePlayersAvailable_[static_cast<std::size_t>(otherPlayerRandom)];
        }
        const Vec3 position = RandomNavmeshLocation(kSpawnRadius);
        const Template* t = listed(myPrefabPlayers, static_cast<std::size_t>(kind));
        if (!t) continue;
        Object& bot = scene().instantiate(*t, position, Quat::identity());
        otherPlayers[static_cast<std::size_t>(i)] = &bot;
        const std::string kind_text = std::to_string(kind);
        bot.child(character::kKindChildA)->set_tag(kind_text);
        bot.child(character::kKindChildB)->set_tag(kind_text);
        plPrefabNo[static_cast<std::size_t>(i)] = static_cast<float>(kind);
        attach_grab_tool(bot);
        bot.set_tag(std::to_string(i));
    }
}

void InstantiatePlayer::InstNavMeshAgents(std::int32_t howMany) {
    for (std::int32_t s = 1; s <= howMany; ++s) {
        Object* bot = otherPlayers[static_cast<std::size_t>(s)];
        nav[static_cast<std::size_t>(s - 1)] = bot ? bot->get_component<NavMeshAgent>() : nullptr;
    }
}

Vec3 InstantiatePlayer::RandomNavmeshLocation(float radius) {
    const Vec3 p = object().position() + services().random().inside_unit_sphere() * radius;
    // Area mask 1: area type 0, the ordinary floor, only.
    if (std::optional<Vec3> hit = nav_nearest_point(scene(), p, radius, 1u)) return *hit;
    return {0.0f, 0.0f, 0.0f};
}

void InstantiatePlayer::attach_grab_tool(Object& character) {
    const std::int32_t g = checked_selection(keys::kGrabberSelected, _grabbers.size());
    const Template* u = listed(_grabbers, static_cast<std::size_t>(g));
    if (!u) return;
    // The copy stays where the template stands; its own animation puts it
    // in the character's hand every frame.
    Object& tool = scene().instantiate(*u, scene().template_position(*u), Quat::identity());
    _grabberSelected = &tool;
    tool.set_parent_keep_world(&character);
}

void InstantiatePlayer::CalculateDistances(float minDist, float maxDist) {
    Random& random = services().random();
    const std::size_t n = otherPlayers.size();
    const std::size_t listed_slots = std::min(n, slots::kRosterSize);
    auto zone_of = [&](std::size_t slot) -> Object* {
        Object* c = otherPlayers[slot];
        return c ? c->child(character::kGrabZone) : nullptr;
    };
    // Opening and closing grab zones moves no character and switches none on
    // or off, so who is active and where, looked up once, holds for the call.
    bool active[slots::kRosterSize] = {};
    Vec3 at[slots::kRosterSize];
    for (std::size_t j = 0; j < listed_slots; ++j) {
        Object* c = otherPlayers[j];
        active[j] = c != nullptr && c->active_self();
        if (active[j]) at[j] = c->position();
    }
    auto is_active = [&](std::size_t slot) {
        if (slot < listed_slots) return active[slot];
        Object* c = otherPlayers[slot];
        return c != nullptr && c->active_self();
    };
    bool inactive_zones_closed = false;
    for (std::size_t i = 0; i < n; ++i) {
        // Drawn for every slot, also for the ones skipped below.
        float threshold = random.range(minDist, maxDist);
        if (!is_active(i)) continue;
        const Vec3 pi = i < listed_slots ? at[i] : otherPlayers[i]->position();
        float distance_to[slots::kRosterSize] = {};
        bool has_target[slots::kRosterSize] = {};
        for (std::size_t j = 0; j < listed_slots; ++j) {
            if (j == i || !active[j]) continue;
            const bool same_kind = plPrefabNo[i] == plPrefabNo[j];
            if (noMoreSimilarPlayers ? same_kind : !same_kind) continue;
            if (i == 0) threshold += kPlayerReachPerTarget;  // single precision, whatever the distance
            distance_to[j] = distance(pi, at[j]);
            has_target[j] = true;
        }
        int count = 0;
        for (std::size_t j = 0; j < listed_slots; ++j) {
            // A distance of exactly 0 (the same point) never counts.
            if (!has_target[j] || distance_to[j] == 0.0f || distance_to[j] > threshold) continue;
            ++count;
            if (Object* z = zone_of(i)) z->set_active(true);
        }
        // The zones of inactive characters, closed at the first active slot's
        // turn; no later turn opens one (each opens its own slot's zone only),
        // so the later turns' closing would change nothing.
        if (!inactive_zones_closed) {
            for (std::size_t k = 0; k < n; ++k) {
                if (!is_active(k))
                    if (Object* z = zone_of(k)) z->set_active(false);
            }
            inactive_zones_closed = true;
        }
        if (count == 0)
            if (Object* z = zone_of(i)) z->set_active(false);
    }
}

}  // namespace ga
