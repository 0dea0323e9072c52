/*
 * Passes each hook call first to a single shared observer, then to the platform's services. The
 * observer runs inside the call, so an exception it throws would keep the platform from being
 * reached.
 */
#include "app/inapp.h"

#include "engine/context/platform_services.h"

namespace lanehop {

namespace {

// Kept outside the class: Inapp itself holds nothing.
Inapp::Observer& observer() {
    // Built on first use, so a watcher can be set even during static initialisation.
    static Inapp::Observer watching;
    return watching;
}

void tell(Inapp::Hook hook, int argument) {
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (observer()) observer()(hook, argument);
}

}  // namespace

Inapp* Inapp::getInstance() {
    static Inapp instance;  // made on first use, thread-safe, never destroyed before exit
    return &instance;
}

// Assigns through the returned reference, so a new watcher replaces the previous one.
void Inapp::setObserver(Observer watcher) { observer() = std::move(watcher); }

void Inapp::startRecord() {
    tell(Hook::StartRecord, 0);
    engine::platformServices().startRecording();
}

void Inapp::stopRecord() {
    tell(Hook::StopRecord, 0);
    engine::platformServices().stopRecording();
}

// The score goes on unchanged and unchecked: 120 reaches both observer and platform as 120.
void Inapp::sendScore(int score) {
    tell(Hook::SendScore, score);
    engine::platformServices().submitScore(score);
}

void Inapp::onFeedbackClick() {
    tell(Hook::FeedbackClick, 0);
    engine::platformServices().showFeedbackForm();
}

void Inapp::showLeaderboard() {
    tell(Hook::ShowLeaderboard, 0);
    engine::platformServices().showBoard();
}

void Inapp::shareScreenshot() {
    tell(Hook::ShareScreenshot, 0);
    engine::platformServices().shareScreenshot();
}

void Inapp::shareVideo() {
    tell(Hook::ShareVideo, 0);
    engine::platformServices().shareVideo();
}

}  // namespace lanehop
