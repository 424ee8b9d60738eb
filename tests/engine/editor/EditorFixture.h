/*
 * Gives editor tests a fresh editor, a fake window and a controlled keyboard, and turns short
 * calls into the events a window would send. The fixture registers the test fountain before it
 * creates the editor, because the editor's view gets its fountain from that factory. The fountain
 * hands out word parsers and reports changed settings through one shared list. The editor starts
 * without a surface; a test that needs metrics, painting or focus calls Attach or Focus first.
 * Typing goes in as character messages and Press as key down and key up, with the modifiers also
 * set in the keyboard state.
 */
#pragma once
// An editor on the recording window stand-in, and a small fountain whose changes and
// destruction the editor hears.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/FakeSurface.h"
#include "common/TextForms.h"
#include "engine/editor/Editor.h"
#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"
#include "platform/ui/KeyboardState.h"

namespace tev::engine::testing {

using tev::test::Sjis;

// Words (letters, digits, underscore, double-byte characters) and one-byte symbols.
class TWordParser : public TFountainParserBase {
public:
    // Only a view of the row is kept, so its text must stay alive and unchanged until the last
    // NextToken and the position queries after it.
    void StartRow(std::string_view Text, const TRowAttributeData&) override {
        text_ = Text;
        next_ = 0;
    }
    // Returns 11 for a word, 1 for a symbol and 0 at the end. "ab_1 +" gives 11 at position 0 with
    // length 4, then 1 at position 5 with length 1, then 0. Only spaces are skipped, so a tab is a
    // symbol.
    TFountainTokenKind NextToken() override {
        while (next_ < text_.size() && text_[next_] == ' ') ++next_;
        // The start is left where the last token began; only the kind tells that the row is over.
        if (next_ >= text_.size()) return kind_ = 0;
        start_ = next_;
        const auto word = [&](size_t i) {
            // std::isalnum is undefined for negative values, and a plain char may be negative from
            // 0x80 up, so the byte is made unsigned first.
            const auto b = static_cast<unsigned char>(text_[i]);
            return std::isalnum(b) || b == '_' || b >= 0x80;
        };
        if (word(next_)) {
            // A double-byte character is one, whatever its trail byte.
            while (next_ < text_.size() && word(next_))
                next_ += platform::Cp932CharLength(text_, next_);
            return kind_ = 11;
        }
        ++next_;
        return kind_ = 1;
    }
    int SourcePos() const override { return static_cast<int>(start_); }
    int TokenLength() const override { return static_cast<int>(next_ - start_); }
    TFountainTokenKind TokenKind() const override { return kind_; }
    // The row state is left as it came in; only the calls are counted.
    void ComputeNextRowState(int, const TRowAttributeStringList&, TRowAttributeData&) override {
        ++statesComputed;
    }

    // Shared by all parsers and not set back by the fixture, so a test has to reset it or compare
    // it with an earlier value.
    static inline int statesComputed = 0;

private:
    std::string_view text_;
    size_t next_ = 0, start_ = 0;
    TFountainTokenKind kind_ = 0;
};

class TTestFountain : public platform::TPersistent, public TFountainBase {
public:
    std::unique_ptr<TFountainParserBase> CreateParser() override {
        ++parsersCreated;
        return std::make_unique<TWordParser>();
    }
    int BracketCount() const override { return 0; }
    TNotifyEventList* ChangeList() override { return &changes; }

    // Constructed with this fountain as its owner. ChangeList hands out this very object, so
    // listeners added there hear each Changed call made on it.
    TNotifyEventList changes{this};
    int parsersCreated = 0;
};

// The editor's own fountain as the colouring layer would make it: words and symbols, and
// the view settings kept as plain values.
class TTestViewFountain : public TTestFountain, public TEditorViewFountain {
public:
    // The view's fountain and the parser source are the same object, so a changed view setting and
    // a changed fountain reach listeners through the same list.
    TFountainBase& ViewFountain() override { return *this; }
    TNotifyEventList& ViewNotifyEventList() override { return changes; }
    platform::TCollection& ViewBrackets() override { return brackets_; }
    platform::TPersistent& ViewColors() override { return colors_; }
    platform::TStringList& ViewReserveWordList() override { return words_; }
    const std::string& Commenter() const override { return commenter_; }
    void SetCommenter(const std::string& v) override { Store(commenter_, v); }
    bool ControlCode() const override { return controlCode_; }
    void SetControlCode(bool v) override { Store(controlCode_, v); }
    const std::string& HexPrefix() const override { return hexPrefix_; }
    void SetHexPrefix(const std::string& v) override { Store(hexPrefix_, v); }
    bool Mail() const override { return mail_; }
    void SetMail(bool v) override { Store(mail_, v); }
    const std::string& Quotation() const override { return quotation_; }
    void SetQuotation(const std::string& v) override { Store(quotation_, v); }
    bool Url() const override { return url_; }
    void SetUrl(bool v) override { Store(url_, v); }

