// The debug log: one line per call, "D/<tag>: <message>" on stderr.
// Tests can install a sink to see what was logged; the engine's own items
// that a test may want to find carry an id (LogId), so a test matches the
// id rather than the wording.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Error };

// The engine's log items that mean something to a caller.
enum class LogId {
    None,                 // a plain line
    PictureMissing,       // a picture could not be loaded: a placeholder shows
    FontMissing,          // a font could not be opened: DejaVu Sans stands in
    SpriteWithoutFrame,   // a sprite made from no frame shows nothing
    ListenerOnTwoNodes,   // a listener already bound to a node was added again
    DoubleParent,         // addChild of a node that already has a parent
    NodeOfAnotherEngine,  // addChild of a node made in another engine
    ActionOnRemovedNode,  // runAction on a node removed from its tree
    UnbalancedPause,      // background twice, or foreground without background
    SaveUnreadable,       // the save cannot be read: it stays untouched, the session is saved beside it
    SaveDamaged,          // damage in the save: what cannot be read starts from its default
    SaveNotKeptAside,     // a damaged save cannot be kept aside: it stays untouched, the session is saved beside it
    SaveFailed,           // a save failed: the progress stays in memory and is saved at the next change
    SavedAgain,           // (info) a save landed after failed ones
    SaveMadeRoom,         // the disk was full: files that can be made again were deleted for the save
    SaveLost,             // the program ends with a save that failed again: the progress is not saved
    FontsUnavailable,     // SDL_ttf cannot start: no text is drawn
    TextNotDrawn,         // a text cannot be rendered: its label shows nothing
    PictureNotConverted,  // a picture's pixels cannot be turned into RGBA: no texture is made of them
    PictureNotUploaded,   // a picture cannot be handed to the renderer: it is not drawn
    PictureNotReadAgain,  // a picture cannot be decoded again for a new renderer: it is not drawn
    ScreenNotRead,        // the screen cannot be read back: the screenshot fails
    PictureNotWritten,    // a screenshot cannot be written (the reason follows)
    DiskNearlyFull,       // a screenshot is not written: the disk's last room is kept for the save
    AtlasLinesLeftOut,    // lines of an atlas index that are not entries are left out
};

// printf-style; the message is one line.
void logDebug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logInfo(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logError(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// An error, or a line of information, with its id.
void logErrorItem(LogId id, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void logInfoItem(LogId id, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

struct LogEntry {
    LogLevel level;
    LogId id;
    const std::string& tag;
    const std::string& message;
};

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;
using LogEntrySink = std::function<void(const LogEntry& entry)>;
// Replaces the stderr output (an empty sink restores it). For tests; one
// sink at a time, whichever of the two was set last.
void setLogSink(LogSink sink);
void setLogEntrySink(LogEntrySink sink);

}  // namespace engine
