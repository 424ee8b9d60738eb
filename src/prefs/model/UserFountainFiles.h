#pragma once
// The user fountains as keyword files: the user-definable fountain class behind the list,
// the names a fountain may take, and writing back the fountains the dialog touched. A file
// is written under the saving rule; a new fountain never overwrites another's file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SafeFile.h"
#include "platform/core/StringList.h"
#include "prefs/model/UserFountains.h"

namespace tev::colouring {
class TFountainLoader;
class TSQLEFountain;
class TSQLFountain3;
}  // namespace tev::colouring

namespace tev::prefs {

// The suffix of a user fountain's long name.
inline constexpr std::u16string_view kUserFountainSuffix = u"用強調ファイル";

// The user-definable fountain class of the program: keyword-file fountains that take their
// common colours from the SQL fountain the loader holds at the time.
class TSQLEUserFountainKind : public IUserFountainKind {
public:
    // `sql` gives the built-in SQL fountain; nullptr leaves the colours as they are.
    explicit TSQLEUserFountainKind(std::function<colouring::TSQLFountain3*()> sql);

    std::unique_ptr<colouring::TFountain> NewFountain(platform::TColor textColor,
                                                      platform::TColor cobolColor) override;
    bool LoadKeywordFile(colouring::TFountain& fountain, std::u16string_view path) override;
    bool DefinitionLoaded(const colouring::TFountain& fountain) const override;
    // Throws when the definition cannot be read.
    void LoadDeferred(colouring::TFountain& fountain) override;
    void ApplySQLColors(colouring::TFountain& fountain) override;
    std::string ShortName(const colouring::TFountain& fountain) const override;
    void SetShortName(colouring::TFountain& fountain, const std::string& name) override;
    void SetLongName(colouring::TFountain& fountain, const std::string& name) override;
    bool ShowsCobolLine(const colouring::TFountain& fountain) const override;
    platform::TColor CobolLineColor(const colouring::TFountain& fountain) const override;

private:
    std::function<colouring::TSQLFountain3*()> sql_;
};

// The program's built-in fountains behind the user fountain list: those of the loader it
// holds at the time (none before the settings have made it).
class TLoaderBuiltInFountains : public IBuiltInFountains {
public:
    explicit TLoaderBuiltInFountains(std::function<colouring::TFountainLoader*()> loader);

    // By the file's extension, its letters compared without regard to case.
    colouring::TFountain* FountainByExt(std::u16string_view fileName) override;
    colouring::TFountain* FountainByType(int type) override;
    int TypeOfFountainName(std::string_view componentName) const override;

private:
    std::function<colouring::TFountainLoader*()> loader_;
};

// The long name without its trailing "用強調ファイル" (only at the end: "利用" stays).
std::u16string UserFountainDisplayName(const colouring::TSQLEFountain& fountain);

// No user fountain has the short name already, letters compared without regard to case;
// with `except` >= 0 that fountain is left out (a rename).
bool CheckUserFountainNames(TUserFountainList& list, std::string_view name, int except = -1);
bool CheckUserFountainRename(TUserFountainList& list, std::string_view name, int index);

// Built-in display names followed by the user fountains' long names, in list order.
void ListFountainNames(TUserFountainList& list, platform::TWideStringList& names);

// Writes every touched, named fountain of the list to its file (a new one to the keyword
// folder as short name + ".kwd", or + "2.kwd", "3.kwd" ... while that file exists). The first
// failure stops the writing and is returned; files already written stay.
platform::TFileResult SaveUserFountainFiles(TUserFountainList& list,
                                            const std::vector<bool>& touched,
                                            std::u16string_view keywordFolder);

}  // namespace tev::prefs
