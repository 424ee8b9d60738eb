#pragma once
// The fountains users define in keyword files, and the choice of a fountain for a document:
// a user fountain that claims the file's extension comes before the built-in ones. The list
// reaches the user-definable fountain class and the built-in fountains through two small
// interfaces, which the program fills from the colouring layer at start-up.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/Fountain.h"
#include "platform/core/Graphics.h"

namespace tev::prefs {

// The number of built-in fountains; the user fountains' tags follow theirs.
inline constexpr int kBuiltInFountainCount = 20;

// The built-in fountains, as the fountain loader offers them.
class IBuiltInFountains {
public:
    virtual ~IBuiltInFountains() = default;
    // The fountain whose extensions hold the file's, else the default one (FDefParser).
    virtual colouring::TFountain* FountainByExt(std::u16string_view fileName) = 0;
    // The fountain of a type number; any other number gives the SQL fountain.
    virtual colouring::TFountain* FountainByType(int type) = 0;
    // The type number of a built-in fountain's component name; -1 for any other name.
    virtual int TypeOfFountainName(std::string_view componentName) const = 0;
};

// The user-definable fountain class, as the list needs it. Each operation is given a
// fountain that NewFountain made.
class IUserFountainKind {
public:
    virtual ~IUserFountainKind() = default;
    // A new user fountain: the built-in SQL fountain's colours for its words, comments and
    // symbols, `textColor` (the user's editor text colour) for the rest, no COBOL frame and
    // `cobolColor` as its colour.
    virtual std::unique_ptr<colouring::TFountain> NewFountain(platform::TColor textColor,
                                                              platform::TColor cobolColor) = 0;
    // Reads the keyword file: names and extensions, and the colouring definition unless the
    // file defers it. False (or an exception) when the file cannot be read.
    virtual bool LoadKeywordFile(colouring::TFountain& fountain, std::u16string_view path) = 0;
    // Whether the colouring definition has been read, and reading it when it was deferred.
    virtual bool DefinitionLoaded(const colouring::TFountain& fountain) const = 0;
    virtual void LoadDeferred(colouring::TFountain& fountain) = 0;
    // Gives a fountain whose definition was read the SQL fountain's colours.
    virtual void ApplySQLColors(colouring::TFountain& fountain) = 0;
    // The names (Shift-JIS).
    virtual std::string ShortName(const colouring::TFountain& fountain) const = 0;
    virtual void SetShortName(colouring::TFountain& fountain, const std::string& name) = 0;
    virtual void SetLongName(colouring::TFountain& fountain, const std::string& name) = 0;
    // The COBOL column frame.
    virtual bool ShowsCobolLine(const colouring::TFountain& fountain) const = 0;
    virtual platform::TColor CobolLineColor(const colouring::TFountain& fountain) const = 0;
};

// The user fountains, in loading order.
class TUserFountainList {
public:
    void SetKind(IUserFountainKind* kind) { kind_ = kind; }
    IUserFountainKind* Kind() const { return kind_; }
    void SetBuiltIns(IBuiltInFountains* builtIns) { builtIns_ = builtIns; }

    int Count() const { return static_cast<int>(items_.size()); }
    colouring::TFountain& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
    void Clear() { items_.clear(); }

    // Replaces the list by the fountains of the folder's ".kwd" files, in name order. A file
    // that cannot be read, or names no short name, is left out (the first kind are listed in
    // SkippedFiles). A short name that is taken already becomes name + "(2)", "(3)" ... with
    // the long name that name + "用強調ファイル". Each fountain is named "USER" + its
    // position + "Fountain" and tagged kBuiltInFountainCount + its position.
    void Load(std::u16string_view keywordFolder, platform::TColor textColor,
              platform::TColor cobolColor);
    // The keyword files the last Load could not read.
    const std::vector<std::u16string>& SkippedFiles() const { return skipped_; }
    // A new fountain appended, named and tagged as Load does (the user-fountain dialog).
    colouring::TFountain* Add(platform::TColor textColor, platform::TColor cobolColor);
    // Every fountain takes the SQL fountain's colours, its deferred definition read first (one
    // that cannot be read is left as it is); names stay.
    void ApplySQLColorsToUserFountains();

    // The fountain of a document: the first user fountain that claims its extension (its
    // definition read on this first use), else the built-in choice.
    colouring::TFountain* FountainForFile(std::u16string_view fileName);
    // The number of a fountain: a built-in one's type, a user fountain's tag, else (also for
    // none) `defParser`.
    int FountainIndex(const colouring::TFountain* fountain, int defParser) const;
    // The fountain of a number: a negative number is 0 (and sets `defParser` to 0); a number
    // from kBuiltInFountainCount on is the user fountain of that tag (none: nullptr).
    colouring::TFountain* FountainByTag(int tag, int& defParser);
    bool IsUserFountain(const colouring::TFountain* fountain) const;
    // A COBOL fountain, or a user fountain that shows the COBOL frame.
    bool IsCobolFountain(const colouring::TFountain* fountain) const;
    // The user fountain's own frame colour when it shows the frame, else `cobolColor`.
    platform::TColor CobolLineColor(const colouring::TFountain* fountain,
                                    platform::TColor cobolColor) const;

private:
    // Reads a deferred definition; a definition that cannot be read leaves the fountain as it
    // is (without colours of its own).
    void EnsureDefinition(colouring::TFountain& fountain);
    bool ShortNameTaken(const std::string& name) const;
    void Append(std::unique_ptr<colouring::TFountain> fountain);

    IUserFountainKind* kind_ = nullptr;
    IBuiltInFountains* builtIns_ = nullptr;
    std::vector<std::unique_ptr<colouring::TFountain>> items_;
    std::vector<std::u16string> skipped_;
};

}  // namespace tev::prefs
