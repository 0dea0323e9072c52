// Inapp: the game's door to platform services beyond drawing, sound, touch
// and storage: gameplay recording, score submission and the feedback form.
// Here every hook is empty: it is called at the right moment and does
// nothing, so the screens work the same with or without a service behind it.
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

    enum class Hook { StartRecord, StopRecord, SendScore, FeedbackClick };
    // Told of every hook call with its argument (0 when it has none); an
    // empty function stops watching.
    using Observer = std::function<void(Hook hook, int argument)>;
    static void setObserver(Observer observer);

private:
    Inapp() = default;
};

}  // namespace lanehop
