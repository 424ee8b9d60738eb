#pragma once
// The marks the editor controls add to the engine's: full-width spaces, spaces, tabs,
// control codes and character classes, the bracket mark, find hits, the current line, the
// even-line and error-line backgrounds, and the colours of the second highlight text. A
// change of any of them reaches the owner once, with the set as sender.

#include <memory>

#include "colouring/Fountain.h"
#include "engine/settings/EditorProperties.h"
#include "engine/settings/SettingsPersistent.h"

namespace tev::editorctl {

using colouring::TFountainColor;
using engine::TEditorMark;
using platform::TColor;

class TKestoEditorExMarks : public engine::TSettingsPersistent {
public:
    static constexpr TColor kCurrentLineColor = 0xF0CAA6;
    static constexpr TColor kSyntaxWordBkColor = 0x00FF00;

    TKestoEditorExMarks();

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return std::make_unique<TKestoEditorExMarks>();
    }
    // All seventeen marks in one batch; a highlight or current-line colour left unset in
    // the source gets its default back.
    void Assign(const platform::TPersistent& source) override;

    // The second highlight's colours: black on green, plain.
    void SetSyntaxWordMarkDefaults();

#define TEV_EX_MARK(Type, Name, field) \
    Type& Name() {                     \
        return field;                  \
    }                                  \
    const Type& Name() const {         \
        return field;                  \
    }                                  \
    void Set##Name(const Type& v) {    \
        field.Assign(v);               \
    }
    TEV_EX_MARK(TEditorMark, CurrentLine, currentLine_)
    TEV_EX_MARK(TEditorMark, DBSpaceMark, dbSpaceMark_)
    TEV_EX_MARK(TEditorMark, DeleteRowMark, deleteRowMark_)
    TEV_EX_MARK(TEditorMark, DoubleByte, doubleByte_)
    TEV_EX_MARK(TEditorMark, ErrorLine, errorLine_)
    TEV_EX_MARK(TEditorMark, EvenLine, evenLine_)
    TEV_EX_MARK(TEditorMark, FindMark, findMark_)
    TEV_EX_MARK(TEditorMark, HalfAlpha, halfAlpha_)
    TEV_EX_MARK(TEditorMark, HalfDoubleByte, halfDoubleByte_)
    TEV_EX_MARK(TEditorMark, HalfInteger, halfInteger_)
    TEV_EX_MARK(TFountainColor, Hit, hit_)
    TEV_EX_MARK(TEditorMark, ParenMark, parenMark_)
    TEV_EX_MARK(TEditorMark, PlatformDependent, platformDependent_)
    TEV_EX_MARK(TEditorMark, SeigyoCode, seigyoCode_)
    TEV_EX_MARK(TEditorMark, SpaceMark, spaceMark_)
    TEV_EX_MARK(TFountainColor, SyntaxWordMark, syntaxWordMark_)
    TEV_EX_MARK(TEditorMark, TabMark, tabMark_)
#undef TEV_EX_MARK

private:
    TEditorMark currentLine_;
    TEditorMark dbSpaceMark_;
    TEditorMark deleteRowMark_;
    TEditorMark doubleByte_;
    TEditorMark errorLine_;
    TEditorMark evenLine_;
    TEditorMark findMark_;
    TEditorMark halfAlpha_;
    TEditorMark halfDoubleByte_;
    TEditorMark halfInteger_;
    TFountainColor hit_;
    TEditorMark parenMark_;
    TEditorMark platformDependent_;
    TEditorMark seigyoCode_;
    TEditorMark spaceMark_;
    TFountainColor syntaxWordMark_;
    TEditorMark tabMark_;
};

}  // namespace tev::editorctl
