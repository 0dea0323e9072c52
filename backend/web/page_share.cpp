// The calls into the page's share.js (window.lanehopShare).
#include "backend/web/page_share.h"

#include <emscripten.h>

// Each answers 0 (nothing), 1 (share sheet) or 2 (download); a page without
// share.js records and shares nothing.
EM_JS(void, lanehop_page_record, (int on), {
    if (!window.lanehopShare) return;
    if (on) window.lanehopShare.startRecording();
    else window.lanehopShare.stopRecording();
});

EM_JS(int, lanehop_page_video_is_mp4, (), {
    return window.lanehopShare && window.lanehopShare.videoExtension() === 'mp4' ? 1 : 0;
});

EM_JS(int, lanehop_page_share_video, (const char* name), {
    return window.lanehopShare ? window.lanehopShare.shareVideo(UTF8ToString(name)) : 0;
});

// The pointers are offsets into the wasm heap. slice copies the bytes out, so the File does not
// depend on the caller's string once this returns.
EM_JS(int, lanehop_page_share_file, (const char* name, const char* type, const char* bytes, int size), {
    if (!window.lanehopShare) return 0;
    var copy = HEAPU8.slice(bytes, bytes + size);
    return window.lanehopShare.shareFile(new File([copy], UTF8ToString(name), { type: UTF8ToString(type) }));
});

namespace backend {
namespace {

// Codes other than 1 and 2 become Nothing, including the 0 given when the page has no share.js.
PageShare answer(int code) {
    switch (code) {
    case 1: return PageShare::ShareSheet;
    case 2: return PageShare::Download;
    default: return PageShare::Nothing;
    }
}

}  // namespace

void pageStartRecording() { lanehop_page_record(1); }
void pageStopRecording() { lanehop_page_record(0); }

std::string pageVideoExtension() { return lanehop_page_video_is_mp4() ? "mp4" : "webm"; }

PageShare pageShareVideo(const std::string& name) { return answer(lanehop_page_share_video(name.c_str())); }

// The bytes travel with their length because they may contain zeros, while name and type are read
// up to their terminating zero.
PageShare pageShareFile(const std::string& name, const std::string& type, const std::string& bytes) {
    return answer(lanehop_page_share_file(name.c_str(), type.c_str(), bytes.data(), int(bytes.size())));
}

}  // namespace backend
