/*
 * Owns the fountains read from keyword files and finds them again by extension, component name or
 * tag. Load reads each file through the kind object and appends what succeeded; appending derives
 * the name and tag from the position, and the lookups rely on both. A definition may stay unread
 * at loading, in which case the lookups that choose a fountain for use read it first. The kind and
 * built-in objects are not owned and may be null: without a kind nothing is loaded or added.
 */
#include "prefs/model/UserFountains.h"

#include <algorithm>

#include "colouring/languages/COBOLFountain.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"

namespace tev::prefs {
namespace {

// The keyword files of a folder, by name: the order does not depend on the file system.
std::vector<std::u16string> KeywordFiles(std::u16string_view folder) {
    const std::u16string base = foundation::WideIncludeTrailingBackslash(folder);
    std::vector<std::u16string> files;
    foundation::TSearchRecW rec;
    // A directory whose name ends in ".kwd" matches the pattern too, hence the attribute test.
    for (int found = foundation::WideFindFirst(base + u"*.kwd", platform::faAnyFile, rec);
         found == 0; found = foundation::WideFindNext(rec))
        if (!(rec.Attr & platform::faDirectory)) files.push_back(base + rec.Name);
    foundation::WideFindClose(rec);
    // The paths share one prefix, so this sorts by file name. The order matters beyond display: it
    // decides which of two fountains claiming the same extension is found first, and which of two
    // equal short names gets a number.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void TUserFountainList::Load(std::u16string_view keywordFolder, platform::TColor textColor,
                             platform::TColor cobolColor) {
    // Destroys the fountains, so pointers handed out earlier become invalid, even when the test
    // below then ends the load.
    Clear();
    skipped_.clear();
    if (!kind_ || keywordFolder.empty()) return;
    for (const std::u16string& file : KeywordFiles(keywordFolder)) {
        std::unique_ptr<colouring::TFountain> fountain = kind_->NewFountain(textColor, cobolColor);
        bool read = false;
        try {
            read = kind_->LoadKeywordFile(*fountain, file);
            // A deferred definition gets no SQL colours here; EnsureDefinition applies them after
            // reading it.
            if (read && kind_->DefinitionLoaded(*fountain)) kind_->ApplySQLColors(*fountain);
        } catch (const std::exception&) {
            // `read` may already be true when ApplySQLColors throws, so it is reset and the file
            // is listed as skipped.
            read = false;
        }
        if (!read) {
            skipped_.push_back(file);
            continue;
        }
        const std::string first = kind_->ShortName(*fountain);
        if (first.empty()) continue;
        std::string name = first;
        // Each number is added to the original name, not to the last attempt: a third "ABC" tries
        // "ABC(2)", finds it taken and becomes "ABC(3)".
        for (int n = 2; ShortNameTaken(name); ++n) name = first + "(" + std::to_string(n) + ")";
        if (name != first) {
            kind_->SetShortName(*fountain, name);
            kind_->SetLongName(*fountain, name + foundation::WideToSJIS(u"用強調ファイル"));
        }
        Append(std::move(fountain));
    }
}

colouring::TFountain* TUserFountainList::Add(platform::TColor textColor,
                                             platform::TColor cobolColor) {
    if (!kind_) return nullptr;
    Append(kind_->NewFountain(textColor, cobolColor));
    // The pointer outlives later additions, because a growing vector moves the unique_ptrs and not
    // the fountains. It ends with Clear or Load.
    return items_.back().get();
}

void TUserFountainList::ApplySQLColorsToUserFountains() {
    if (!kind_) return;
    for (const auto& fountain : items_) {
        const std::string name = fountain->Name();
        try {
            if (!kind_->DefinitionLoaded(*fountain)) kind_->LoadDeferred(*fountain);
            kind_->ApplySQLColors(*fountain);
        } catch (const std::exception&) {
            // Skipped: the next one is processed.
        }
        // Restored after success and failure alike, because FountainIndex recognises a user
        // fountain by its name.
        fountain->SetName(name);
    }
}

void TUserFountainList::Append(std::unique_ptr<colouring::TFountain> fountain) {
    // Name and tag both use the count before push_back, so the first fountain is "USER0Fountain"
    // with tag 20 and the third "USER2Fountain" with tag 22.
    fountain->SetName("USER" + std::to_string(Count()) + "Fountain");
    fountain->SetTag(kBuiltInFountainCount + Count());
    items_.push_back(std::move(fountain));
}

bool TUserFountainList::ShortNameTaken(const std::string& name) const {
    // Uses `kind_` untested: Load, its caller, has checked it. The comparison is exact, so names
    // differing only in case count as different.
    return std::any_of(items_.begin(), items_.end(),
                       [&](const auto& f) { return kind_->ShortName(*f) == name; });
}

void TUserFountainList::EnsureDefinition(colouring::TFountain& fountain) {
    if (!kind_ || kind_->DefinitionLoaded(fountain)) return;
    try {
        kind_->LoadDeferred(fountain);
        kind_->ApplySQLColors(fountain);
    } catch (const std::exception&) {
        // A keyword file gone bad since start-up: the fountain colours nothing of its own.
    }
}

colouring::TFountain* TUserFountainList::FountainForFile(std::u16string_view fileName) {
    const std::string ext = foundation::WideToSJIS(foundation::WideExtractFileExt(fileName));
    // A file without an extension skips the user fountains and goes straight to the built-in
    // choice.
    if (!ext.empty()) {
        for (const auto& fountain : items_) {
            if (!fountain->HasFileExt(ext)) continue;
            EnsureDefinition(*fountain);
            return fountain.get();
        }
    }
    return builtIns_ ? builtIns_->FountainByExt(fileName) : nullptr;
}

int TUserFountainList::FountainIndex(const colouring::TFountain* fountain, int defParser) const {
    if (!fountain) return defParser;
    if (builtIns_) {
        // Built-in names are tried first; -1 means the name is not one of theirs and the user
        // fountains are searched.
        const int type = builtIns_->TypeOfFountainName(fountain->Name());
        if (type >= 0) return type;
    }
    // Matched by name and not by address, so a separate fountain object bearing the same name gets
    // the same number.
    for (const auto& f : items_)
        if (f->Name() == fountain->Name()) return f->Tag();
    return defParser;
}

colouring::TFountain* TUserFountainList::FountainByTag(int tag, int& defParser) {
    // A tag of -3 resets the caller's `defParser` and goes on as 0, which reaches the built-in
    // fountain of type 0 below.
    if (tag < 0) {
        defParser = 0;
        tag = 0;
    }
    // The first user fountain bears the count itself.
    if (tag >= kBuiltInFountainCount) {
        for (const auto& f : items_) {
            if (f->Tag() != tag) continue;
            EnsureDefinition(*f);
            return f.get();
        }
        return nullptr;
    }
    return builtIns_ ? builtIns_->FountainByType(tag) : nullptr;
}

bool TUserFountainList::IsUserFountain(const colouring::TFountain* fountain) const {
    // Compares addresses, unlike FountainIndex: only an object the list owns counts, and a null
    // pointer gives false.
    return fountain && std::any_of(items_.begin(), items_.end(),
                                   [&](const auto& f) { return f.get() == fountain; });
}

bool TUserFountainList::IsCobolFountain(const colouring::TFountain* fountain) const {
    if (dynamic_cast<const colouring::TCOBOLFountain*>(fountain)) return true;
    // IsUserFountain must come before ShowsCobolLine, since the kind may only be given fountains
    // it made. A null pointer fails both the cast above and this test.
    return kind_ && IsUserFountain(fountain) && kind_->ShowsCobolLine(*fountain);
}

platform::TColor TUserFountainList::CobolLineColor(const colouring::TFountain* fountain,
                                                   platform::TColor cobolColor) const {
    // A built-in COBOL fountain is not in the list, so it takes the caller's `cobolColor`.
    if (kind_ && IsUserFountain(fountain) && kind_->ShowsCobolLine(*fountain))
        return kind_->CobolLineColor(*fountain);
    return cobolColor;
}

}  // namespace tev::prefs
