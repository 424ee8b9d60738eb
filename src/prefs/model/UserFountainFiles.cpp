/*
 * Connects the keyword-file fountain class and the built-in loader to the interfaces the user
 * fountain list works with, and adds name checks, name listing and saving. The two adapters hold
 * callbacks instead of objects and ask them again when a call needs the SQL fountain or the
 * loader, so one that is replaced or not yet made is coped with. Fountains handed to the kind are
 * cast back to the concrete class. Saving walks the list beside a vector of flags that uses the
 * same positions.
 */
#include "prefs/model/UserFountainFiles.h"

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLEFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::prefs {
namespace {

using colouring::TFountain;
using colouring::TSQLEFountain;
using F = colouring::TSQLEFountain;

// A reference cast throws std::bad_cast for a fountain of another class, so the kind's methods
// accept only fountains of the class that NewFountain makes.
TSQLEFountain& User(TFountain& f) {
    return dynamic_cast<TSQLEFountain&>(f);
}
const TSQLEFountain& User(const TFountain& f) {
    return dynamic_cast<const TSQLEFountain&>(f);
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // Letters only: a trail byte of a double-byte character is no letter to fold.
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        // These are the Shift-JIS lead byte ranges; the extra step skips the byte that follows. In
        // 0x83 0x61 the 0x61 stays as it is, while a 0x61 standing alone becomes 0x41.
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            ++i;
            continue;
        }
        if (b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 'a' + 'A');
    }
    return out;
}

// A directory counts too, because one bearing the wanted name would also stop a file from being
// created there.
bool Exists(const std::u16string& path) {
    return foundation::WideFileExists(path) || foundation::WideDirectoryExists(path);
}

}  // namespace

TSQLEUserFountainKind::TSQLEUserFountainKind(std::function<colouring::TSQLFountain3*()> sql)
    : sql_(std::move(sql)) {}

std::unique_ptr<TFountain> TSQLEUserFountainKind::NewFountain(platform::TColor textColor,
                                                              platform::TColor cobolColor) {
    auto f = engine::CreateComponent<TSQLEFountain>();
    // Calling an empty std::function throws, so the callback itself is tested before its result.
    // Either one missing skips the SQL colours, and the fountain is still made.
    if (colouring::TSQLFountain3* sql = sql_ ? sql_() : nullptr) {
        f->Reserve()->Assign(*sql->Reserve());
        f->Colour(F::kReserve2).Assign(sql->Colour(colouring::TSQLFountain3::kConstant));
        f->Colour(F::kReserve3).Assign(sql->Colour(colouring::TSQLFountain3::kVerb));
        f->Colour(F::kMail).Assign(sql->Colour(colouring::TSQLFountain3::kMail));
        f->Colour(F::kUrl).Assign(sql->Colour(colouring::TSQLFountain3::kUrl));
        f->Colour(F::kComment).Assign(sql->Comment());
        f->Colour(F::kSymbol).Assign(sql->Colour(colouring::TSQLFountain3::kSymbol));
    }
    // These parts take nothing from the SQL fountain above, so they get the text colour whether or
    // not there is one.
    for (int part :
         {F::kWork1, F::kWork2, F::kDBCS, F::kInt, F::kSingleQuotation, F::kReserve4, F::kReserve5})
        f->Colour(part).SetColor(textColor);
    f->SetShowCobolLine(false);
    f->SetCobolLineColor(cobolColor);
    return f;
}

bool TSQLEUserFountainKind::LoadKeywordFile(TFountain& fountain, std::u16string_view path) {
    return static_cast<bool>(User(fountain).LoadKeywordFile(path));
}

// A fountain without a keyword file name, such as one just added in the dialog, counts as loaded:
// there is no file to read a definition from, and the list must not try.
bool TSQLEUserFountainKind::DefinitionLoaded(const TFountain& fountain) const {
    return User(fountain).IniLoaded() || User(fountain).KeywordFileName().empty();
}

void TSQLEUserFountainKind::LoadDeferred(TFountain& fountain) {
    // The method returns nothing, so a failed result can only leave as an exception; the list
    // makes this call inside a try block.
    if (platform::TFileResult r = User(fountain).LoadDeferred(); !r) throw platform::EFileError(r);
}

void TSQLEUserFountainKind::ApplySQLColors(TFountain& fountain) {
    if (colouring::TSQLFountain3* sql = sql_ ? sql_() : nullptr)
        User(fountain).ApplySQLColors(*sql);
}

std::string TSQLEUserFountainKind::ShortName(const TFountain& fountain) const {
    return User(fountain).ShortName();
}

void TSQLEUserFountainKind::SetShortName(TFountain& fountain, const std::string& name) {
    User(fountain).SetShortName(name);
}

void TSQLEUserFountainKind::SetLongName(TFountain& fountain, const std::string& name) {
    User(fountain).SetLongName(name);
}

bool TSQLEUserFountainKind::ShowsCobolLine(const TFountain& fountain) const {
    return User(fountain).ShowCobolLine();
}

platform::TColor TSQLEUserFountainKind::CobolLineColor(const TFountain& fountain) const {
    return User(fountain).CobolLineColor();
}

