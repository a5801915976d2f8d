/*
 * Builds the whole scene afresh on each call from its two arguments alone, with no random numbers
 * or kept state, so equal arguments give equal lists and frame timings can be compared. Everything
 * solid goes through one helper that appends a coloured primitive with its transform, and a
 * character is a fixed set of such primitives posed around a point on the ground. The arena and
 * props stay the same as time passes; only the characters, with their rings and labels, and the
 * timer text depend on it.
 */
#include "match_scene.hpp"

#include <cmath>
#include <string>

namespace ga::bench {
namespace {

using gfx::Primitive;

void add(gfx::DrawList& list, Primitive p, Vec3 position, Vec3 size, Color color, Quat rotation = {}) {
    list.meshes.push_back({p, gfx::mat4_trs(position, rotation, size), color});
}

// Each part's offset is turned about the vertical through feet and the part gets the same turn, so
// the figure rotates as one rigid piece. The legs, 0.6 high and centred at 0.3, end exactly at
// feet.
void add_character(gfx::DrawList& list, Vec3 feet, float heading, Color body) {
    const Quat turn = axis_angle({0, 1, 0}, heading);
    const auto at = [&](Vec3 local) { return feet + rotate(turn, local); };
    const Color skin{0.95f, 0.8f, 0.65f, 1};
    const Color dark{0.2f, 0.2f, 0.25f, 1};
    add(list, Primitive::capsule, at({0, 1.0f, 0}), {0.6f, 0.35f, 0.45f}, body, turn);         // torso
    add(list, Primitive::sphere, at({0, 1.65f, 0}), {0.45f, 0.45f, 0.45f}, skin, turn);        // head
    add(list, Primitive::cone, at({0, 1.85f, 0}), {0.35f, 0.3f, 0.35f}, body, turn);           // hat
    add(list, Primitive::cylinder, at({-0.42f, 1.05f, 0}), {0.16f, 0.3f, 0.16f}, body, turn);  // arms
    add(list, Primitive::cylinder, at({0.42f, 1.05f, 0}), {0.16f, 0.3f, 0.16f}, body, turn);
    add(list, Primitive::sphere, at({-0.42f, 0.7f, 0}), {0.18f, 0.18f, 0.18f}, skin, turn);  // hands
    add(list, Primitive::sphere, at({0.42f, 0.7f, 0}), {0.18f, 0.18f, 0.18f}, skin, turn);
    add(list, Primitive::box, at({-0.15f, 0.3f, 0}), {0.2f, 0.6f, 0.25f}, dark, turn);  // legs
    add(list, Primitive::box, at({0.15f, 0.3f, 0}), {0.2f, 0.6f, 0.25f}, dark, turn);
}

}  // namespace

gfx::DrawList make_match_scene(float t, int extra_props) {
    gfx::DrawList list;
    list.clear = {0.55f, 0.75f, 0.95f, 1};
    list.light_direction = {0.4f, -1.0f, 0.3f};
    list.camera.position = {0, 14, -16};
    // The view direction is the camera position negated, which aims it at the origin; change the
    // two together.
    list.camera.rotation = look_rotation(Vec3{0, -14, 16});

    add(list, Primitive::plane, {0, 0, 0}, {24, 1, 24}, {0.45f, 0.7f, 0.4f, 1});
    // Four walls of seven blocks each, and two crates: 30 arena boxes.
    for (int side = 0; side < 4; ++side) {
        const Quat turn = axis_angle({0, 1, 0}, 1.5707963f * static_cast<float>(side));
        for (int i = 0; i < 7; ++i) {
            // Block centres run from -10.5 to 10.5 in steps of 3.5; at 3.4 wide they leave gaps of
            // 0.1.
            const Vec3 local{-10.5f + 3.5f * static_cast<float>(i), 0.5f, 12};
            add(list, Primitive::box, rotate(turn, local), {3.4f, 1, 0.6f}, {0.8f, 0.55f, 0.3f, 1}, turn);
        }
    }
    add(list, Primitive::box, {-4, 0.75f, 3}, {1.5f, 1.5f, 1.5f}, {0.6f, 0.4f, 0.25f, 1});
    add(list, Primitive::box, {5, 0.75f, -2}, {1.5f, 1.5f, 1.5f}, {0.6f, 0.4f, 0.25f, 1});

    for (int i = 0; i < extra_props; ++i) {
        const Primitive kinds[3] = {Primitive::box, Primitive::sphere, Primitive::cylinder};
        // The remainders spread props without a random generator and keep both coordinates within
        // -10 to 10. Prop 4 is a sphere at x = -10 + 28 % 21 = -3, z = -10 + 44 % 21 = -8.
        const float x = -10.0f + static_cast<float>((i * 7) % 21);
        const float z = -10.0f + static_cast<float>((i * 11) % 21);
        add(list, kinds[i % 3], {x, 0.25f, z}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.55f, 1});
    }

