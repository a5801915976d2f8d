// The grab zone (child 6 of a character). When a collider enters the open
// zone and the phase rule lets it count, an absorb sequence fades the
// touched character, pulls it onto the zone, shrinks it and grows the
// grabber, then switches it off and raises this zone's grab-completed flag.
//
// Frame counts matter and follow from the steps: the first step runs inside
// the contact; the collection phase reads one renderer per frame; the
// animation phase advances t by frame time / aTime per frame and completes
// when t first reaches aTime / 1.5 (about 0.4 s of frames). Closing the zone
// ends its sequences for good, wherever they are.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/frame.hpp"
#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class DetectCol : public Component {
public:
    static constexpr std::string_view kTypeName = "DetectCol";

    Vec3 scaleHitPlayer{0.5f, 0.5f, 0.5f};         // shrink target of the absorbed character
    Vec3 scalePlayerWithCone{0.07f, 0.07f, 0.0f};  // growth factor of the grabber's children 0 and 1
    std::vector<Object*> playerToFade;
    bool noSimilarPlayers = false;           // latched phase flag: once true, true for good
    std::vector<float> coinsPlayerWithCone;  // entry at the owner's slot: 1 = a grab to count
    bool slurpEnable = false;

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_trigger_enter(Collider& other) override;

    Sequence IncreaseFade(float aValue, float aTime, Object* PlayerWithCone, Object* HitPlayer, Vec3 scaleHitPlayer_,
                          Vec3 scalePlayerCone);

private:
    // The slot number in a slot tag, or -1 when the tag is not one.
    std::int32_t slot_of(const Object& character) const;
};

}  // namespace ga
