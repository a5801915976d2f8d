/*
 * Fills a registry owned by the caller, the engine's component types first and then the game's,
 * and keeps no state of its own. GameInstance::create runs it before making the engine that is
 * given the same registry. The types are thus in place before that engine checks the assets or
 * loads a scene.
 */
#include "app/game_components.hpp"

#include "engine/core/component_registry.hpp"
#include "game/ads/ad_banner_manager.hpp"
#include "game/ads/ad_interstitial_manager.hpp"
#include "game/ads/ad_reward_manager.hpp"
#include "game/audio/manage_audio.hpp"
#include "game/match/camera_follow.hpp"
#include "game/match/detect_col.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match/move_player.hpp"
#include "game/match_display/button_manager.hpp"
#include "game/match_display/in_game_help.hpp"
#include "game/match_display/in_game_text.hpp"
#include "game/match_display/match_feedback.hpp"
#include "game/match_display/stats_window.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/menu/enable_unlock_items_text.hpp"
#include "game/menu/menu_buttons.hpp"
#include "game/menu/menu_text.hpp"

namespace ga {

void register_all_components(ComponentRegistry& r) {
    register_engine_components(r);
    // No name or factory is passed, so whatever the registry must know comes from the type itself.
    r.add<MenuButtons>();
    r.add<MenuText>();
    r.add<EnableUnlockItemsText>();
    r.add<AdBannerManager>();
    r.add<InstantiatePlayer>();
    r.add<DetectCol>();
    r.add<MovePlayer>();
    r.add<CameraFollow>();
    r.add<Win_Lose_Text>();
    r.add<InGameText>();
    r.add<InGameHelp>();
    r.add<StatsWindow>();
    r.add<ButtonManager>();
    r.add<MatchFeedback>();
    r.add<ManageAudio>();
    r.add<AdInterstitialManager>();
    r.add<AdRewardManager>();
}

}  // namespace ga
