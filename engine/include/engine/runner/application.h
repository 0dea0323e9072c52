// Application: the object through which the engine reports launch, going to
// the background and coming back. The game derives from it; the back-end
// creates it through the native entry and calls it.
#pragma once

#include "engine/context/context_attrs.h"

namespace engine {

class Application {
public:
    Application();  // becomes the current application
    virtual ~Application();
    static Application* getInstance();

    // Called once when the engine is ready to draw. Returns true to go on.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Called before the drawing surface is made.
    virtual void initGLContextAttrs() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
};

}  // namespace engine
