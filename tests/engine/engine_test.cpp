// The engine context: each engine keeps its own director, files and store;
// the newest alive is current; nodes stay with the engine they were made in.
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/files/file_utils.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/scene/node.h"
#include "tests/support/picture_files.h"

using namespace engine;

namespace {

// Engines end in reverse order of their making, so leaving the inner block destroys second while
// first is still alive. The checks compare addresses, which shows that the very same engine and
// director come back, not equal copies.
TEST(EngineContext, TheNewestAliveIsCurrentAndTheOlderComesBack) {
    Engine first;
    EXPECT_EQ(&Engine::current(), &first);
    {
        Engine second;
        EXPECT_EQ(&Engine::current(), &second);
        EXPECT_EQ(&Director::get(), &second.director());
        EXPECT_NE(&second.director(), &first.director());
    }
    EXPECT_EQ(&Engine::current(), &first);
    EXPECT_EQ(&Director::get(), &first.director());
}

TEST(EngineContext, TwoEnginesSideBySideKeepTheirOwnNodesActionsAndFiles) {
    // Declared before the engines, so the folders outlive them.
    testing_pictures::TempFolder firstFolder("lanehop-engine"), secondFolder("lanehop-engine");
    Engine first;
    first.files().setWritablePath(firstFolder.dir());
    // Made while first is the sole engine, which ties this node to it for good.
    RefPtr<Node> early(Node::create());
    {
        Engine second;
        second.files().setWritablePath(secondFolder.dir());
        RefPtr<Node> late(Node::create());
        EXPECT_EQ(&early->getEngine(), &first);
        EXPECT_EQ(&late->getEngine(), &second);

        early->runAction(MoveBy::create(1, {60, 0}));  // second is current: the action still goes to first
        late->runAction(MoveBy::create(1, {0, 30}));
        EXPECT_EQ(first.director().getActionManager().size(), 1u);
        EXPECT_EQ(second.director().getActionManager().size(), 1u);

        // Half of a one-second move by 60 gives x = 30. The other manager gets no update, so late
        // stays at y = 0.
        first.director().getActionManager().update(0.5);
        EXPECT_FLOAT_EQ(early->getPositionX(), 30);
        EXPECT_FLOAT_EQ(late->getPositionY(), 0) << "only the first engine's actions ran";
        EXPECT_EQ(FileUtils::get().getWritablePath(), secondFolder.dir() + "/");
    }
    EXPECT_EQ(FileUtils::get().getWritablePath(), firstFolder.dir() + "/");
    // The action is half way through its second, so its manager still holds it.
    EXPECT_EQ(first.director().getActionManager().size(), 1u);
}

}  // namespace