TLoaderBuiltInFountains::TLoaderBuiltInFountains(
    std::function<colouring::TFountainLoader*()> loader)
    : loader_(std::move(loader)) {}

TFountain* TLoaderBuiltInFountains::FountainByExt(std::u16string_view fileName) {
    colouring::TFountainLoader* loader = loader_ ? loader_() : nullptr;
    if (!loader) return nullptr;
    std::u16string ext = foundation::WideExtractFileExt(fileName);
    // Case is folded before the conversion to Shift-JIS, while each element is a whole UTF-16
    // unit, so no trail byte can be taken for a letter.
    for (char16_t& c : ext) c = foundation::WideLowerChar(c);
    return &loader->FountainByExt(foundation::WideToSJIS(ext));
}

TFountain* TLoaderBuiltInFountains::FountainByType(int type) {
    colouring::TFountainLoader* loader = loader_ ? loader_() : nullptr;
    return loader ? &loader->FountainByType(type) : nullptr;
}

int TLoaderBuiltInFountains::TypeOfFountainName(std::string_view componentName) const {
    // The lookup is a static function and needs no loader, so names are recognised even before the
    // loader exists.
    return colouring::TFountainLoader::TypeOfFountainName(componentName);
}

std::u16string UserFountainDisplayName(const TSQLEFountain& fountain) {
    std::u16string name = fountain.LongNameW();
    // The length is compared first because the subtraction is unsigned and would wrap for a
    // shorter name. "SQL用強調ファイル" has 10 units and the suffix 7, so 3 remain and the result is
    // "SQL"; a name that is the suffix alone becomes empty.
    if (name.size() >= kUserFountainSuffix.size() &&
        name.compare(name.size() - kUserFountainSuffix.size(), kUserFountainSuffix.size(),
                     kUserFountainSuffix) == 0)
        name.resize(name.size() - kUserFountainSuffix.size());
    return name;
}

bool CheckUserFountainNames(TUserFountainList& list, std::string_view name, int except) {
    const std::string wanted = Upper(name);
    for (int i = 0; i < list.Count(); ++i) {
        // The default of -1 equals no index, so then every fountain is compared.
        if (i == except) continue;
        const auto* f = dynamic_cast<const TSQLEFountain*>(&list.Items(i));
        // Fountains without a short name are passed over, so an empty `name` is never reported as
        // taken; a caller that needs a name must test for that itself.
        if (f && !f->ShortName().empty() && Upper(f->ShortName()) == wanted) return false;
    }
    return true;
}

bool CheckUserFountainRename(TUserFountainList& list, std::string_view name, int index) {
    // Leaving out the fountain's own entry lets it keep its name or change only the case of its
    // letters.
    return CheckUserFountainNames(list, name, index);
}

void ListFountainNames(TUserFountainList& list, platform::TWideStringList& names) {
    names.BeginUpdate();
    names.Clear();
    for (const colouring::TFountainTypeInfo& t : colouring::FountainTypes())
        names.Add(std::u16string(t.DisplayName));
    // A user fountain's row is the number of built-in types plus its list position, as long as the
    // items are all TSQLEFountain; an item of another class adds no row and moves the later ones
    // up.
    for (int i = 0; i < list.Count(); ++i)
        if (const auto* f = dynamic_cast<const TSQLEFountain*>(&list.Items(i)))
            names.Add(f->LongNameW());
    names.EndUpdate();
}

platform::TFileResult SaveUserFountainFiles(TUserFountainList& list,
                                            const std::vector<bool>& touched,
                                            std::u16string_view keywordFolder) {
    // Kept in Shift-JIS to compare with LongName(). A long name equal to the bare suffix has
    // nothing in front of it, so that fountain counts as unnamed.
    const std::string suffixOnly = foundation::WideToSJIS(kUserFountainSuffix);
    const std::u16string folder = foundation::WideIncludeTrailingBackslash(keywordFolder);
    for (int i = 0; i < list.Count(); ++i) {
        // `touched` may be shorter than the list; positions past its end count as untouched.
        if (static_cast<size_t>(i) >= touched.size() || !touched[static_cast<size_t>(i)]) continue;
        auto* f = dynamic_cast<TSQLEFountain*>(&list.Items(i));
        if (!f || f->LongName() == suffixOnly || f->ShortName().empty()) continue;
        // The name given by Append is replaced, for example by "Save3Fountain" at position 3, and
        // is not put back here. The tag is left alone.
        f->SetName("Save" + std::to_string(i) + "Fountain");
        std::u16string file = f->KeywordFileName();
        // A fountain that already has a file goes back to that file; only one without a file has a
        // path chosen for it.
        if (file.empty()) {
            const std::u16string base = folder + foundation::SJISToWide(f->ShortName());
            file = base + u".kwd";
            // With "ABC.kwd" and "ABC2.kwd" present, k = 2 is tried and rejected and k = 3 gives
            // "ABC3.kwd". Each file is written before the next name is sought, so files made
            // earlier in the same run are seen as well.
            for (int k = 2; Exists(file); ++k)
                file = base + foundation::SJISToWide(std::to_string(k)) + u".kwd";
        }
        if (platform::TFileResult r = f->WriteKeywordFile(file); !r) return r;
    }
    return platform::TFileResult::Success();
}

}  // namespace tev::prefs
