// TextForm: the baked panel, the game's fonts, the overlay's buttons.
#include "backend/rides/text_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backend/common/panel_art.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node.h"

namespace desktop {
namespace {

using backend::fitWidth;
using backend::makeText;
namespace look = backend::panel;

constexpr float kWidth = 640, kHeight = 1136;
constexpr float kFormWidth = 600, kTopRoom = 60;  // from the screen's top
constexpr float kTitleRoom = 96, kLineStep = 36, kBoxLineStep = 40, kButtonsRoom = 116, kBoxWidth = 540;
constexpr float kBoxTextSize = 30;
// The box's font is condensed: about this many of its average letters fit a line.
constexpr size_t kCharsPerBoxLine = 34;
// The words above the box, at their size, wrap after about this many (a
// server's rule for names can be long), over three lines at most.
constexpr size_t kCharsPerLine = 48, kMostLinesEach = 3;
const engine::Color4B kBoxFill(20, 16, 48, 255);

// Counts the bytes that do not continue a UTF-8 character (those not of the form 10xxxxxx), so a
// two-byte "é" counts once.
size_t codePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The byte where the code point number `n` starts (text.size() past the end).
size_t byteOfCodePoint(const std::string& text, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == n) return i;
    }
    return text.size();
}

}  // namespace

// Works paragraph by paragraph, split at '\n'. An empty paragraph still gives a line, so "a\n"
// becomes "a" and "". `width` must be at least 1: at 0 a cut could take nothing off and the inner
// loop would not end.
std::vector<std::string> wrapTail(const std::string& text, size_t width, size_t lines) {
    std::vector<std::string> out;
    std::string rest = text;
    while (true) {
        const size_t newline = rest.find('\n');
        std::string para = newline == std::string::npos ? rest : rest.substr(0, newline);
        do {
            if (codePoints(para) <= width) {
                out.push_back(para);
                break;
            }
            // `cut` is the first character that does not fit. The search for a space includes it,
            // so a word that exactly fills the line stays whole: "hello world" at width 5 gives
            // "hello" and "world".
            size_t cut = byteOfCodePoint(para, width);
            const size_t space = para.rfind(' ', cut);
            // A space at byte 0 is no place to cut, as it would give an empty line; a word longer
            // than the line is cut at the width instead.
            if (space != std::string::npos && space > 0) cut = space;
            out.push_back(para.substr(0, cut));
            // Only the one space at the cut is dropped; a second one would start the next line.
            para = para.substr(cut + (para[cut] == ' ' ? 1 : 0));
        } while (true);
        if (newline == std::string::npos) break;
        rest = rest.substr(newline + 1);
    }
    if (out.size() > lines) out.erase(out.begin(), out.end() - long(lines));
    return out;
}

