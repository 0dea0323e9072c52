// The calls into the page's audio.js (lanehopAudio).
#include "backend/web/web_audio_device.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

// The typeof test is needed because naming an undeclared variable throws in JavaScript. The other
// calls have no such test, so they may run only when this one returned 1, which open_ records.
EM_JS(int, lanehop_audio_open, (), {
    return typeof lanehopAudio !== 'undefined' && lanehopAudio.open() ? 1 : 0;
});
EM_JS(void, lanehop_audio_decode_ahead, (const char* folder), { lanehopAudio.decodeAhead(UTF8ToString(folder)); });
EM_JS(int, lanehop_audio_play, (int id, const char* path, int loop, float volume), {
    return lanehopAudio.play(id, UTF8ToString(path), !!loop, volume) ? 1 : 0;
});
EM_JS(void, lanehop_audio_set_volume, (int id, float volume), { lanehopAudio.setVolume(id, volume); });
EM_JS(void, lanehop_audio_stop, (int id), { lanehopAudio.stop(id); });
EM_JS(void, lanehop_audio_pause, (int id), { lanehopAudio.pause(id); });
EM_JS(void, lanehop_audio_resume, (int id), { lanehopAudio.resume(id); });
EM_JS(void, lanehop_audio_stop_all, (), { lanehopAudio.stopAll(); });
EM_JS(void, lanehop_audio_pause_all, (), { lanehopAudio.pauseAll(); });
EM_JS(void, lanehop_audio_resume_all, (), { lanehopAudio.resumeAll(); });
// Writes up to `room` ended ids at `out`; returns how many there are (those
// past `room` come at the next call).
EM_JS(int, lanehop_audio_finished, (int* out, int room), {
    var ended = lanehopAudio.finished(room);
    for (var i = 0; i < ended.length; ++i) HEAP32[(out >> 2) + i] = ended[i];
    return ended.length;
});

namespace backend {
namespace {

constexpr size_t kEndedRoom = 64;  // far more sounds than end in one frame

// Keeps the volume within what the page is given, 0 to 1: 1.3 goes over as 1.
float clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

WebAudioDevice::WebAudioDevice() : open_(lanehop_audio_open() != 0) {
    // Sized once, before the early return, and never shrunk: its size is the room offered to the
    // page in takeFinished().
    ended_.resize(kEndedRoom);
    if (!open_) {
        engine::logError("audio", "this browser has no Web Audio: sounds end at once");
        return;
    }
    decodeAhead();
}

WebAudioDevice::~WebAudioDevice() {
    if (open_) lanehop_audio_stop_all();
}

// Runs at construction and again whenever the web host sees that more parts of the package came
// in, so the page is asked about the same folder several times.
void WebAudioDevice::decodeAhead() {
    if (open_) lanehop_audio_decode_ahead(engine::FileUtils::get().getAssetsPath().c_str());
}

int WebAudioDevice::play(const std::string& file, bool loop, float volume) {
    // The id is chosen here and given to the page, so a sound that cannot start has a valid one
    // too. Such an id goes into finished_, and the caller hears of it through takeFinished() like
    // any other ended sound, not through a special return value.
    const int id = nextId_++;
    const std::string path = engine::FileUtils::get().fullPathForFilename(file);
    // The page says why a file cannot play (once a file).
    if (!open_ || lanehop_audio_play(id, path.c_str(), loop ? 1 : 0, clampVolume(volume)) == 0) finished_.push_back(id);
    return id;
}

void WebAudioDevice::setVolume(int id, float volume) {
    if (open_) lanehop_audio_set_volume(id, clampVolume(volume));
}

// An id stopped before it was reported as ended is not reported.
void WebAudioDevice::stop(int id) {
    finished_.erase(std::remove(finished_.begin(), finished_.end(), id), finished_.end());
    if (open_) lanehop_audio_stop(id);
}

void WebAudioDevice::pause(int id) {
    if (open_) lanehop_audio_pause(id);
}

void WebAudioDevice::resume(int id) {
    if (open_) lanehop_audio_resume(id);
}

void WebAudioDevice::stopAll() {
    // Sounds that never started are forgotten as well; otherwise takeFinished() would report ids
    // the caller has already stopped.
    finished_.clear();
    if (open_) lanehop_audio_stop_all();
}

void WebAudioDevice::pauseAll() {
    if (open_) lanehop_audio_pause_all();
}

void WebAudioDevice::resumeAll() {
    if (open_) lanehop_audio_resume_all();
}

std::vector<int> WebAudioDevice::takeFinished() {
    std::vector<int> out;
    // The swap empties finished_ as it takes the ids, so each is reported once.
    out.swap(finished_);
    if (open_) {
        // The page writes straight into ended_, and the insert below reads n entries, so n must
        // not exceed the room passed here. With 5 in finished_ and 3 and 4 ended in the page, the
        // result is 5, 3, 4; if 70 sounds had ended, 64 would come now and 6 at the next call.
        const int n = lanehop_audio_finished(ended_.data(), int(ended_.size()));
        out.insert(out.end(), ended_.begin(), ended_.begin() + n);
    }
    return out;
}

}  // namespace backend
