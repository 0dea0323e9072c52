// App: start-up and the app's lifecycle.
#include "app/app.h"

#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "engine/runner/director.h"
#include "engine/runner/view.h"
#include "engine/store/user_default.h"
#include "menus/home_scene.h"

namespace lanehop {

App::App() : engine::Application(), designHeight(1136), designWidth(640) {
    WAudioControl* audio = WAudioControl::getInstance();
    audio->enableAudio(true);
    audio->enableNewEngine(true);

    engine::UserDefault& store = engine::UserDefault::get();
    {
        // One save for the start's writes: a kill cannot leave the first-run
        // mark without the coins it stands for.
        engine::UserDefault::Group start(store);
        // "DEFAULT" is absent on a fresh installation: that is how the first
        // run is known. Coins that read well are kept even so (a damaged
        // "DEFAULT" line is no first run).
        if (store.getBoolForKey(keys::DEFAULT, true)) {
            store.setBoolForKey(keys::DEFAULT, false);
            if (!store.hasKey(keys::MONEY)) store.setIntegerForKey(keys::MONEY, 1000);
        }
        // The free vehicle is unlocked again on every start, whatever cleared it.
        store.setBoolForKey(keys::unlock(0), true);
    }

    audio->setVolumeBackground(store.getBoolForKey(keys::MUSIC, true) ? 1.0f : 0.0f);
    audio->setVolumeEffect(store.getBoolForKey(keys::SOUND, true) ? 1.0f : 0.0f);
}

App::~App() = default;

void App::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool App::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::get();
    engine::View* view = director.getOpenGLView();
    // A platform that already made its surface keeps it; only the design is ours.
    if (!view) {
        view = engine::View::createWithRect("My Game", engine::Rect(0, 0, float(designWidth), float(designHeight)), 1.0f);
        director.setOpenGLView(view);
    }
    view->setDesignResolutionSize(float(designWidth), float(designHeight), engine::ResolutionPolicy::ExactFit);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(HomeScene::scene());
    return true;
}

// Frame loop first, then the sound: no frame runs against paused audio.
void App::applicationDidEnterBackground() {
    engine::Director::get().stopAnimation();
    WAudioControl::getInstance()->pauseAll();
}

void App::applicationWillEnterForeground() {
    engine::Director::get().startAnimation();
    WAudioControl::getInstance()->resumeAll();
}

}  // namespace lanehop
