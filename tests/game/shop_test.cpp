// The shop of the shipped menu scene: what each press on an item does by
// the item's state, buying, cancelling, the badges, and start-up with a
// stored selection the menu has no button for.
#include <gtest/gtest.h>

#include "menu_world.hpp"

namespace ga::test {
namespace {

// These numbers double as array indices: kSelectionKeys, the badge and label tables and the list
// of family flags below are all laid out as characters, arenas, tools. Changing one order means
// changing them all, and several loops run over 0 to 2 directly.
constexpr int kPlayer = 0, kArena = 1, kTool = 2;
constexpr const char* kBuyDialog = "Dialogs/BuyItem";
constexpr const char* kNoStarsDialog = "Dialogs/NotEnoughStars";
constexpr std::string_view kSelectionKeys[] = {keys::kPlayerSelected, keys::kArenaSelected, keys::kGrabberSelected};

// Any family other than kPlayer and kArena goes to the tools, so a wrong number here would press a
// tool instead of failing.
void select(MenuButtons& m, int family, int n) {
    if (family == kPlayer) m.SelectPlayer(n);
    else if (family == kArena)
        m.SelectArena(n);
    else
        m.SelectTool(n);
}

// The other tests find items by a path built from family and number, and the badge tables by
// position. This test ties the two together: entry n of a badge table must sit on the button of
// item n.
TEST(MenuSceneTest, ShipsEveryItemWithTheLayoutTheShopReliesOn) {
    MenuWorld w;
    w.open();
    MenuButtons& m = w.mb();
    EXPECT_EQ(m._buyOrNoMoneyImg.size(), 20u);
    EXPECT_EQ(m._buyOrNoMoneyArenaImg.size(), 20u);
    EXPECT_EQ(m._buyOrNoMoneyToolImg.size(), 12u);
    MenuText& t = *w.engine->scene()->find_component<MenuText>();
    EXPECT_EQ(t._starsRequredPlayer.size(), 17u);
    EXPECT_EQ(t._starsRequiredArena.size(), 19u);
    EXPECT_EQ(t._starsRequiredTool.size(), 11u);

    const std::vector<Handle<Image>>* badges[] = {&m._buyOrNoMoneyImg, &m._buyOrNoMoneyArenaImg,
                                                  &m._buyOrNoMoneyToolImg};
    const std::vector<Handle<Label>>* labels[] = {&t._starsRequredPlayer, &t._starsRequiredArena,
                                                  &t._starsRequiredTool};
    // Items below these numbers have no price label, so label k belongs to item k plus this
    // offset. The sizes above agree: 20 - 3 = 17 labels for characters, 20 - 1 = 19 for arenas and
    // 12 - 1 = 11 for tools. Character 3 therefore uses label 0.
    const std::size_t first_priced[] = {3, 1, 1};
    for (int f = 0; f < 3; ++f) {
        EXPECT_FALSE(w.shown(MenuWorld::panel(f))) << "panels start closed";
        for (std::size_t n = 0; n < badges[f]->size(); ++n) {
            Object& badge = (*badges[f])[n]->object();
            Object* button = badge.parent();
            // A mismatch ends the test here, because the checks below read through this pointer.
            ASSERT_EQ(button, w.find(MenuWorld::item(f, static_cast<int>(n)))) << f << "/" << n;
            EXPECT_EQ(button->get_components<Animator>().size(), 1u);
            EXPECT_EQ(badge.get_components<Animator>().size(), 1u);
            // Positions are pinned as well as names: child 1 is the highlight and child 2 the
            // badge, so a new child placed before them fails here.
            EXPECT_EQ(button->child(2), &badge);
            ASSERT_NE(button->get_component<Button>(), nullptr);
            EXPECT_EQ(button->child(1)->name(), "Highlight");
            EXPECT_EQ(button->child(1)->active_self(), n == 0) << "only the starting selection is lit";
            if (n >= first_priced[f]) {
                Object& label = (*labels[f])[n - first_priced[f]]->object();
                EXPECT_TRUE(label.is_self_or_descendant_of(*button)) << label.path();
            }
        }
        Object* tab = (f == 0 ? m._playerSelected : f == 1 ? m._arenaSelected : m._toolSelected)->object().parent();
        EXPECT_EQ(tab->get_components<Animator>().size(), 1u);
    }
    for (const char* dialog : {kBuyDialog, kNoStarsDialog}) {
        EXPECT_FALSE(w.shown(dialog));
        for (Object* c : w.find(dialog)->children())
            if (c->get_component<Button>()) {
                EXPECT_TRUE(c->is_self_or_descendant_of(*w.find(dialog)));
            }
    }
    EXPECT_NE(w.find("Dialogs/BuyItem/Buy")->get_component<Button>(), nullptr);
    EXPECT_NE(w.find("Dialogs/BuyItem/Close")->get_component<Button>(), nullptr);
    EXPECT_NE(w.find("Dialogs/NotEnoughStars/Close")->get_component<Button>(), nullptr);
}

// One press on an item of each family in each state, with and without the
// buy dialog already shown. Balance 100; owned: items 0 and 1 (0 selected).
struct SelectCase {
    int family;
    int item;
    // Makes a difference only for tools. Item 1 of the characters and arenas is owned in every
    // row, while tool 1 appears both as owned and as affordable, and this flag tells those rows
    // apart.
    bool owned;
    bool dialog_open;
    // expected
    int clicks;  // 0 or 1: button sound raised
    bool no_stars_sound;
    bool buy_dialog;  // shown after the press
    bool no_stars_dialog;
    // Item 0 is selected at the start of every row, so 0 here means that the press left the
    // selection alone.
    int selected;          // stored selection after the press
    bool pending_changes;  // the press recorded a new pending buy
};

// Affordable: character 3 (100), arena 3 (100), tool 1 (50). Locked:
// character 4 (130), arena 4 (130), tool 2 (130).
const SelectCase kSelectCases[] = {
    // owned, not selected: selects
    {kPlayer, 1, true, false, 1, false, false, false, 1, false},
    {kArena, 1, true, false, 1, false, false, false, 1, false},
    {kTool, 1, true, false, 1, false, false, false, 1, false},
    {kPlayer, 1, true, true, 1, false, true, false, 1, false},
    // owned and selected: only arenas and tools click
    {kPlayer, 0, true, false, 0, false, false, false, 0, false},
    {kArena, 0, true, false, 1, false, false, false, 0, false},
    {kTool, 0, true, false, 1, false, false, false, 0, false},
    // affordable: the buy dialog, unless it is shown already
    {kPlayer, 3, false, false, 1, false, true, false, 0, true},
    {kArena, 3, false, false, 1, false, true, false, 0, true},
    {kTool, 1, false, false, 1, false, true, false, 0, true},
    {kPlayer, 3, false, true, 1, false, true, false, 0, false},
    {kTool, 1, false, true, 1, false, true, false, 0, false},
    // locked: not enough stars; characters do not click
    {kPlayer, 4, false, false, 0, true, false, true, 0, false},
    {kArena, 4, false, false, 1, true, false, true, 0, false},
    {kTool, 2, false, false, 1, true, false, true, 0, false},
    {kArena, 4, false, true, 1, true, true, true, 0, false},
};

class SelectTest : public ::testing::TestWithParam<SelectCase> {};

// Ownership and balance go into the store before open(), so that the menu's start-up and its first
// badge refresh already see them. Each row then makes one press and checks sounds, dialogs,
// selection and pending buy together, so a side effect in the wrong branch shows up.
TEST_P(SelectTest, DoesWhatTheItemsStateCallsFor) {
    const SelectCase& c = GetParam();
    MenuWorld w;
    // Characters 0 to 2 are owned from the first run.
    w.own(keys::kActivePrefabArenas, {0, 1});
    if (c.owned) w.own(keys::kActivePrefabTools, {0, 1});
    w.balance(100);
    w.open();
    MenuButtons& m = w.mb();
    if (c.dialog_open) {
        // No row with the dialog open presses an item numbered 2, so a press that wrongly replaced
        // the pending buy would change _buttonValue visibly.
        m.SelectArena(2);  // 50 stars: the pending buy is arena 2
        ASSERT_TRUE(w.shown(kBuyDialog));
    }
    // Read after the optional first press: with the dialog open this is 2, and the press under
    // test must leave it so.
    const std::int32_t pending = m._buttonValue;
    // The press that opened the dialog asks for a sound as well; clearing here leaves only the
    // requests of the press under test.
    w.quiet();
    select(m, c.family, c.item);
    EXPECT_EQ(w.audio()._buttonPressed, c.clicks);
    EXPECT_EQ(w.audio()._notEnoughStar, c.no_stars_sound ? 1 : 0);
    EXPECT_EQ(w.shown(kBuyDialog), c.buy_dialog);
    EXPECT_EQ(w.shown(kNoStarsDialog), c.no_stars_dialog);
    EXPECT_EQ(w.stored(kSelectionKeys[c.family]), c.selected);
    if (c.pending_changes) {
        EXPECT_EQ(m._buttonValue, c.item);
        // An item number alone does not tell the family, since each family has an item 3. Exactly
        // one flag must be up: a press on arena 3 gives 0, 1, 0.
        const std::int32_t flags[] = {m._playerMenu, m._arenaMenu, m._toolsMenu};
        for (int f = 0; f < 3; ++f) EXPECT_EQ(flags[f], f == c.family ? 1 : 0);
    } else {
        EXPECT_EQ(m._buttonValue, pending);
    }
    // Selecting moves two things together, the highlight and the running animator, and both must
    // also leave item 0. Rows that expect 0 skip this, as nothing moved.
    if (c.selected != 0) {
        EXPECT_TRUE(w.highlight(c.family, c.item)->active_self());
        EXPECT_TRUE(w.animator(MenuWorld::item(c.family, c.item))->enabled());
        EXPECT_FALSE(w.highlight(c.family, 0)->active_self());
        EXPECT_FALSE(w.animator(MenuWorld::item(c.family, 0))->enabled());
    }
    EXPECT_EQ(w.stored(keys::kCoinsTotal), 100) << "no press spends";
}

INSTANTIATE_TEST_SUITE_P(Presses, SelectTest, ::testing::ValuesIn(kSelectCases));

// Follows one purchase from end to end: the press records the pending item, BuyItem takes the
// price and marks the item owned, the next frame updates the badge, and a second press selects.
// With the balance equal to the price it also pins the boundary: 130 against 130 is enough and
// leaves 0.
TEST(ShopTest, BuysCharacterFourForExactlyItsPrice) {
    MenuWorld w;
    w.balance(130);
    w.open();
    MenuButtons& m = w.mb();
    m.SelectPlayer(4);
    EXPECT_EQ(w.find("Dialogs/BuyItem/Have")->get_component<Label>()->text, "YOU HAVE: 130 x ");
    EXPECT_EQ(w.find("Dialogs/BuyItem/Pay")->get_component<Label>()->text, "PAY NOW: 130 x ");
    m.SelectPlayer(5);  // affordable too, but the dialog is shown: the pending buy stays
    EXPECT_EQ(m._buttonValue, 4);
    const std::vector<std::int32_t> before = w.owned(keys::kActivePrefabPlayers);
    m.BuyItem();
    EXPECT_EQ(w.stored(keys::kCoinsTotal), 0);
    std::vector<std::int32_t> after = before;
    // Only this element is changed in the copy, so comparing whole arrays also catches a write to
    // a neighbouring item.
    after[4] = 1;
    EXPECT_EQ(w.owned(keys::kActivePrefabPlayers), after) << "element 4 and nothing else";
    EXPECT_FALSE(w.shown(kBuyDialog));
    EXPECT_EQ(m._playerMenu, 0);
    EXPECT_EQ(w.stored(keys::kPlayerSelected), 0) << "bought, not selected";
    EXPECT_TRUE(w.highlight(kPlayer, 0)->active_self());
    Object& badge = *w.find(MenuWorld::item(kPlayer, 4) + "/Badge");
    EXPECT_TRUE(badge.active_self()) << "until the next refresh";
    w.frames(1);
    EXPECT_FALSE(badge.active_self());
    m.SelectPlayer(4);
    EXPECT_EQ(w.stored(keys::kPlayerSelected), 4) << "owned now: a press selects it";
    // The tab's picture follows the selection by taking the sprite of the chosen item's own
    // button.
    EXPECT_EQ(m._playerSelected->sprite, w.find(MenuWorld::item(kPlayer, 4))->get_component<Image>()->sprite);
}

// A balance of 60 lies between the two prices, which is what brings up both dialogs at once: arena
// 2 can be bought and arena 3 cannot.
TEST(ShopTest, CancelBuysNothingAndClosesBothDialogs) {
    MenuWorld w;
    w.balance(60);
    w.open();
    MenuButtons& m = w.mb();
    m.SelectArena(2);  // 50: affordable
    m.SelectArena(3);  // 100: locked, over the buy dialog
    ASSERT_TRUE(w.shown(kBuyDialog) && w.shown(kNoStarsDialog));
    const auto arenas = w.owned(keys::kActivePrefabArenas);
    w.quiet();
    m.CancelItem();
    EXPECT_EQ(w.audio()._buttonPressed, 1);
    EXPECT_FALSE(w.shown(kBuyDialog));
    EXPECT_FALSE(w.shown(kNoStarsDialog));
    EXPECT_EQ(m._arenaMenu, 0);
    EXPECT_EQ(m._buttonValue, 2) << "the pending values are kept";
    // Still the price of arena 2 and not the 100 of arena 3, so the refused press did not touch
    // the pending buy either.
    EXPECT_EQ(m._requiredStars, 50);
    EXPECT_EQ(w.stored(keys::kCoinsTotal), 60);
    EXPECT_EQ(w.owned(keys::kActivePrefabArenas), arenas);
}

TEST(ShopTest, BadgesFollowOwnershipAndTheBalanceEveryFrame) {
    MenuWorld w;
    // Twenty elements are stored for twelve tool buttons, so the last eight have no badge to show
    // their state.
    std::vector<std::int32_t> tools(20, 0);
    tools[0] = 1;
    tools[3] = 7;  // none of the three states: left as authored
    write_int_array(w.prefs, keys::kActivePrefabTools, tools);
    w.balance(40);
    w.open();
    MenuButtons& m = w.mb();
    Image& tool1 = *m._buyOrNoMoneyToolImg[1];
    EXPECT_TRUE(tool1.object().active_self());
    EXPECT_EQ(tool1.sprite, m._noMoneySprite);
    EXPECT_FALSE(tool1.object().get_component<Animator>()->enabled());
    EXPECT_FALSE(m._buyOrNoMoneyToolImg[0]->object().active_self()) << "owned: no badge";
    const Sprite* authored = m._buyOrNoMoneyToolImg[3]->sprite;

    // The scene is not reopened: one frame is enough for the badge to follow the store. At 40 the
    // item was out of reach; at exactly 50 it changes sprite and its animator starts.
    w.balance(50);  // tool 1's price
    w.frames(1);
    EXPECT_EQ(tool1.sprite, m._buySprite);
    EXPECT_TRUE(tool1.object().get_component<Animator>()->enabled());
    EXPECT_EQ(m._buyOrNoMoneyToolImg[3]->sprite, authored);
    w.balance(1000000);
    w.frames(1);
    EXPECT_FALSE(m._buyOrNoMoneyToolImg[0]->object().active_self()) << "owned stays hidden whatever the balance";
    // This test stores nothing for characters; number 2 is among those owned from the first run.
    EXPECT_FALSE(m._buyOrNoMoneyImg[2]->object().active_self());
}

// A stored selection with no button behind it (a hand-edited store; tools
// 12 to 19 have none): the family starts on item 0, says so once, and
// stores 0, so that pressing item 0 later does not switch its own
// highlight off.
struct FallbackCase {
    int family;
    // The values used lie just outside the tables or far beyond them: 20 is one past the last
    // character, -1 is below the first arena, 12 is one past the last tool, and 2147483647 is the
    // largest 32-bit value.
    std::int32_t stored;
};
class SelectionFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(SelectionFallbackTest, FallsBackToItemZeroAndStoresIt) {
    const FallbackCase c = GetParam();
    MenuWorld w;
    // Must be stored before open(), because the correction happens at start-up and not on a press.
    w.prefs.set_int(kSelectionKeys[c.family], c.stored);
    w.open();
    EXPECT_EQ(w.stored(kSelectionKeys[c.family]), 0);
    // One line in total: the two families with a valid selection log nothing.
    ASSERT_EQ(w.log.lines.size(), 1u);
    EXPECT_NE(w.log.lines[0].find(std::to_string(c.stored)), std::string::npos) << w.log.lines[0];
    EXPECT_TRUE(w.highlight(c.family, 0)->active_self());
    // Item 1 is owned only for characters, so select it where possible and back.
    if (c.family == kPlayer) {
        w.mb().SelectPlayer(1);
        w.mb().SelectPlayer(0);
        EXPECT_TRUE(w.highlight(c.family, 0)->active_self());
        EXPECT_FALSE(w.highlight(c.family, 1)->active_self());
    }
    // The correction stays within its family; the other two still start with item 0 lit.
    for (int f = 0; f < 3; ++f)
        if (f != c.family) {
            EXPECT_TRUE(w.highlight(f, 0)->active_self());
        }
}

INSTANTIATE_TEST_SUITE_P(Stored, SelectionFallbackTest,
                         ::testing::Values(FallbackCase{kPlayer, 20}, FallbackCase{kArena, -1}, FallbackCase{kTool, 12},
                                           FallbackCase{kTool, 2147483647}));

// Arenas are numbered 0 to 19, so 20 is the first number past the end. An arena is used because
// its press sounds on entry, which shows that the refusal comes after the sound and before either
// dialog. The single log line is the only other trace.
TEST(ShopTest, AnItemNumberOutsideTheTablesIsRefused) {
    MenuWorld w;
    w.open();
    w.quiet();
    w.mb().SelectArena(20);
    EXPECT_EQ(w.audio()._buttonPressed, 1) << "the entry sound comes before any test";
    EXPECT_FALSE(w.shown(kBuyDialog));
    EXPECT_FALSE(w.shown(kNoStarsDialog));
    EXPECT_EQ(w.log.lines.size(), 1u);
}

}  // namespace
}  // namespace ga::test
