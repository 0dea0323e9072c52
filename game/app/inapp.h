// Inapp: the game's door to platform services beyond drawing, sound, touch
// and storage: gameplay recording, score submission and the feedback form.
// Each hook is called at the right moment and hands over to the platform's
// services (engine/runner/platform_services.h) when one is installed; without
// one it does nothing, so the screens work the same either way.
//
// An observer can watch the calls (tests do); it changes nothing the game does.
#pragma once

#include <functional>

namespace lanehop {

class Inapp {
public:
    static Inapp* getInstance();

    void startRecord();
    void stopRecord();
    void sendScore(int score);
    void onFeedbackClick();
    // What the platform does after the click of the trophy buttons (its board
    // of best rides) and of the share page's two buttons.
    void showLeaderboard();
    void shareScreenshot();
    void shareVideo();

    enum class Hook { StartRecord, StopRecord, SendScore, FeedbackClick, ShowLeaderboard, ShareScreenshot, ShareVideo };
    // Told of every hook call with its argument (0 when it has none); an
    // empty function stops watching.
    using Observer = std::function<void(Hook hook, int argument)>;
    static void setObserver(Observer observer);

private:
    Inapp() = default;
};

}  // namespace lanehop
