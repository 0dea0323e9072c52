// What the game's screen tests start from: the real App launched on the
// headless host, and the one tap helper they share.
#pragma once

#include <gtest/gtest.h>

#include "app/app.h"
#include "backend/headless/headless_runner.h"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    // The App launched, then `frames` frames run.
    void launch(int frames) {
        runner.launch([] { return new lanehop::App(); });
        runner.step(frames);
    }
    // A tap at `at` (began, ended the frame after), both frames run.
    void tap(engine::Vec2 at) {
        runner.tap(at);
        runner.step(2);
    }

    backend::HeadlessRunner runner;
};

}  // namespace gametest
