// PageTextInput: the calls into the page's field.js (window.lanehopField).
#include "backend/web/page_text_input.h"

#include <emscripten.h>

EM_JS(void, lanehop_field_open, (const char* text, float x, float y, float w, float h, int most, int multiline), {
    if (window.lanehopField) window.lanehopField.open(UTF8ToString(text), x, y, w, h, most, !!multiline);
});
EM_JS(void, lanehop_field_close, (), {
    if (window.lanehopField) window.lanehopField.close();
});
// The answer is a set of bits, read in PageTextInput::poll(): 1 for changed text, 2 for entered, 4
// for cancelled. 0 means nothing happened.
EM_JS(int, lanehop_field_poll, (), { return window.lanehopField ? window.lanehopField.poll() : 0; });
// Counts UTF-8 bytes, not characters, and leaves out the closing zero.
EM_JS(int, lanehop_field_bytes, (), {
    return window.lanehopField ? lengthBytesUTF8(window.lanehopField.value()) : 0;
});
EM_JS(void, lanehop_field_copy, (char* out, int size), {
    stringToUTF8(window.lanehopField ? window.lanehopField.value() : "", out, size);
});

namespace backend {

PageTextInput::~PageTextInput() { stop(); }

// A listener that is set is what marks typing as going on: typing(), stop() and poll() all go by
// it, so it must not be null here.
void PageTextInput::start(const std::string& text, engine::Rect box, size_t most, bool multiline, Listener* listener) {
    listener_ = listener;
    most_ = most;
    multiline_ = multiline;
    lanehop_field_open(text.c_str(), box.origin.x, box.origin.y, box.size.width, box.size.height, int(most),
                       multiline ? 1 : 0);
}

void PageTextInput::stop() {
    if (!listener_) return;
    listener_ = nullptr;
    lanehop_field_close();
}

void PageTextInput::poll() {
    if (!listener_) return;
    const int what = lanehop_field_poll();
    // Remembered because typed() may call stop() or start(), which change listener_.
    Listener* listener = listener_;
    if (what & 1) {
        // A name is at most a few dozen bytes, feedback a few kilobytes: the page's own bound.
        const int bytes = lanehop_field_bytes();
        // stringToUTF8 also writes a closing zero, so the buffer gets one byte more and is cut
        // back afterwards: for "é", 3 bytes are made and 2 kept.
        text_.assign(size_t(bytes) + 1, '\0');
        lanehop_field_copy(&text_[0], bytes + 1);
        text_.resize(size_t(bytes));
        listener->typed(fieldText(text_, most_, multiline_));
    }
    if (listener_ != listener) return;  // the typing ended with what was typed
    // Entered wins over cancelled when both bits are set: 7 gives typed() and entered(), 5 gives
    // typed() and cancelled().
    if (what & 2) listener->entered();
    else if (what & 4) listener->cancelled();
}

}  // namespace backend
