// Engine: the context's parts, made and released in one place, and the
// director's parts the lower layers reach through the context.
#include "engine/context/engine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/action.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/simple_audio.h"
#include "engine/files/file_utils.h"
#include "engine/files/file_writer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine()
    : previous_(current_),
      files_(std::make_unique<FileUtils>()),
      fileWriter_(std::make_unique<FileWriter>()),
      store_(std::make_unique<UserDefault>(*fileWriter_)),
      simpleAudio_(std::make_unique<SimpleAudio>()),
      audioEngine_(std::make_unique<AudioEngineState>()),
      textures_(std::make_unique<TextureCache>()),
      director_(new Director(*this)) {
    current_ = this;
}

// The scenes go first, while everything their nodes may reach is still
// here; this engine stays current until its parts are gone.
Engine::~Engine() {
    Engine* self = current_;
    current_ = this;
    director_->reset();  // while director() still answers: the nodes unregister from it
    director_.reset();
    textures_.reset();
    audioEngine_.reset();
    simpleAudio_.reset();
    device_.reset();
    store_.reset();
    fileWriter_.reset();  // every write asked is on the disk
    files_.reset();
    current_ = self == this ? previous_ : self;
}

Engine& Engine::current() {
    if (!current_) {
        std::fputs("engine: no engine is alive; whoever runs the game makes an engine::Engine (a host's Runner "
                   "does, a test makes its own)\n",
                   stderr);
        std::abort();
    }
    return *current_;
}

AudioDevice& Engine::audioDevice() {
    if (!device_) device_ = makeSilentAudioDevice();
    return *device_;
}

void Engine::setAudioDevice(std::unique_ptr<AudioDevice> device) {
    // Ids belong to the device that made them: the players must not carry
    // them over to the next one, where the same numbers mean other sounds.
    AudioEngine::reset();
    simpleAudio_->forgetSounds();
    device_ = std::move(device);
}

void Engine::runAction(Action* action, Node* target) { director_->getActionManager().addAction(action, target); }

void Engine::stopAction(Action* action, const Node* target) {
    if (action->getTarget() == target) director_->getActionManager().removeAction(action);
}

void Engine::stopAllActions(Node* target) { director_->getActionManager().removeAllActionsFromTarget(target); }

int Engine::runningActions(const Node* target) const {
    return director_->getActionManager().getNumberOfRunningActionsInTarget(target);
}

void Engine::forgetNode(Node* node) {
    director_->getActionManager().removeAllActionsFromTarget(node);
    director_->unscheduleUpdate(node);
    director_->getEventDispatcher().removeEventListenersForTarget(node);
}

EventDispatcher& Engine::eventDispatcher() { return director_->getEventDispatcher(); }
void Engine::scheduleUpdate(Node* node) { director_->scheduleUpdate(node); }
void Engine::unscheduleUpdate(Node* node) { director_->unscheduleUpdate(node); }
Scene* Engine::runningScene() const { return director_->getRunningScene(); }
Scene* Engine::incomingScene() const { return director_->getIncomingScene(); }
Size Engine::visibleSize() const { return director_->getVisibleSize(); }

}  // namespace engine
