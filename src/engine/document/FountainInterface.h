#pragma once
// What the engine asks of a fountain and of its parser. The colouring framework lives above
// the engine and derives its TFountain and TFountainParser from these two classes, so that
// the document row list can carry the colouring state from row to row without knowing any
// language.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/document/RowStringList.h"
#include "engine/settings/NotifyPersistent.h"
#include "platform/core/FreeNotifier.h"
#include "platform/core/Graphics.h"

namespace tev::engine {

// The kind of a token as the parser reports it; 0 (end of row) ends the parse of a row.
using TFountainTokenKind = std::uint8_t;

class TFountainParserBase;

class TFountainBase {
public:
    // Tells every viewer still registered that the fountain is gone. By then the derived
    // parts are destroyed, so a handler only drops its pointer.
    virtual ~TFountainBase() { freeNotifier_.Notify(); }

    // A new parser of this fountain, owned by the caller. Parsers never outlive the rows
    // they were given and several may exist at a time.
    virtual std::unique_ptr<TFountainParserBase> CreateParser() = 0;
    // How many multi-row constructs (bracket items) the fountain has: a carried
    // BracketIndex is valid for this fountain when it lies in -1..BracketCount()-1.
    virtual int BracketCount() const = 0;

    // What editors, painting and bracket matching ask besides; the defaults describe a
    // fountain that never changes, has no italic colour and no comment brackets.

    // The list to which an editor that shows the fountain adds its handler; every change
    // of the fountain reaches it with the fountain as sender.
    virtual TNotifyEventList* ChangeList() { return nullptr; }
    // Whether a token may be painted in italics (the row font must allow them).
    virtual bool HasItalicColor() { return false; }
    // Whether Enter indents by the language's rules.
    virtual bool CanSmartIndent() const { return true; }
    // Whether the bracket item of this index is a comment, inside which bracket matching
    // looks at nothing.
    virtual bool IsCommentBracket(int Index) const { return false; }

    // A viewer that keeps a pointer to the fountain registers here (once per owner) and is
    // called when the fountain is destroyed.
    void AddFreeNotification(const void* Owner, std::function<void()> Handler) {
        freeNotifier_.Add(Owner, std::move(Handler));
    }
    void RemoveFreeNotification(const void* Owner) { freeNotifier_.Remove(Owner); }

private:
    platform::TFreeNotifier freeNotifier_;
};

// The colours of a token: clNone where the editor's own colour shows.
struct TTokenColor {
    platform::TColor BkColor = platform::clNone;
    platform::TColor Color = platform::clNone;
    platform::TFontStyles Style = 0;
};

class TFountainParserBase {
public:
    virtual ~TFountainParserBase() = default;

    // Begins a row: Text without its line break (it must stay unchanged while the row is
    // parsed), Data the state carried into the row.
    virtual void StartRow(std::string_view Text, const TRowAttributeData& Data) = 0;
    // Cuts the next token of the row; 0 when the row is done.
    virtual TFountainTokenKind NextToken() = 0;
    // The current token: its offset from the row start, its length in bytes and its kind.
    virtual int SourcePos() const = 0;
    virtual int TokenLength() const = 0;
    virtual TFountainTokenKind TokenKind() const = 0;
    // The colours of the current token; false when it has none of its own.
    virtual bool GetTokenColor(TTokenColor& Color) { return false; }
    // Whether the current token is a word of the fountain's reserved words.
    virtual bool IsReserveWord() { return false; }
    // The bracket item the current token of kind 6 (bracket) belongs to, and the bracket
    // open after it (-1 none).
    virtual int TokenBracketIndex() const { return -2; }
    virtual int BracketIndex() const { return -1; }

    // For row Index of Rows, given in Data the state carried into that row with
    // Data.RowAttribute set to how row Index ends, leaves in Data the state carried into row
    // Index + 1. The parser may read row Index + 1 when row Index is wrapped.
    virtual void ComputeNextRowState(int Index, const TRowAttributeStringList& Rows,
                                     TRowAttributeData& Data) = 0;
    // Whether every logical line begins in the top-of-document state (its PrevRowAttribute
    // aside), whatever the lines before it hold: the state of a row far down is then found
    // from the start of its line, without a walk from the top.
    virtual bool LinesStartAfresh() const { return false; }
};

// The parser of word lookups, which knows only the colouring framework's default rules and
// gives no colours. The colouring layer registers it; without one, lookups use the
// editor's fountain.
using TTokenParserFactory = std::function<std::unique_ptr<TFountainParserBase>()>;
void SetTokenParserFactory(TTokenParserFactory Factory);
// A new parser of the registered kind; nullptr without one.
std::unique_ptr<TFountainParserBase> CreateTokenParser();

}  // namespace tev::engine
