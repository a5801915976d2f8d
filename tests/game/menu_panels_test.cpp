// The rest of the menu beside the shop: the panel toggles and their tabs,
// the sound switch and its picture, the name change and the start of a
// match, on the shipped menu scene.
#include <gtest/gtest.h>

#include <memory>

#include "game/ads/ad_banner_manager.hpp"
#include "menu_world.hpp"

namespace ga::test {
namespace {

constexpr const char* kTabs[] = {"Canvas/PlayerTab", "Canvas/ArenaTab", "Canvas/ToolTab"};

// Array positions and toggled share one numbering with kTabs: 0 for characters, 1 for arenas, 2
// for tools.
struct ToggleCase {
    const char* name;
    bool open_before[3];
    int toggled;
    // expected
    bool open_after[3];
    // Opening a panel leaves just its own tab animating, while closing one sets all three tabs
    // animating, even if another panel is still open.
    bool tab_animates[3];
    // The highlight goes to the family toggled last, also when that toggle closed its panel.
    bool highlight_on[3];
};

// In the last case tools close while arenas stay open: the arena panel is untouched, all three
// tabs animate, and the highlight is on tools. No toggle here closes another family's panel.
const ToggleCase kToggleCases[] = {
    {"open_characters", {false, false, false}, 0, {true, false, false}, {true, false, false}, {true, false, false}},
    {"close_characters", {true, false, false}, 0, {false, false, false}, {true, true, true}, {true, false, false}},
    {"open_arenas_over_characters",
     {true, false, false},
     1,
     {true, true, false},
     {false, true, false},
     {false, true, false}},
    {"close_tools_keeps_arenas",
     {false, true, true},
     2,
     {false, true, false},
     {true, true, true},
     {false, false, true}},
};

class PanelToggleTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(PanelToggleTest, FlipsItsOwnPanelAndLightsOnlyItsOwnFamily) {
    const ToggleCase& c = GetParam();
    MenuWorld w;
    // The badge flag starts at 1, so the 0 read at the end has to come from the toggle.
    w.prefs.set_int(keys::kEnableNewImage, 1);
    w.open();
    // The panels are set directly rather than through the handlers, so the press below is the only
    // toggle whose effects are checked.
    for (int f = 0; f < 3; ++f) w.find(MenuWorld::panel(f))->set_active(c.open_before[f]);
    w.quiet();
    MenuButtons& m = w.mb();
    if (c.toggled == 0) m.PlayerMenu();
    else if (c.toggled == 1)
        m.ArenaMenu();
    else
        m.ToolMenu();
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(w.find(MenuWorld::panel(f))->active_self(), c.open_after[f]);
        EXPECT_EQ(w.animator(kTabs[f])->enabled(), c.tab_animates[f]);
        EXPECT_EQ(w.highlight(f, 0)->active_self(), c.highlight_on[f]);
    }
    EXPECT_EQ(w.audio()._buttonPressed, 1);
    EXPECT_EQ(w.stored(keys::kEnableNewImage), 0) << "every toggle takes the new-item badges away";
}

INSTANTIATE_TEST_SUITE_P(Toggles, PanelToggleTest, ::testing::ValuesIn(kToggleCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct SoundCase {
    std::int32_t stored;
    const char* picture_at_start;  // the replacement sprite, "" for none
    std::int32_t stored_after_press;
    const char* picture_after_press;
    bool music_request;
};

// Pressing at 1 stores 0 and shows SoundOff without asking for music; pressing at 0 stores 1,
// shows SoundOn and requests the background music.
const SoundCase kSoundCases[] = {
    {1, "SoundOn", 0, "SoundOff", false},
    {0, "SoundOff", 1, "SoundOn", true},
    {7, "", 7, "", false},  // neither on nor off: nothing changes
};

class SoundButtonTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundButtonTest, SwitchesTheStoredFlagAndThePicture) {
    const SoundCase& c = GetParam();
    MenuWorld w;
    w.prefs.set_int(keys::kEnableSound, c.stored);
    w.open();
    MenuButtons& m = w.mb();
    Image& img = *m._onOffSound->image;
    // The sprite is looked up again on each call, so the same lambda serves before and after the
    // press; no override reads as an empty name.
    auto name = [&] { return img.overrideSprite ? img.overrideSprite->name : std::string(); };
    EXPECT_EQ(name(), c.picture_at_start);
    w.quiet();
    m.OnOffSoundAndChangeImageBtn();
    EXPECT_EQ(w.stored(keys::kEnableSound), c.stored_after_press);
    EXPECT_EQ(name(), c.picture_after_press);
    EXPECT_EQ(w.audio()._backgroundSound, c.music_request ? 1 : 0);
    EXPECT_EQ(w.audio()._buttonPressed, 0) << "the switch raises no click of its own";
}

// SoundCase has no name field, so these cases run under the index numbers GoogleTest gives them.
INSTANTIATE_TEST_SUITE_P(Stored, SoundButtonTest, ::testing::ValuesIn(kSoundCases));

struct NameCase {
    const char* name;
    std::string typed;
    std::string stored_after;
};

// In the too_long case the accented letter is one code point in two bytes, so with a to o it makes
// 16 code points but 17 bytes. Its literal is split because a hex escape would otherwise take in
// the letters after it that are also hex digits.
const NameCase kNameCases[] = {
    {"empty_keeps_the_old_name", "", "Ann"},
    {"spaces_as_typed", "   ", "   "},
    {"multibyte", "Zo\xc3\xab \xe2\x98\x85", "Zo\xc3\xab \xe2\x98\x85"},
    // The field stops at 16 code points, whole ones only.
    {"too_long",
     "\xc3\xa9"
     "abcdefghijklmnopqrstuvwxyz",
     "\xc3\xa9"
     "abcdefghijklmno"},
};

class NameChangeTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameChangeTest, StoresWhatWasTypedAndShowsTheStoredName) {
    const NameCase& c = GetParam();
    MenuWorld w;
    w.prefs.set_string(keys::kActivePlayerName, "Ann");
    w.open();
    MenuButtons& m = w.mb();
    m._changePlName->type_text(c.typed);
    m.ChangePlName();
    EXPECT_EQ(w.prefs.get_string(keys::kActivePlayerName, ""), c.stored_after);
    // The stored name is checked right after the change, but the label is given a frame to pick it
    // up.
    w.frames(1);
    EXPECT_EQ(m._myPlayerName->text, c.stored_after);
}

INSTANTIATE_TEST_SUITE_P(Names, NameChangeTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& p) { return std::string(p.param.name); });

