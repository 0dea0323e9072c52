// Engine: the one context of a running game -- the director (with its
// input queue, action manager and touch dispatcher), the file paths, the
// file writer, the store, the texture cache, the two audio players and the sound device.
// Whoever runs the game owns one: the engine's Runner does (so each host
// has one), and a test makes its own; everything in it goes when it goes.
//
// The context is the engine's lowest layer: this header names the services
// without including them, so any part of the engine may include it. Whoever
// holds a node reaches the context through it (Node::getEngine), a host
// through its Runner; the scene graph and the touch dispatcher reach the
// scene stack through the few calls below instead of the director itself.
// (The services are made, and the fronts below defined, with the director
// in runner/engine.cpp.)
//
// The engine's familiar entry points (Director::get(), FileUtils::get(),
// UserDefault::get(), TextureCache::get(), SimpleAudio::get(), AudioEngine's
// calls, audioDevice(), platformServices()) are thin fronts for the current engine: the one made
// last that is still alive. Two engines may live side by side; the newer is
// current until it goes, then the older one is again. Nodes belong to the
// engine that was current when they were made (Node::getEngine: their
// actions and steps go there) and must go before it.
//
// Using the engine with none alive is a programmer error: one line says so
// and the program stops.
#pragma once

#include <memory>

#include "engine/base/types.h"
#include "engine/context/context_attrs.h"

namespace engine {

class Action;
class Application;
class AudioDevice;
class AudioEngine;
class Director;
class EventDispatcher;
class FileUtils;
class FileWriter;
class Node;
class PlatformServices;
class Scene;
class SimpleAudio;
class TextureCache;
class UserDefault;
struct AudioEngineState;

class Engine {
public:
    Engine();   // becomes the current engine
    ~Engine();  // its scenes, textures, sounds and device go; the engine before it is current again
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists() { return current_ != nullptr; }

    Director& director() { return *director_; }
    FileUtils& files() { return *files_; }
    FileWriter& fileWriter() { return *fileWriter_; }
    UserDefault& store() { return *store_; }
    TextureCache& textures() { return *textures_; }
    SimpleAudio& simpleAudio() { return *simpleAudio_; }
    AudioEngineState& audioEngine() { return *audioEngine_; }

    // The director's parts that the scene graph and the touch dispatcher use:
    // a node's actions, its per-frame step, its touch listeners.
    void runAction(Action* action, Node* target);
    void stopAction(Action* action, const Node* target);  // only when it runs on target
    void stopAllActions(Node* target);
    int runningActions(const Node* target) const;
    void scheduleUpdate(Node* node);  // Node::scheduleUpdate
    void unscheduleUpdate(Node* node);
    void forgetNode(Node* node);  // its actions, step and touch listeners go
    EventDispatcher& eventDispatcher();
    Scene* runningScene() const;
    Scene* incomingScene() const;  // during a fade
    Size visibleSize() const;      // the design size; (0, 0) without a view

    // The sound device; a silent one until a back-end installs its own.
    // Installing forgets the players' ids: they belong to the old device.
    AudioDevice& audioDevice();
    void setAudioDevice(std::unique_ptr<AudioDevice> device);

    // The application being run, and the drawing-surface attributes it named.
    Application* application() const { return application_; }
    void setApplication(Application* app) { application_ = app; }
    GLContextAttrs contextAttrs;

    // The back-end's platform services (platform_services.h), owned by it; null for none.
    PlatformServices* platformServices() const { return platformServices_; }
    void setPlatformServices(PlatformServices* services) { platformServices_ = services; }

private:
    static Engine* current_;
    Engine* previous_;
    // Declared in the order they may rely on each other; they go in reverse.
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<FileWriter> fileWriter_;  // the store's saves go through it
    std::unique_ptr<UserDefault> store_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<SimpleAudio> simpleAudio_;
    std::unique_ptr<AudioEngineState> audioEngine_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Director> director_;
    Application* application_ = nullptr;
    PlatformServices* platformServices_ = nullptr;
};

}  // namespace engine
