// Copies of templates: own objects and components, references into the
// copy, names with a creation counter, steps at once and start-up later.
#include <gtest/gtest.h>

#include "platform/fields.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Makes copies of templates and checks what they refer to, when their life-cycle calls run and
// what they share. Linker holds three kinds of reference and logs its create, enable and start
// calls; Spawner makes two copies inside its own on_create, so the journal shows how the copies'
// calls nest within it. The fixture registers both types with factories that pass in its journal,
// then adds the template before the scene that names it. The last test uses Bag instead, changing
// one copy and comparing the next with the template's data.
class Linker : public Component {
public:
    static constexpr std::string_view kTypeName = "Linker";
    Object* partner = nullptr;
    Handle<Linker> peer;
    SharedArray<Object*> all;
    std::vector<std::string>* journal = nullptr;
    // These names are the keys used in the JSON. The journal is not among them, so it has to be
    // set by the factory.
    void visit_fields(FieldVisitor& v) override {
        v("partner", partner);
        v("peer", peer);
        v("all", all);
    }
    // Logs the name of the root, not of the object itself, so both Linkers of one copy write the
    // same line, such as "create Pair#1".
    void on_create() override { journal->push_back("create " + object().root().name()); }
    void on_enable() override { journal->push_back("enable " + object().root().name()); }
    void on_start() override { journal->push_back("start " + object().root().name()); }
};

// Makes its copies during its own creation, while the scene is still being set up. The field what
// is dereferenced without a check, so the scene must name a template for it.
class Spawner : public Component {
public:
    static constexpr std::string_view kTypeName = "Spawner";
    const Template* what = nullptr;
    std::vector<Object*> made;
    std::vector<std::string>* journal = nullptr;
    void visit_fields(FieldVisitor& v) override { v("what", what); }
    void on_create() override {
        for (int i = 0; i < 2; ++i) {
            journal->push_back("spawn");
            // The copies go to x = 0 and x = 1 in place of the template's own position, which is
            // (9, 9, 9).
            made.push_back(&scene().instantiate(*what, {float(i), 0, 0}, Quat::identity()));
        }
        journal->push_back("spawned");
    }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.registry.add<Linker>(Linker::kTypeName, [this] {
            auto l = std::make_unique<Linker>();
            l->journal = &journal;
            return l;
        });
        world.registry.add<Spawner>(Spawner::kTypeName, [this] {
            auto s = std::make_unique<Spawner>();
            s->journal = &journal;
            return s;
        });
        // The paths start from the template's root name, Pair, although the copies are called
        // Pair#1 and Pair#2; they are resolved inside each copy, not looked up by path in the
        // scene.
        world.add_template(R"({"template": "Pair", "root": {"name": "Pair", "position": [9, 9, 9],
            "components": [{"type": "Linker", "partner": "Pair/B", "peer": "Pair/B:Linker", "all": ["Pair", "Pair/B"]}],
            "children": [{"name": "B", "components": [{"type": "Linker", "partner": "Pair", "peer": "Pair"}]}]}})");
        // Director comes before Later, so both copies are created and enabled before Later is
        // created.
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Director", "components": [{"type": "Spawner", "what": "Pair"}]},
            {"name": "Later", "components": [{"type": "Linker"}]}]})");
        world.start();
        scene = &world.load("S");
    }
    // Declared before the world so that it outlives the components that hold a pointer to it.
    std::vector<std::string> journal;
    TestWorld world;
    SceneImpl* scene = nullptr;
};

TEST_F(TemplateTest, CopiesRunCreationAtOnceAndStartBeforeTheirFirstFrame) {
    // Each copy logs create and enable twice, first for its root's Linker and then for B's. The
    // starts come only after all creation, including Later's, and follow the order of creation.
    const std::vector<std::string> expected = {
        "spawn",         "create Pair#1", "enable Pair#1", "create Pair#1", "enable Pair#1", "spawn",
        "create Pair#2", "enable Pair#2", "create Pair#2", "enable Pair#2", "spawned",       "create Later",
        "enable Later",  "start Pair#1",  "start Pair#1",  "start Pair#2",  "start Pair#2",  "start Later"};
    EXPECT_EQ(journal, expected);
}

TEST_F(TemplateTest, ReferencesInsideACopyPointIntoThatCopy) {
    auto* spawner = scene->find_component<Spawner>();
    ASSERT_EQ(spawner->made.size(), 2u);
    for (Object* copy : spawner->made) {
        SCOPED_TRACE(copy->name());
        Linker* top = copy->get_component<Linker>();
        Object* b = copy->find_child("B");
        Linker* inner = b->get_component<Linker>();
        EXPECT_EQ(top->partner, b);
        EXPECT_EQ(top->peer.get(), inner);
        EXPECT_EQ(inner->partner, copy);
        EXPECT_EQ(inner->peer.get(), top);
        ASSERT_EQ(top->all.size(), 2u);
        EXPECT_EQ(top->all[0], copy);
        EXPECT_EQ(top->all[1], b);
    }
    // The two arrays name different roots, so the copies do not share one array.
    EXPECT_NE(spawner->made[0]->get_component<Linker>()->all[0], spawner->made[1]->get_component<Linker>()->all[0]);
}

