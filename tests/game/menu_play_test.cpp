// The menu's play button starts a match: the match scene is requested and
// the click sounds, in the menu, before the switch.
#include <gtest/gtest.h>

#include "game/audio/manage_audio.hpp"
#include "game/menu/menu_buttons.hpp"
#include "platform/ui.hpp"
#include "support/match_world.hpp"

namespace ga::test {
namespace {

TEST(MenuPlayTest, PressingPlayLoadsTheMatchAtTheNextFrameBoundary) {
    MatchWorld w(1);
    w.engine->load("01 StartMenu");
    w.frames(1);
    SceneImpl& menu = *w.engine->scene();
    Object* button = menu.find("Canvas/PlayButton");
    ASSERT_NE(button, nullptr);
    w.engine->queue_click(*button->get_component<Button>());
    w.frames(1);
    EXPECT_EQ(w.engine->active_build_index(), 0) << "the load waits for the next frame boundary";
    EXPECT_EQ(menu.find_component<ManageAudio>()->_buttonPressed, 0) << "the click was served in the same frame";
    w.frames(1);
    EXPECT_EQ(w.engine->active_build_index(), 1);
}

TEST(MenuPlayTest, UnknownOperationsAreRefused) {
    MenuButtons m;
    EXPECT_FALSE(m.invoke("Nope", {}));
    EXPECT_FALSE(m.invoke("PlayGame", {OpArg{std::int32_t{3}}}));
}

}  // namespace
}  // namespace ga::test