    // Makes every view of the editors in these tests own one.
    static void Register() {
        // The factory is shared by the whole program, not held by one editor. It has to be in
        // place before TEditor::Create.
        SetEditorFountainFactory([] { return std::make_unique<TTestViewFountain>(); });
    }

private:
    // Setting the value a field already has notifies nobody: SetUrl(false) on a new fountain is
    // silent. The field is written before Changed runs, so a listener that reads the setting back
    // gets the new value.
    template <class T>
    void Store(T& field, const T& v) {
        if (field == v) return;
        field = v;
        changes.Changed();
    }
    platform::TCollection brackets_{[] { return std::make_unique<platform::TCollectionItem>(); }};
    platform::TPersistent colors_;
    platform::TStringList words_;
    std::string commenter_, hexPrefix_, quotation_;
    bool controlCode_ = false, mail_ = false, url_ = false;
};

class EditorTest : public ::testing::Test {
protected:
    // The keys are cleared and the factory registered before the editor exists, so that nothing it
    // reads while being created comes from an earlier test.
    EditorTest() {
        TTestViewFountain::Register();
        platform::SetKeyboardState({});
        editor = TEditor::Create();
    }

    // The window appears: metrics and scroll bars are computed from here on.
    void Attach() { editor->SetSurface(&surface); }
    // Attaches first, so that the surface already has its editor when the focus arrives.
    void Focus() {
        Attach();
        surface.SetFocus();
    }
    void SetText(std::string_view text) { editor->Lines().SetTextStr(text); }
    void WrapAt(int columns) {
        // The width is set before wrapping is switched on, so the rows are first wrapped at the
        // wanted column.
        editor->List().WrapOption().SetWrapByte(columns);
        editor->SetWordWrap(true);
    }
    std::string Attributes(int row) const { return editor->RowAttributes(row); }
    std::string Text() const { return editor->Lines().GetTextStr(); }

    // A key press with the modifiers held, as the window delivers it.
    void Press(std::uint16_t vk, TShiftState shift = 0, bool repeat = false) {
        // The modifiers go both into the keyboard state and into the event, so code reading either
        // one sees the same keys. They are released at the end; the repeat flag concerns the key
        // down alone.
        HoldModifiers(shift);
        editor->KeyDown({vk, platform::MakeKeyData(0, false, false, repeat, false), shift});
        editor->KeyUp({vk, platform::MakeKeyData(0, false, false, true, true), shift});
        HoldModifiers(0);
    }
    // Shift-JIS text typed as character messages, a double-byte character as one.
    void Type(std::string_view text, TShiftState shift = 0) {
        HoldModifiers(shift);
        for (size_t i = 0; i < text.size();) {
            const auto b = static_cast<std::uint8_t>(text[i]);
            // 日 is the bytes 0x93 0xFA and goes out as one message with the code 0x93FA, lead byte
            // high. Other bytes go one by one, "\r" and "\b" among them, without a key down.
            if (platform::Cp932CharLength(text, i) == 2) {
                editor->Char(
                    {static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(text[i + 1])),
                     1});
                i += 2;
            } else {
                editor->Char({b, 1});
                ++i;
            }
        }
        HoldModifiers(0);
    }
    // Sets all three keys each time, so a modifier missing from the mask is released and 0
    // releases them all.
    void HoldModifiers(TShiftState shift) {
        platform::SetKeyDown(platform::VK_SHIFT, shift & platform::ssShift);
        platform::SetKeyDown(platform::VK_CONTROL, shift & platform::ssCtrl);
        platform::SetKeyDown(platform::VK_MENU, shift & platform::ssAlt);
    }
    // Anchor at (r1, c1), caret moved to (r2, c2) with Shift.
    void Select(int r1, int c1, int r2, int c2) {
        editor->SetRowCol(r1, c1);
        // The anchor is fixed where the caret stands now, so this has to come between the two
        // moves. A second position before the first selects backwards.
        editor->StartSelection();
        editor->SetRowCol(r2, c2);
        editor->ExtendSelection();
    }

    // Members are destroyed in reverse order: the editor goes first, then the surface it draws on,
    // and this guard last.
    platform::TKeyboardStateGuard keys;
    platform::TFakeSurface surface;  // outlives the editor
    std::unique_ptr<TEditor> editor;
};

}  // namespace tev::engine::testing
