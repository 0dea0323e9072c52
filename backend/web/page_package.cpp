// The calls into the page's files.js (Module.lanehopPackage).
#include "backend/web/page_package.h"

#include <emscripten.h>

// A page without the package loader (a bare emscripten page) has its whole
// package in before the game starts.
EM_JS(int, lanehop_page_file_coming, (const char* path), {
    return Module.lanehopPackage && Module.lanehopPackage.coming(UTF8ToString(path)) ? 1 : 0;
});
EM_JS(int, lanehop_page_parts_in, (), { return Module.lanehopPackage ? Module.lanehopPackage.partsIn() : 0; });
EM_JS(int, lanehop_page_touch_ready, (), {
    return !Module.lanehopPackage || Module.lanehopPackage.touchReady() ? 1 : 0;
});
EM_JS(void, lanehop_page_first_frame, (), {
    if (Module.lanehopPackage) Module.lanehopPackage.firstFrameDrawn();
});
EM_JS(void, lanehop_page_ask_for_part, (const char* name), {
    if (Module.lanehopPackage) Module.lanehopPackage.fetchPart(UTF8ToString(name));
});
EM_JS(void, lanehop_page_show_waiting, (int on), {
    if (Module.lanehopPackage) Module.lanehopPackage.showWaiting(!!on);
});

namespace backend {

bool pageFileComing(const std::string& path) { return lanehop_page_file_coming(path.c_str()) != 0; }
int pagePartsIn() { return lanehop_page_parts_in(); }
bool pageTouchReady() { return lanehop_page_touch_ready() != 0; }
void pageFirstFrameDrawn() { lanehop_page_first_frame(); }
void pageAskForPart(const std::string& name) { lanehop_page_ask_for_part(name.c_str()); }
void pageShowWaiting(bool on) { lanehop_page_show_waiting(on ? 1 : 0); }

}  // namespace backend
