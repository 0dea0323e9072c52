// The page's part of the package (page/files.js): the package comes in
// parts, the first before the game starts, the others after its first frame
// in the background. What the host asks the page about them, and tells it.
#pragma once

#include <string>

namespace backend {

// Whether a package file (a full path, as FileUtils gives it) is in a part
// that has not come in yet.
bool pageFileComing(const std::string& path);
// Counts the parts come in so far: a change means files arrived.
int pagePartsIn();
// Every part a touch waits for is in (all but the music).
bool pageTouchReady();
// The first frame ran: the page fetches the rest of the package now.
void pageFirstFrameDrawn();
// Asks for a part the page fetches only when asked (the faces of players'
// names); pagePartsIn() counts it when it is in.
void pageAskForPart(const std::string& name);
// The short loading mark over the game while the frames wait for files.
void pageShowWaiting(bool on);

}  // namespace backend
