// The calls into the page's share.js (window.lanehopShare).
#include "backend/web/page_share.h"

#include <emscripten.h>

#include <cstdlib>

// The answers are share.js's numbers (page_share.h's enums in order); a page
// without share.js shares nothing and makes no video.
EM_JS(int, lanehop_page_share_file, (const char* name, const char* type, const char* bytes, int size), {
    if (!window.lanehopShare) return 0;
    var copy = HEAPU8.slice(bytes, bytes + size);
    return window.lanehopShare.shareFile(new File([copy], UTF8ToString(name), { type: UTF8ToString(type) }));
});

// Without share.js the answer is 4, which pageMakeVideo() turns into Cannot; the reason then comes
// from lanehop_page_video_message().
EM_JS(int, lanehop_page_make_video, (const char* name, const char* replay), {
    if (!window.lanehopShare) return 4;
    return window.lanehopShare.makeVideo(UTF8ToString(name), UTF8ToString(replay));
});

// The 0 given without share.js reads as Idle in pageVideoState().
EM_JS(int, lanehop_page_video_state, (), { return window.lanehopShare ? window.lanehopShare.videoState() : 0; });
EM_JS(double, lanehop_page_video_progress, (), { return window.lanehopShare ? window.lanehopShare.videoProgress() : 0; });
EM_JS(int, lanehop_page_video_left_by, (), { return window.lanehopShare ? window.lanehopShare.videoLeftBy() : 0; });
EM_JS(void, lanehop_page_cancel_video, (), { if (window.lanehopShare) window.lanehopShare.cancelVideo(); });

// The message as a C string of the C library's heap (freed by the caller).
EM_JS(char*, lanehop_page_video_message, (), {
    var text = window.lanehopShare ? window.lanehopShare.videoMessage() : 'this page cannot make videos';
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

namespace backend {
namespace {

// Used for a shared file and for a finished video, so both page calls must number their answers
// alike. Any code but 1 and 2, such as the 0 of a page without share.js, becomes Nothing.
PageShare shareAnswer(int code) {
    switch (code) {
    case 1: return PageShare::ShareSheet;
    case 2: return PageShare::Download;
    default: return PageShare::Nothing;
    }
}

}  // namespace

PageShare pageShareFile(const std::string& name, const std::string& type, const std::string& bytes) {
    // The bytes go over with their length, so they may hold zeros. The page slices its own copy
    // out of the heap before it makes the File, so `bytes` need only live through this call.
    return shareAnswer(lanehop_page_share_file(name.c_str(), type.c_str(), bytes.data(), int(bytes.size())));
}

// Both strings are read by the page up to their first zero byte, so neither may contain one,
// unlike the bytes of pageShareFile().
PageVideoStart pageMakeVideo(const std::string& name, const std::string& replay) {
    // The case numbers are an agreement with share.js: a change there must be made here too, or a
    // known answer ends up as Cannot.
    switch (lanehop_page_make_video(name.c_str(), replay.c_str())) {
    case 0: return PageVideoStart::Working;
    case 1: return PageVideoStart::ShareSheet;
    case 2: return PageVideoStart::Download;
    case 3: return PageVideoStart::Started;
    default: return PageVideoStart::Cannot;
    }
}

PageVideo pageVideoState() {
    switch (lanehop_page_video_state()) {
    case 1: return PageVideo::Working;
    case 2: return PageVideo::Done;
    case 3: return PageVideo::Failed;
    default: return PageVideo::Idle;
    }
}

float pageVideoProgress() { return float(lanehop_page_video_progress()); }

// The page allocates a new C string at each call, so it is copied into a std::string and freed
// here; without the free every call would leak one.
std::string pageVideoMessage() {
    char* text = lanehop_page_video_message();
    std::string message = text ? text : "";
    std::free(text);
    return message;
}

PageShare pageVideoLeftBy() { return shareAnswer(lanehop_page_video_left_by()); }

void pageCancelVideo() { lanehop_page_cancel_video(); }

}  // namespace backend
