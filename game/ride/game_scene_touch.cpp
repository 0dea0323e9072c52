// GameScene: the two controls. The left half of the screen switches lane at
// once, the right half jumps; nothing works after the crash.
#include "app/w_audio_control.h"
#include "engine/actions/action.h"
#include "ride/game_scene.h"
#include "ride/jump_timing.h"
#include "ride/street_layout.h"

namespace lanehop {

bool GameScene::touchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    using namespace engine;
    if (!isAlive) return false;
    const Vec2 at = convertToNodeSpace(touch->getLocation());

    if (at.x < visibleSize.width / 2) {
        // A plain position change, so it also works in mid-jump: the jump's
        // motion is relative and lands in the new lane.
        onLaneOne = !onLaneOne;
        WAudioControl::getInstance()->playEffectSound("Change_lane.mp3", false, nullptr);
        const Vec2 shift(0, onLaneOne ? -kLaneGap : kLaneGap);
        bike->setPosition(bike->getPosition() + shift);
        bikeShadow->setPosition(bikeShadow->getPosition() + shift);
        bike->setLocalZOrder(onLaneOne ? 5 : 3);
        return true;
    }

    // A jump in progress (any action on the rider) blocks the next one.
    if (bike->getNumberOfRunningActions() != 0) return true;
    const float f = jumpFactor(baseSpeed);
    WAudioControl::getInstance()->playEffectSound("Jump.mp3", false, nullptr);
    bike->runAction(JumpBy::create(f * 0.5, Vec2(0, 0), kJumpHeight, 1));
    bikeShadow->runAction(Sequence::create(FadeTo::create(f * 0.25, 100), FadeTo::create(f * 0.25, 255)));
    bikeShadow->runAction(Sequence::create(ScaleTo::create(f * 0.25, 0.1f), ScaleTo::create(f * 0.25, 0.3f)));
    // Tilts that add up to nothing over the jump's length.
    bike->runAction(Sequence::create(RotateBy::create(f * 0.2, -25), RotateBy::create(f * 0.15, 30),
                                     RotateBy::create(f * 0.1, 10), RotateBy::create(f * 0.05, -15)));
    return true;
}

}  // namespace lanehop
