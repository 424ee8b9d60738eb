#include "shell/documents/KeptTexts.h"

#include <cstdint>
#include <utility>

#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"
#include "platform/core/UserOnlyFiles.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"

namespace tev::shell {

namespace {

// What LookForKeptTexts found, with the folders it looked in.
struct TFound {
    std::vector<std::string> folders;
    std::vector<TKeptTexts> kept;
};

TFound& Found() {
    static TFound found;
    return found;
}

std::u16string FileNameOf(const std::u16string& path) {
    return path.substr(path.find_last_of(u'/') + 1);
}

}  // namespace

std::vector<TKeptTexts> FindUntoldKeptTexts(const std::vector<std::string>& folders) {
    std::vector<TKeptTexts> found;
    for (const std::string& folder : folders) {
        std::vector<std::string> files = platform::UntoldFiles(folder);
        if (files.empty()) continue;
        TKeptTexts kept{platform::NativeToWide(folder), {}};
        for (const std::string& file : files) kept.files.push_back(platform::NativeToWide(file));
        found.push_back(std::move(kept));
    }
    return found;
}

std::u16string KeptTextsQuestion(const std::vector<TKeptTexts>& kept) {
    constexpr std::size_t kNamesShown = 10;
    std::u16string text =
        u"前回、ログアウトなどでエディタが終了したとき、保存されていない文章がありました。\r\n"
        u"その文章は、次のフォルダにファイルとして残してあります。\r\n";
    std::size_t shown = 0, total = 0;
    for (const TKeptTexts& folder : kept) {
        total += folder.files.size();
        if (shown == kNamesShown) continue;
        text += u"\r\n" + folder.folder + u"\r\n";
        for (const std::u16string& file : folder.files)
            if (shown < kNamesShown) {
                text += u"    " + FileNameOf(file) + u"\r\n";
                ++shown;
            }
    }
    if (total > shown)
        text += u"    ほか" + foundation::DecimalW(static_cast<std::int64_t>(total - shown)) +
                u"個のファイル\r\n";
    text +=
        u"\r\nこれらのファイルを開きますか?\r\n"
        u"[いいえ]を押しても、ファイルはフォルダに残ります。";
    return text;
}

void LookForKeptTexts(const std::vector<std::string>& folders) {
    Found() = {folders, FindUntoldKeptTexts(folders)};
}

void TellKeptTexts(foundation::TMessageOwner owner) {
    const TFound found = std::exchange(Found(), {});
    if (found.kept.empty()) return;
    const foundation::TModalResult answer = foundation::ShowOwnedMessage(
        owner, KeptTextsQuestion(found.kept), foundation::mtConfirmation,
        foundation::mbYes | foundation::mbNo, u"保存されていなかった文章");
    // The box went with the program, unanswered: the next start asks again.
    if (App().EndRequested || App().AppClosing) return;
    for (const std::string& folder : found.folders) platform::ForgetUntoldFiles(folder);
    if (answer != foundation::mrYes) return;
    std::vector<std::u16string> files;
    for (const TKeptTexts& folder : found.kept)
        files.insert(files.end(), folder.files.begin(), folder.files.end());
    if (TFormHidden* hidden = TFormHidden::Instance()) hidden->OpenFileList(files, true);
}

}  // namespace tev::shell