TEST_F(TemplateTest, CopiesAreNamedAfterTheTemplateWithACounterAndPlacedWhereAsked) {
    EXPECT_NE(scene->find("Pair#1"), nullptr);
    EXPECT_NE(scene->find("Pair#2/B"), nullptr);
    EXPECT_EQ(scene->find("Pair#2")->position(), (Vec3{1, 0, 0}));
    const Template* t = world.assets.find_template("Pair");
    // The template keeps the position from its data even though both copies were placed elsewhere.
    EXPECT_EQ(scene->template_position(*t), (Vec3{9, 9, 9}));
}

// Every copy starts from the template's own data: what one copy changes
// (its values, its arrays, its flags) never reaches a later copy.
class Bag : public Component {
public:
    static constexpr std::string_view kTypeName = "Bag";
    std::string label;
    SharedArray<std::int32_t> counts;
    std::vector<float> weights;
    std::vector<OpArg> args;
    std::vector<ButtonCall> calls;
    void visit_fields(FieldVisitor& v) override {
        v("label", label);
        v("counts", counts);
        v("weights", weights);
        v("args", args);
        v("calls", calls);
    }
};

TEST(TemplateCopies, ALaterCopyStartsFromTheDataNotFromAnEarlierCopysChanges) {
    TestWorld world;
    world.registry.add<Bag>();
    // The second Bag and the Inner object are switched off in the data, so that flags changed on
    // one copy can be told from the template's values. The Bag on Inner is there as a target for
    // the references.
    world.add_template(R"({"template": "Sack", "root": {"name": "Sack",
        "components": [{"type": "Bag", "label": "full", "counts": [1, 2], "weights": [0.5],
                        "args": [3, {"object": "Sack/Inner"}, {"component": "Sack/Inner:Bag"}],
                        "calls": [{"target": "Sack/Inner:Bag", "operation": "fill", "arguments": [{"object": "Sack"}]}]},
                       {"type": "Bag", "enabled": false}],
        "children": [{"name": "Inner", "active": false, "components": [{"type": "Bag"}]}]}})");
    world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": []})");
    world.start();
    SceneImpl& scene = world.load("S");
    const Template& sack = *world.assets.find_template("Sack");

    Object& first = scene.instantiate(sack, {}, Quat::identity());
    // Gives the first of the two Bags on the root, the one that carries the data.
    Bag& changed = *first.get_component<Bag>();
    changed.label = "empty";
    // Writes into the array in place. Were its storage shared with the template or a later copy,
    // the 99 would show up in the second copy below.
    changed.counts[0] = 99;
    changed.weights.push_back(2.0f);
    // std::get throws if the argument does not hold an integer, so this also relies on the 3 in
    // the data having been read as one.
    std::get<std::int32_t>(changed.args[0]) = 7;
    // Index 1 is the Bag that the template has switched off.
    first.get_components<Bag>()[1]->set_enabled(true);
    first.find_child("Inner")->set_active(true);

    Object& second = scene.instantiate(sack, {}, Quat::identity());
    const Bag& fresh = *second.get_component<Bag>();
    EXPECT_EQ(fresh.label, "full");
    ASSERT_EQ(fresh.counts.size(), 2u);
    EXPECT_EQ(fresh.counts[0], 1);
    EXPECT_FALSE(fresh.counts.same_as(changed.counts));
    EXPECT_EQ(fresh.weights, std::vector<float>{0.5f});
    ASSERT_EQ(fresh.args.size(), 3u);
    EXPECT_EQ(std::get<std::int32_t>(fresh.args[0]), 3);
    Object* inner = second.find_child("Inner");
    // Must be the second copy's own Inner; the first copy has an object of the same name, so the
    // pointer is compared and not the name.
    EXPECT_EQ(std::get<Object*>(fresh.args[1]), inner);
    EXPECT_EQ(std::get<ComponentHandle>(fresh.args[2]).get(), inner->get_component<Bag>());
    ASSERT_EQ(fresh.calls.size(), 1u);
    EXPECT_EQ(fresh.calls[0].target.get(), inner->get_component<Bag>()) << "a call inside the copy, not the prototype";
    EXPECT_EQ(std::get<Object*>(fresh.calls[0].arguments.at(0)), &second);
    // The first copy had both flags switched on, yet the second copy must come up with them off,
    // as in the data.
    EXPECT_FALSE(second.get_components<Bag>()[1]->enabled());
    EXPECT_FALSE(inner->active_self());
}

}  // namespace
}  // namespace ga::test
