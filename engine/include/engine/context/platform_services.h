// PlatformServices: what the platform offers a game beyond drawing, sound,
// touch and storage -- recording the game as it is played, a board of best
// scores, a feedback form, and sharing pictures and videos. A back-end installs its own;
// without one every call does nothing, so a game runs the same either way.
//
// Every call comes from the main thread.
#pragma once

namespace engine {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // A scene is being made: called at the start of its construction, before
    // the screen's own constructor runs (a recorder keeps the state the new
    // screen starts from).
    virtual void sceneMade() {}

    // Gameplay recording: from the start of a round of play to its end.
    virtual void startRecording() {}
    virtual void stopRecording() {}
    // A new best score, with the recording of the round that made it.
    virtual void submitScore(int /*score*/) {}
    // The board of best scores, over the game.
    virtual void showBoard() {}
    // The feedback form, over the game.
    virtual void showFeedbackForm() {}
    // The last recorded round as a video; the last round's picture.
    virtual void shareVideo() {}
    virtual void shareScreenshot() {}
};

// The current engine's services; the caller keeps ownership, null removes them.
void setPlatformServices(PlatformServices* services);
PlatformServices& platformServices();

}  // namespace engine