TextForm::TextForm(engine::Node* parent, const FormView& given) {
    FormView view = given;
    view.lines.clear();
    for (const std::string& line : given.lines) {
        // SIZE_MAX turns off the tail cut, so that the resize below keeps the first lines of a
        // long text, where the box keeps its last.
        std::vector<std::string> parts = wrapTail(line, kCharsPerLine, SIZE_MAX);
        if (parts.size() > kMostLinesEach) parts.resize(kMostLinesEach);
        for (std::string& part : parts) view.lines.push_back(std::move(part));
    }
    root_ = engine::Node::create();
    root_->setLocalZOrder(2);  // over the board, which may be drawn again under it
    root_->addChild(engine::LayerColor::create(look::kShade, kWidth, kHeight));
    const float lines = float(view.lines.size());
    const float boxHeight = view.boxLines ? kBoxLineStep * float(view.boxLines) + 24 : 0;
    // The height follows the content: one line of words and a one-line box (40 + 24 = 64) give 96
    // + 36 + 64 + 24 + 116 = 336. Without a box, its height and the 24 under it both go.
    const engine::Size size(kFormWidth, kTitleRoom + kLineStep * lines + (boxHeight ? boxHeight + 24 : 0) + kButtonsRoom);
    panel_ = backend::makePanel(size);
    // y grows upward, so a form 336 high is placed at 1136 - 60 - 336 = 740; a taller one grows
    // downward from the same top.
    panel_->setPosition((kWidth - size.width) / 2, kHeight - kTopRoom - size.height);
    root_->addChild(panel_);
    makeText(panel_, view.title, look::kTitleFont, 44, {size.width / 2, size.height - 52}, 0.5f, 3)->setColor(look::kYellow);
    float y = size.height - kTitleRoom - kLineStep / 2 + 6;
    for (const std::string& line : view.lines) {
        engine::Label* label = makeText(panel_, line, look::kTextFont, 24, {size.width / 2, y});
        label->setColor(view.warning ? look::kRed : look::kCream);
        // The wrapping counts characters, not their drawn widths, so each label is fitted to the
        // panel as well.
        fitWidth(label, size.width - 60);
        y -= kLineStep;
    }
    if (view.boxLines) {
        // The loop has left y one step below the last line. Half a step back up is that line's
        // lower edge, and the box starts 12 under it: in the 336 form, y is 192 and the top 198.
        const float top = y + kLineStep / 2 - 12;
        textBox_ = engine::LayerColor::create(kBoxFill, kBoxWidth, boxHeight);
        textBox_->setPosition((size.width - kBoxWidth) / 2, top - boxHeight);
        panel_->addChild(textBox_);
        for (size_t i = 0; i < view.boxLines; ++i) {
            // Placed in the box's own coordinates, with 12 kept free above the first row and below
            // the last: the only row of a box 64 high is centred at 32.
            engine::Label* label = makeText(textBox_, "", look::kTextFont, kBoxTextSize,
                                            {16, boxHeight - 12 - kBoxLineStep * (float(i) + 0.5f)}, 0.0f);
            boxLabels_.push_back(label);
        }
        // Must be set, and the labels made, before setText(), which wraps by the one and fills the
        // other.
        charsPerLine_ = kCharsPerBoxLine;
        setText(view.text, false);
    }
    const bool two = !view.cancel.empty();
    // Alone, the button sits in the middle (300); with CANCEL at 150, it moves to 450.
    ok_ = addOverlayButton(panel_, "overlay_button.png", "overlay_button_pressed.png", view.ok,
                           {two ? size.width - 150 : size.width / 2, 62});
    if (two)
        cancel_ = addOverlayButton(panel_, "overlay_cancel.png", "overlay_cancel_pressed.png", view.cancel, {150, 62});
    parent->addChild(root_);
}

// root_ is a plain pointer, so the node must still be alive when the form goes.
TextForm::~TextForm() { root_->removeFromParent(); }

// The caret is wrapped as part of the text and takes up one character. As the last lines are the
// ones kept, it stays in sight however long the text is.
void TextForm::setText(const std::string& text, bool caret) {
    if (boxLabels_.empty()) return;
    std::vector<std::string> lines = wrapTail(text + (caret ? "|" : ""), charsPerLine_, boxLabels_.size());
    for (size_t i = 0; i < boxLabels_.size(); ++i) {
        // Rows past the end of the text are emptied, so that deleted words do not stay on screen.
        const std::string words = i < lines.size() ? lines[i] : "";
        if (boxLabels_[i]->getString() != words) boxLabels_[i]->setString(words);
        // The 32 is the labels' left margin of 16, taken on both sides.
        fitWidth(boxLabels_[i], kBoxWidth - 32);
    }
}

std::vector<std::string> TextForm::shownLines() const {
    std::vector<std::string> out;
    for (const engine::Label* label : boxLabels_) out.push_back(label->getString());
    return out;
}

// Board is also the answer for points outside the panel, on the shade, so there is no "nothing
// hit" result.
OverlayControl TextForm::hit(engine::Vec2 at) const {
    if (inside(ok_.box(), at)) return OverlayControl::FormOk;
    if (inside(cancel_.box(), at)) return OverlayControl::FormCancel;
    if (textBox_ && inside(worldBox(textBox_), at)) return OverlayControl::FormBox;
    return OverlayControl::Board;
}

void TextForm::showPressed(OverlayControl control, bool pressed) {
    if (control == OverlayControl::FormOk) ok_.showPressed(pressed);
    if (control == OverlayControl::FormCancel) cancel_.showPressed(pressed);
}

// Board gives the panel's box only, though hit() answers Board for a wider area. A form without a
// text box gives an empty rectangle for FormBox.
engine::Rect TextForm::box(OverlayControl control) const {
    switch (control) {
    case OverlayControl::FormOk: return ok_.box();
    case OverlayControl::FormCancel: return cancel_.box();
    case OverlayControl::FormBox: return textBox_ ? worldBox(textBox_) : engine::Rect();
    case OverlayControl::Board: return worldBox(panel_);
    default: return engine::Rect();
    }
}

// OK and the panel are listed for every form, CANCEL only if it was made.
std::vector<engine::Rect> TextForm::buttons() const {
    std::vector<engine::Rect> out{ok_.box(), worldBox(panel_)};
    if (cancel_) out.push_back(cancel_.box());
    return out;
}

}  // namespace desktop
