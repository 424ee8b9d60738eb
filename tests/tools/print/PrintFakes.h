/*
 * Replaces the printing interfaces with versions that keep what is drawn as plain data. The device
 * gives each page its own canvas, and a drawing call there appends one record, in call order, with
 * the font style set at that moment. Measuring uses a separate canvas and leaves no trace on the
 * pages. The progress object counts its updates and can report a cancel after a chosen number.
 */
#pragma once
// A print device with a fixed metric: every byte is 10 pixels wide (a double-byte
// character 20), a row 20 pixels high; it records what each page draws.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/print/PrintCanvas.h"

namespace tev::tools::test {

struct TDrawn {
    enum Kind { Text, Aligned, Rule, Fill } kind;
    int x = 0;
    int y = 0;
    std::string text;
    // The clip area for Text, the box for Aligned and Fill, and a line without height for Rule.
    TRect rect;
    platform::TColor color = 0;
    platform::TColor bkColor = 0;
    platform::TFontStyles style = 0;
};

class TFakeCanvas : public IPrintCanvas {
public:
    std::vector<TDrawn> drawn;
    platform::TFontStyles style = 0;
    // Texts longer than this measure negative, as a device's range overflows.
    std::size_t overflowAt = SIZE_MAX;

    void SetFontStyle(platform::TFontStyles s) override { style = s; }
    TPrintTextMetric TextMetric() override { return {20, 0, 10}; }
    int TextWidth(std::string_view text) override {
        return text.size() > overflowAt ? -1 : 10 * static_cast<int>(text.size());
    }
    void FillRect(const TRect& r, platform::TColor c) override {
        // A fill has a single colour, so it is recorded as both foreground and background.
        drawn.push_back({TDrawn::Fill, r.Left, r.Top, {}, r, c, c, style});
    }
    void TextOut(int x, int y, const TRect& clip, std::string_view text, platform::TColor c,
                 platform::TColor bk, bool) override {
        drawn.push_back({TDrawn::Text, x, y, std::string(text), clip, c, bk, style});
    }
    void DrawAligned(const TRect& r, std::string_view text, TPrintTextAlign, platform::TColor c,
                     platform::TColor bk) override {
        drawn.push_back({TDrawn::Aligned, r.Left, r.Top, std::string(text), r, c, bk, style});
    }
    void Rule(int left, int right, int y) override {
        drawn.push_back({TDrawn::Rule, left, y, {}, {left, y, right, y}, 0, 0, style});
    }

    std::vector<std::string> Texts(TDrawn::Kind kind) const {
        std::vector<std::string> out;
        for (const TDrawn& d : drawn)
            if (d.kind == kind) out.push_back(d.text);
        return out;
    }
};

// 10 pixels a millimetre; the page as given, no unprintable border.
class TFakeDevice : public IPrintDevice {
public:
    TFakeDevice(int width, int height) : geometry_{width, height, 254, 0, 0} {}

    // Grows with each BeginPage, which may move the canvases, so a reference from BeginPage holds
    // only until the next one.
    std::vector<TFakeCanvas> pages;
    // Pages begun and not yet ended; 0 after a print that closed them all.
    int open = 0;

    TPrintGeometry Geometry() override { return geometry_; }
    IPrintCanvas& MeasureCanvas() override { return measure_; }
    IPrintCanvas& BeginPage() override {
        pages.emplace_back();
        ++open;
        return pages.back();
    }
    void EndPage() override { --open; }

private:
    TPrintGeometry geometry_;
    TFakeCanvas measure_;
};

class TFakeProgress : public IPrintProgress {
public:
    int updates = 0;
    // Negative means never. With 2, Cancelled() turns true at the third update.
    int cancelAt = -1;
    void Update(std::u16string_view, int, int) override { ++updates; }
    bool Cancelled() const override { return cancelAt >= 0 && updates > cancelAt; }
};

}  // namespace tev::tools::test
