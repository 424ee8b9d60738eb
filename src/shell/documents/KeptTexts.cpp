#include "shell/documents/KeptTexts.h"

#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

#include "foundation/StringUtils.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/TerminationSignals.h"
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

// A name on one line of the question whatever it holds: a control character, a line or
// paragraph separator is shown by its name or code between angle brackets ("<LF>", "<CR>",
// "<TAB>", "<U+2028>"), which every font can draw; every other character as it is.
std::u16string OnOneLine(std::u16string_view name) {
    std::u16string shown;
    shown.reserve(name.size());
    for (const char16_t c : name) {
        if (c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != 0x2028 && c != 0x2029) {
            shown += c;
            continue;
        }
        char code[16];
        if (c == u'\n' || c == u'\r' || c == u'\t')
            std::snprintf(code, sizeof code, "<%s>", c == u'\n' ? "LF" : c == u'\r' ? "CR" : "TAB");
        else
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
        shown.append(code, code + std::strlen(code));
    }
    return shown;
}

std::u16string Count(std::size_t n) {
    return foundation::DecimalW(static_cast<std::int64_t>(n));
}

std::size_t FileCount(const std::vector<TKeptTexts>& kept) {
    std::size_t total = 0;
    for (const TKeptTexts& folder : kept) total += folder.files.size();
    return total;
}

// A few windows at a time: each takes a moment to make, and between the steps the windows
// already open paint and take keys, closes, hand-overs and an end from outside.
constexpr std::size_t kKeptTextsPerStep = 2;

bool OpeningStops() {
    const TFormHidden* hidden = TFormHidden::Instance();
    return !hidden || hidden->Destroying() || hidden->Quitting() || App().EndRequested ||
           App().AppClosing || platform::TerminationSignalArrived();
}

// Opens `files` from `from` on, the next step once the event loop has run; the first file may
// go into the window that asked, when it is still empty.
void OpenKeptTextsFrom(std::shared_ptr<const std::vector<std::u16string>> files, std::size_t from) {
    if (OpeningStops()) return;
    const std::size_t to = std::min(from + kKeptTextsPerStep, files->size());
    TFormHidden::Instance()->OpenFileList({files->begin() + from, files->begin() + to}, from == 0);
    if (to == files->size() || OpeningStops()) return;
    // Tied to the hidden form, so that a step never outlives the program's windows.
    QTimer::singleShot(0, TFormHidden::Instance(), [files, to] { OpenKeptTextsFrom(files, to); });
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
    std::size_t shown = 0;
    const std::size_t total = FileCount(kept);
    for (const TKeptTexts& folder : kept) {
        if (shown == kNamesShown) break;
        text += u"\r\n" + OnOneLine(folder.folder) + u"\r\n";
        for (const std::u16string& file : folder.files)
            if (shown < kNamesShown) {
                text += u"    " + OnOneLine(FileNameOf(file)) + u"\r\n";
                ++shown;
            }
    }
    if (total > shown) text += u"    ほか" + Count(total - shown) + u"個のファイル\r\n";
    if (total > kKeptTextsOpened)
        return text + u"\r\nファイルは全部で" + Count(total) + u"個あります。このうち新しい" +
               Count(kKeptTextsOpened) +
               u"個を開きますか?\r\n"
               u"ほかのファイルは、フォルダに残ります。"
               u"[いいえ]を押したときは、すべてのファイルがフォルダに残ります。";
    text +=
        u"\r\nこれらのファイルを開きますか?\r\n"
        u"[いいえ]を押しても、ファイルはフォルダに残ります。";
    return text;
}

std::vector<std::u16string> KeptTextsToOpen(const std::vector<TKeptTexts>& kept) {
    std::vector<std::u16string> files;
    files.reserve(FileCount(kept));
    for (const TKeptTexts& folder : kept)
        files.insert(files.end(), folder.files.begin(), folder.files.end());
    if (files.size() <= kKeptTextsOpened) return files;
    // By time, then by the order kept; a file whose time cannot be read counts as oldest.
    std::vector<std::tuple<std::int64_t, long, std::size_t>> ages;
    ages.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        platform::TFileStatus status;
        const bool known = platform::GetFileStatus(platform::WideToNative(files[i]), status);
        ages.emplace_back(known ? status.modified.tv_sec : std::numeric_limits<std::int64_t>::min(),
                          known ? status.modified.tv_nsec : 0, i);
    }
    std::nth_element(ages.begin(), ages.begin() + kKeptTextsOpened, ages.end(), std::greater<>());
    std::vector<std::size_t> newest;
    for (std::size_t i = 0; i < kKeptTextsOpened; ++i) newest.push_back(std::get<2>(ages[i]));
    std::sort(newest.begin(), newest.end());
    std::vector<std::u16string> opened;
    for (const std::size_t i : newest) opened.push_back(std::move(files[i]));
    return opened;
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
    OpenKeptTextsFrom(
        std::make_shared<const std::vector<std::u16string>>(KeptTextsToOpen(found.kept)), 0);
}

}  // namespace tev::shell