class CountingBanner final : public BannerAd {
public:
    explicit CountingBanner(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    const std::string& id() const override { return name_; }
    void load() override {}
    void destroy() override { journal_.push_back(name_); }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

TEST(PlayGameTest, LoadsTheMatchAndTakesTheBannersAwayOnlyWithAdsOn) {
    for (std::int32_t ads : {0, 1}) {
        SCOPED_TRACE(ads);
        MenuWorld w;
        w.prefs.set_int(keys::kEnableAds, ads);
        w.open();
        std::vector<std::string> destroyed;
        auto& banners = *w.engine->scene()->find_component<AdBannerManager>();
        banners.bannerViewTop = std::make_shared<CountingBanner>(destroyed, "top");
        banners.bannerViewBottom = std::make_shared<CountingBanner>(destroyed, "bottom");
        w.quiet();
        w.mb().PlayGame();
        EXPECT_EQ(w.audio()._buttonPressed, 1);
        // The vectors are compared in order: with ads on, top must go before bottom, each exactly
        // once; with ads off, the journal must stay empty.
        const std::vector<std::string> expected =
            ads == 1 ? std::vector<std::string>{"top", "bottom"} : std::vector<std::string>{};
        EXPECT_EQ(destroyed, expected);
        // The scene change is checked one frame after the call, when build index 1 must be active.
        w.frames(1);
        EXPECT_EQ(w.engine->active_build_index(), 1);
    }
    // Ads on and no banner held: the same, without a banner.
    MenuWorld w;
    w.prefs.set_int(keys::kEnableAds, 1);
    w.open();
    w.mb().PlayGame();
    w.frames(1);
    EXPECT_EQ(w.engine->active_build_index(), 1);
}

TEST(FadeAlphaTest, ABoundCallSetsOnlyTheAlpha) {
    MenuWorld w;
    w.open();
    Image& img = *w.find("Canvas/PlayerTab")->get_component<Image>();
    // A copy, not a reference, so it keeps the colour from before the call.
    const Color before = img.color;
    // The method is called by name with wrapped arguments, and the result tells whether the call
    // was accepted. 0.25 is exact in binary, so the alpha can be compared with plain equality.
    ASSERT_TRUE(w.mb().invoke("FadeAlpha", {OpArg{ComponentHandle(&img)}, OpArg{0.25f}}));
    EXPECT_EQ(img.color.a, 0.25f);
    EXPECT_EQ(img.color.r, before.r);
    EXPECT_EQ(img.color.g, before.g);
    EXPECT_EQ(img.color.b, before.b);
    // An integer in place of the component handle must make the call report failure.
    EXPECT_FALSE(w.mb().invoke("FadeAlpha", {OpArg{std::int32_t{1}}, OpArg{0.25f}}));
}

}  // namespace
}  // namespace ga::test
