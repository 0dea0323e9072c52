// Application: the current engine's application object and the drawing-surface attributes.
#include "engine/runner/application.h"

#include "engine/context/engine.h"

namespace engine {

// Registers the application with the current engine and keeps the surface attributes there, so an
// engine must exist first.
Application::Application() { Engine::current().setApplication(this); }

Application::~Application() {
    // current() aborts when no engine is alive, and an application registered later must stay
    // registered.
    if (Engine::exists() && Engine::current().application() == this) Engine::current().setApplication(nullptr);
}

Application* Application::getInstance() { return Engine::current().application(); }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { Engine::current().contextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return Engine::current().contextAttrs; }

}  // namespace engine
