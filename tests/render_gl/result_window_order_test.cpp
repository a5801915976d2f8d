// The result window over the rest of the match's UI: once it is up, it is
// drawn after every other element, on an opaque panel, so nothing (the
// attack indicator above all) shows through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_instance.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "game/match/instantiate_player.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga {
namespace {

TEST(ResultWindowOrder, TheWindowIsDrawnOverEveryOtherHudElementOnAnOpaquePanel) {
    GameOptions options;
    options.temporary_data = true;
    options.seed = 1;
    std::string error;
    auto game = GameInstance::create(options, error);
    ASSERT_NE(game, nullptr) << error;
    game->start(SceneManager::kMatchScene);
    game->step(FrameInput{});
    Scene& scene = *game->active_scene();
    auto& director = *scene.find_component<InstantiatePlayer>();
    ASSERT_NE(director.attack, nullptr);
    ASSERT_NE(director._statsWindow, nullptr);
    director.attack->set_active(true);
    director._statsWindow->set_active(true);

    // A wide and a tall screen, since the layout is computed anew for each size. The size is set
    // before ui_layout() is asked for its elements.
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{405, 720}}) {
        gfx::SceneGatherer gatherer{nullptr, nullptr};
        gfx::DrawList list;
        game->engine().set_screen_size(screen);
        const UiTree& ui = game->ui_layout();
        gatherer.gather(scene, ui, list);
        const auto& elements = ui.elements();
        std::size_t last_other = 0;
        // Starts one past the end, so a window with no element at all fails the ASSERT_LT below
        // instead of passing unseen.
        std::size_t first_window = elements.size();
        bool attack_drawn = false;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Object& o = *elements[i].object;
            // The window's own panel and everything under it count as the window. If these take
            // indices 7 to 9 and the rest 0 to 6, first_window is 7 and last_other is 6, which
            // passes; one foreign element at index 8 would fail.
            if (o.is_self_or_descendant_of(*director._statsWindow)) {
                first_window = std::min(first_window, i);
            } else {
                last_other = i;
                attack_drawn = attack_drawn || &o == director.attack;
            }
        }
        // Without this the order check could pass simply because the indicator was missing from
        // the layout.
        ASSERT_TRUE(attack_drawn) << "the indicator is up and drawn too";
        ASSERT_LT(first_window, elements.size());
        EXPECT_GT(first_window, last_other) << "every other element is drawn first";
        const Image* panel = director._statsWindow->get_component<Image>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->color.a, 1.0f) << "an opaque panel: nothing shows through";
    }
}

}  // namespace
}  // namespace ga