    const Color colours[6] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.95f, 0.8f, 0.2f, 1},
                              {0.3f, 0.8f, 0.3f, 1}, {0.7f, 0.3f, 0.8f, 1}, {0.95f, 0.5f, 0.15f, 1}};
    const char* names[6] = {"You", "Bot 1", "Bot 2", "Bot 3", "Bot 4", "Bot 5"};
    for (int c = 0; c < 6; ++c) {
        // Sixty degrees between neighbours, all circling at 0.3 radians a second. Passing -a as
        // the heading turns local +z to (-sin a, 0, cos a), the direction of travel.
        const float a = 1.0471976f * static_cast<float>(c) + 0.3f * t;
        const Vec3 feet{6.0f * std::cos(a), 0, 6.0f * std::sin(a)};
        add_character(list, feet, -a, colours[c]);
        Color ring = colours[c];
        ring.a = 0.5f;
        add(list, Primitive::torus, feet + Vec3{0, 0.05f, 0}, {2, 0.3f, 2}, ring);
        list.labels.push_back({feet + Vec3{0, 2.5f, 0}, names[c], 0.45f, {1, 1, 1, 1}});
    }

    // HUD: a score panel per character, a timer and two buttons.
    for (int c = 0; c < 6; ++c) {
        gfx::UiQuad panel;
        panel.x = 20;
        // A step of 40 with panels 34 high leaves 6 between them.
        panel.y = 640 - 40 * static_cast<float>(c);
        panel.w = 180;
        panel.h = 34;
        panel.color = {0, 0, 0, 0.45f};
        list.add(panel);
        gfx::UiText score;
        score.x = 30;
        score.y = panel.y + 9;
        score.size_px = 22;
        score.text = std::string(names[c]) + "  " + std::to_string(10 * c + 3);
        list.add(score);
    }
    gfx::UiQuad timer_back;
    timer_back.x = 560;
    timer_back.y = 650;
    timer_back.w = 160;
    timer_back.h = 50;
    timer_back.color = {0, 0, 0, 0.5f};
    list.add(timer_back);
    gfx::UiText timer;
    timer.x = 640;
    timer.y = 662;
    timer.size_px = 36;
    timer.align = 0;
    // The remainder keeps the seconds within 10 to 59, so they have two digits without padding: t
    // = 73 gives 1:33.
    timer.text = "1:" + std::to_string(10 + static_cast<int>(t) % 50);
    list.add(timer);
    for (int b = 0; b < 2; ++b) {
        gfx::UiQuad button;
        button.x = 1080 - 140 * static_cast<float>(b);
        button.y = 40;
        button.w = 120;
        button.h = 120;
        button.color = {1, 1, 1, 0.35f};
        list.add(button);
        gfx::UiText label;
        // Half the button's width, so the label is placed at its middle.
        label.x = button.x + 60;
        label.y = 90;
        label.size_px = 28;
        label.align = 0;
        label.text = b == 0 ? "GRAB" : "JUMP";
        list.add(label);
    }
    return list;
}

}  // namespace ga::bench
