// One editor through long use, as a user uses it, and every popup it shows looked at on the
// screen: the menus, the editor's popup, every dialog of the menus in turn, the same-file
// question, with hand-overs from later starts, split views and Ctrl+Tab rounds between them.
// A popup counts as painted when less than half of its pixels are black, the colour an X
// server without a compositor shows where a window has drawn nothing, more than one colour
// shows there, and it is not what the screen showed there as its key went; one not painted
// once the screen is still and five seconds after is a failure, its picture kept beside the
// screen's, and the run goes on. The last picture of each popup is kept too, for a look at it
// after long use.
// Once a popup has closed and the screen settled, its place must show it no more: a window
// under it that stopped painting leaves it there, a failure as well; so is an editor window
// brought forward (Ctrl+Tab, another closed over it) whose place shows what was there before.
// TEV_BENCH_VERBOSE=1 prints each popup and check as it goes.
//
// TevEditor2 as it ships runs as a program of its own on an X server of the driver's (Xvfb,
// 1280x1024, managed by openbox; TEV_BENCH_DISPLAY=N takes display N), with a home of its own;
// the keys go through the X server (XTest) and the popups are read from the screen with
// XGetImage of the root window. The driver goes round until the time is up and, for each half
// hour of it, 50 hand-overs have been made and every dialog has been opened at least once.
//
// Usage: bench_longuse [minutes (30)] [folder for the pictures (screenshots/long-use of the
// build)]. Exits 0 when nothing was left unpainted, 1 when something was, 2 when it could not
// run.

#include <QImage>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/PaintedOnScreen.h"
#include "common/ProgramSandbox.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"
// X11's headers define names (Bool, None, Status) that collide with Qt's; they come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace tev;
using bench::NowNs;
using namespace std::chrono_literals;

// Set by SIGINT or SIGTERM: the run ends after the step it is in, the editor and the X
// server with it.
volatile std::sig_atomic_t stopAsked = 0;

constexpr int kHandOvers = 50;
constexpr int kMostWindows = 6;
constexpr std::int64_t kPaintNs = 5'000'000'000;

// A popup of the program: a window the window manager frames (a dialog, a question) or one it
// leaves alone (a menu), where it lies on the screen.
struct TPopup {
    Window id = 0;
    bool framed = false;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    QImage picture;  // as painted
};

// A dialog of the menus and the keys that open it from an editor window (those that act on
// a selection with the whole text selected first).
struct TDialogKeys {
    const char* name;
    std::vector<const char*> keys;
};

const std::vector<TDialogKeys>& MenuDialogs() {
    static const std::vector<TDialogKeys> dialogs = {
        {"開く", {"ctrl+o"}},
        {"カーソル位置への読み込み", {"alt+f", "i"}},
        {"MSWord書類のインポート", {"alt+f", "m", "w"}},
        {"MSExcel書類のインポート", {"alt+f", "m", "e"}},
        {"リッチテキスト書類のインポート", {"alt+f", "m", "r"}},
        {"HTMLのテキスト部のインポート", {"alt+f", "m", "t"}},
        {"ファイルのプロパティ", {"alt+f", "f", "Return"}},
        {"名前を付けて保存", {"ctrl+shift+s"}},
        {"同じフォルダから開く", {"ctrl+shift+o"}},
        {"ページ設定", {"alt+f", "u"}},
        {"印刷プレビュー", {"alt+f", "v"}},
        {"印刷", {"ctrl+p"}},
        {"検索", {"ctrl+f"}},
        {"置換", {"ctrl+r"}},
        {"指定行に移動", {"ctrl+g"}},
        {"指定バイトで折返し", {"alt+v", "w", "s"}},
        {"しおり一覧", {"alt+s", "s"}},
        {"エディタ設定", {"alt+t", "p", "s"}},
        {"別表示設定", {"alt+t", "p", "e"}},
        {"強調表示設定", {"alt+t", "p", "f", "f"}},
        {"ユーザー強調表示設定", {"alt+t", "p", "f", "u"}},
        {"お気に入りフォルダの設定", {"alt+t", "p", "o", "v"}},
        {"お気に入りファイルの設定", {"alt+t", "p", "o", "f"}},
        {"外部ファイルの設定", {"alt+t", "p", "o", "g"}},
        {"他のソフトで開くの設定", {"alt+t", "p", "o", "s"}},
        {"定型句の設定", {"alt+t", "p", "o", "p"}},
        {"キー割り当て", {"alt+t", "p", "o", "k"}},
        {"ツールバー設定", {"alt+t", "p", "o", "t"}},
        {"ステータスバー設定", {"alt+t", "p", "o", "b"}},
        {"表示テーマの設定", {"alt+t", "p", "o", "m"}},
        {"設定をファイルに書出", {"alt+t", "p", "w", "w"}},
        {"設定ファイルの読込", {"alt+t", "p", "r", "r"}},
        {"種類を指定して全角変換", {"ctrl+a", "alt+p", "m", "y"}},
        {"種類を指定して半角変換", {"ctrl+a", "alt+p", "m", "i"}},
        {"重複行の削除", {"ctrl+a", "alt+p", "u"}},
        {"文字コード変換", {"alt+p", "e"}},
        {"指定位置の文字を削除", {"ctrl+a", "alt+p", "l"}},
        {"指定位置に文字を挿入", {"ctrl+a", "alt+p", "s"}},
        {"指定バイト数で改行", {"ctrl+a", "alt+p", "y"}},
        {"文字数のカウント", {"alt+t", "w"}},
        {"英文単語数のカウント", {"alt+t", "e"}},
        {"ファイルサイズの計算", {"alt+t", "c"}},
        {"キーマクロの読込", {"shift+F4"}},
        {"TevEditorについて", {"alt+h", "Down", "Return"}},
    };
    return dialogs;
}

// The menu bar's menus by their access letters.
constexpr const char* kMenus[] = {"f", "e", "s", "p", "v", "t", "l", "w", "h"};

class TLongUse {
public:
    TLongUse(bench::TScreenUser& user, const test::ProgramSandbox& box, std::string pictures)
        : user_(user), box_(box), pictures_(std::move(pictures)) {
        x_ = XOpenDisplay(nullptr);
        if (!x_) throw std::runtime_error("no X connection for the pictures");
        std::filesystem::create_directories(pictures_);
    }
    ~TLongUse() {
        if (x_) XCloseDisplay(x_);
    }

    // The popups now on the screen.
    std::vector<TPopup> Popups() {
        std::vector<TPopup> popups;
        const Window root = DefaultRootWindow(x_);
        for (const bench::TClientWindow& c : user_.Clients()) {
            TPopup p;
            p.id = c.id;
            p.framed = true;
            p.name = c.name;
            if (Place(p)) popups.push_back(p);
        }
        Window parent = 0, rootBack = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x_, root, &rootBack, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(x_, children[i], &a) || !a.override_redirect ||
                    a.map_state != IsViewable || a.width < 24 || a.height < 12)
                    continue;
                TPopup p;
                p.id = children[i];
                p.name = "(menu)";
                if (Place(p)) popups.push_back(p);
            }
            XFree(children);
        }
        return popups;
    }

    // The popups of `now` not among `before`.
    static std::vector<TPopup> NewOnes(const std::vector<TPopup>& before,
                                       const std::vector<TPopup>& now) {
        std::vector<TPopup> fresh;
        for (const TPopup& p : now)
            if (std::none_of(before.begin(), before.end(),
                             [&](const TPopup& b) { return b.id == p.id; }))
                fresh.push_back(p);
        return fresh;
    }

    // Presses the keys, waits for a popup to show and looks at each new one until it is
    // painted. False when none came (not counted as a failure: some commands refuse in a
    // state); a popup left unpainted is a failure.
    bool Open(const std::string& what, const std::vector<const char*>& keys,
              std::vector<TPopup>* shown = nullptr) {
        const std::vector<TPopup> before = Popups();
        // As the screen is when the popup's own key goes: a window shown and never painted
        // shows what was there then, the menus that led to it included.
        QImage under;
        for (const char* key : keys) {
            if (key == keys.back()) under = Screen();
            user_.Key(key);
            std::this_thread::sleep_for(150ms);
        }
        std::vector<TPopup> fresh;
        for (const std::int64_t end = NowNs() + 10'000'000'000; fresh.empty() && NowNs() < end;
             std::this_thread::sleep_for(50ms))
            fresh = NewOnes(before, Popups());
        if (fresh.empty()) {
            std::printf("  %s: no popup came\n", what.c_str());
            ++notShown_;
            return false;
        }
        for (TPopup& p : fresh) Look(what, p, under);
        if (shown) *shown = fresh;
        return true;
    }

    // Closes what Open showed with Escape, as many times as it takes (three at most); false
    // when it stayed.
    bool Close(const std::vector<TPopup>& before) {
        for (int i = 0; i < 4; ++i) {
            if (NewOnes(before, Popups()).empty()) return true;
            user_.Key("Escape");
            for (const std::int64_t end = NowNs() + 3'000'000'000;
                 !NewOnes(before, Popups()).empty() && NowNs() < end;
                 std::this_thread::sleep_for(50ms)) {
            }
        }
        std::printf("  a popup stayed open after Escape\n");
        return false;
    }

    // A popup of the menus or the keys, opened, looked at and closed.
    void Popup(const std::string& what, const std::vector<const char*>& keys) {
        const std::vector<TPopup> before = Popups();
        std::vector<TPopup> shown;
        Open(what, keys, &shown);
        const bool closed = Close(before);
        // The menu bar keeps the keyboard after a menu was closed with Escape.
        user_.Key("Escape");
        Settle();
        if (closed)
            for (const TPopup& p : shown) Gone(what, p);
    }

    // A later start hands `files` over (one, or several at once); the same-file question, when
    // it comes, is looked at and answered with "閉じてから開く" and "何もしない" in turn.
    void HandOver(const std::vector<std::string>& files) {
        std::vector<TPopup> before = Popups();
        const QImage under = Screen();
        std::vector<std::string> argv = {std::string(TEV_BIN_DIR) + "/TevEditor2"};
        argv.insert(argv.end(), files.begin(), files.end());
        test::RunningProgram start(argv, box_ / "home", box_ / "handover-errors.txt");
        const std::string name = std::filesystem::path(files.front()).filename().string();
        std::vector<TPopup> questions;
        for (const std::int64_t end = NowNs() + 60'000'000'000; NowNs() < end;
             std::this_thread::sleep_for(50ms)) {
            for (TPopup& p : NewOnes(before, Popups())) {
                if (p.name != "動作選択") continue;
                before.push_back(p);
                Look("同じファイルの質問", p, under);
                questions.push_back(p);
                user_.Activate(p.id);
                std::this_thread::sleep_for(200ms);
                user_.Key(sameFileQuestions_++ % 2 == 0 ? "alt+l" : "alt+n");
            }
            if (start.EndsWithin(0ms)) break;
        }
        if (!start.EndsWithin(30s)) {
            std::printf("  the hand-over of %s did not end; windows:", name.c_str());
            for (const TPopup& p : Popups()) std::printf(" [%s]", p.name.c_str());
            std::printf("\n");
            SaveScreen("handover-stuck-" + std::to_string(handOvers_));
        }
        ++handOvers_;
        // The window of the file, brought forward as a task bar does.
        for (const bench::TClientWindow& c : user_.Clients())
            if (c.name.find(name) != std::string::npos) user_.Activate(c.id);
        user_.WaitActive(name, 10'000'000'000);
        Settle();
        for (const TPopup& question : questions) Gone("同じファイルの質問", question);
    }

    void CloseActiveWindowIfMany() {
        for (int tries = 0; tries < 3 && EditorWindows() > kMostWindows; ++tries) CloseActive();
    }

    int EditorWindows() {
        int windows = 0;
        for (const bench::TClientWindow& c : user_.Clients())
            windows += c.name.find(".txt") != std::string::npos ? 1 : 0;
        return windows;
    }

    void CloseActive() {
        ActivateAnEditorWindow();
        const QImage under = Screen();
        const TPopup closing = Active();
        // "終了(&X)" of the file menu: this window only.
        user_.Key("alt+f");
        std::this_thread::sleep_for(300ms);
        user_.Key("x");
        Settle();
        Forward("the window under one closed", closing, under);
        ActivateAnEditorWindow();
    }

    void ActivateAnEditorWindow() {
        if (user_.NameOf(user_.ActiveWindow()).find(".txt") != std::string::npos) return;
        for (const bench::TClientWindow& c : user_.Clients())
            if (c.name.find(".txt") != std::string::npos) {
                user_.Activate(c.id);
                break;
            }
        user_.WaitActive(".txt", 5'000'000'000);
        Settle();
    }

    void CtrlTabRound() {
        for (int i = 0, windows = EditorWindows(); i < windows; ++i) {
            const QImage under = Screen();
            const TPopup was = Active();
            user_.Key("ctrl+Tab");
            Settle();
            Forward("Ctrl+Tab", was, under);
        }
    }

    void Settle() { user_.Settle(); }

    int Failures() const { return failures_; }
    int Looked() const { return looked_; }
    int HandOvers() const { return handOvers_; }
    int SameFileQuestions() const { return sameFileQuestions_; }
    int NotShown() const { return notShown_; }
    int LeftOnScreen() const { return leftOnScreen_; }
    int WindowsUnpainted() const { return windowsUnpainted_; }

private:
    // Where the popup lies on the screen; false when it is not shown.
    bool Place(TPopup& p) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, p.id, &a) || a.map_state != IsViewable) return false;
        Window child = 0;
        if (!XTranslateCoordinates(x_, p.id, DefaultRootWindow(x_), 0, 0, &p.x, &p.y, &child))
            return false;
        p.width = a.width;
        p.height = a.height;
        return true;
    }

    // The popup's pixels on the screen, clipped to the screen.
    QImage Grab(const TPopup& p) {
        const int sw = DisplayWidth(x_, DefaultScreen(x_)),
                  sh = DisplayHeight(x_, DefaultScreen(x_));
        const int x0 = std::clamp(p.x, 0, sw), y0 = std::clamp(p.y, 0, sh);
        const int x1 = std::clamp(p.x + p.width, 0, sw), y1 = std::clamp(p.y + p.height, 0, sh);
        if (x1 <= x0 || y1 <= y0) return {};
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x0, y0, unsigned(x1 - x0),
                                  unsigned(y1 - y0), AllPlanes, ZPixmap);
        if (!image) return {};
        QImage picture(x1 - x0, y1 - y0, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, 0xff000000u | static_cast<QRgb>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return picture;
    }

    QImage Screen() {
        TPopup all;
        all.width = DisplayWidth(x_, DefaultScreen(x_));
        all.height = DisplayHeight(x_, DefaultScreen(x_));
        return Grab(all);
    }

    void SaveScreen(const std::string& name) {
        Screen().save(QString::fromStdString(pictures_ + "/" + name + ".png"));
    }

    // A popup closed and the screen settled: the window under it has painted its place, which
    // shows the popup no more. A window that stopped painting leaves it there.
    void Gone(const std::string& what, const TPopup& p) {
        if (p.picture.isNull()) return;
        const QImage now = Grab(p);
        const qint64 differing = test::DifferingPixels(p.picture, now);
        if (std::getenv("TEV_BENCH_VERBOSE"))
            std::printf("    %s closed: %lld of %lld pixels changed\n", what.c_str(),
                        static_cast<long long>(differing),
                        static_cast<long long>(now.width()) * now.height());
        if (differing * 50 > qint64(now.width()) * now.height()) return;
        ++leftOnScreen_;
        const std::string base = pictures_ + "/left-" + std::to_string(leftOnScreen_);
        SaveScreen("left-" + std::to_string(leftOnScreen_) + "-screen");
        std::printf(
            "  LEFT ON THE SCREEN after it closed: %s (%s, %dx%d at %d,%d): %s-screen.png\n",
            what.c_str(), p.name.c_str(), p.width, p.height, p.x, p.y, base.c_str());
    }

    // The active window, where it lies.
    TPopup Active() {
        TPopup active;
        active.id = user_.ActiveWindow();
        if (!active.id || !Place(active)) active.id = 0;
        return active;
    }

    // The editor window that came forward in place of `was` (the screen `under` then) has
    // painted the part of it that `was` covered: their documents differ, so a window that
    // stopped painting shows what was there before, but for a caret.
    void Forward(const std::string& what, const TPopup& was, const QImage& under) {
        const TPopup now = Active();
        if (!now.id || now.id == was.id || user_.NameOf(now.id).find(".txt") == std::string::npos)
            return;
        const QRect part = QRect(now.x, now.y, now.width, now.height) &
                           QRect(was.x, was.y, was.width, was.height) & under.rect();
        if (part.isEmpty()) return;
        const QImage picture = Screen().copy(part);
        const qint64 differing = test::DifferingPixels(picture, under.copy(part));
        if (std::getenv("TEV_BENCH_VERBOSE"))
            std::printf("    %s: %s came forward, %lld pixels changed\n", what.c_str(),
                        user_.NameOf(now.id).c_str(), static_cast<long long>(differing));
        // A caret blinking is 2 pixels wide and a row high.
        if (differing > 64) return;
        ++windowsUnpainted_;
        const std::string base = "window-" + std::to_string(windowsUnpainted_);
        SaveScreen(base + "-screen");
        std::printf("  WINDOW NOT PAINTED when it came forward (%s): %s, %s/%s-screen.png\n",
                    what.c_str(), user_.NameOf(now.id).c_str(), pictures_.c_str(), base.c_str());
    }

    void Look(const std::string& what, TPopup& p, const QImage& under) {
        ++looked_;
        if (std::getenv("TEV_BENCH_VERBOSE"))
            std::printf("    %s: %s %dx%d at %d,%d\n", what.c_str(), p.name.c_str(), p.width,
                        p.height, p.x, p.y);
        const QPoint at(std::max(p.x, 0), std::max(p.y, 0));
        // Judged once the screen is still: a popup mapped a moment before it paints shows
        // what was there meanwhile.
        Settle();
        QImage picture;
        for (const std::int64_t end = NowNs() + kPaintNs; NowNs() < end;
             std::this_thread::sleep_for(100ms)) {
            picture = Grab(p);
            if (test::LooksPainted(picture, at, under)) {
                p.picture = picture;
                picture.save(QString::fromStdString(pictures_ + "/" + FileName(what) + ".png"));
                return;
            }
        }
        ++failures_;
        const std::string base = pictures_ + "/unpainted-" + std::to_string(failures_);
        picture.save(QString::fromStdString(base + ".png"));
        user_.SavePicture(base + "-screen.xwd");
        std::printf("  NOT PAINTED: %s (%s, %dx%d at %d,%d): %s.png\n", what.c_str(),
                    p.name.c_str(), p.width, p.height, p.x, p.y, base.c_str());
    }

    // `what` as a file name.
    static std::string FileName(std::string what) {
        std::replace_if(
            what.begin(), what.end(), [](char c) { return c == '/' || c == ' '; }, '-');
        return what;
    }

    bench::TScreenUser& user_;
    const test::ProgramSandbox& box_;
    std::string pictures_;
    Display* x_ = nullptr;
    int failures_ = 0, looked_ = 0, handOvers_ = 0, sameFileQuestions_ = 0, notShown_ = 0,
        leftOnScreen_ = 0, windowsUnpainted_ = 0;
};

// What the editor holds of the system: open descriptors, threads and resident memory, so
// that a leak shows round by round.
std::string Holdings(pid_t pid) {
    std::size_t descriptors = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++descriptors;
    std::string threads = "?", resident = "?";
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) threads = line.substr(line.find_first_not_of(" \t", 8));
        if (line.rfind("VmRSS:", 0) == 0) resident = line.substr(line.find_first_not_of(" \t", 6));
    }
    return std::to_string(descriptors) + " descriptors, " + threads + " threads, " + resident;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Lines of a document a user edits, Japanese and program text.
std::string Document(int n) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of document " + std::to_string(n) +
                (i % 3 == 0 ? "  /* \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6 */" : "") + "\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const std::string pictures =
        argc > 2
            ? argv[2]
            : (std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots/long-use").string();
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { stopAsked = 1; });
    test::ProgramSandbox box;
    bench::TScreenUser user;
    if (!user.Ready()) {
        std::printf("cannot run: %s\n", user.Describe().c_str());
        return 2;
    }
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) {
        files.push_back(box / ("doc" + std::to_string(i) + ".txt"));
        test::TempFolder::Write(files.back(), Document(i));
    }
    try {
        bench::TProgramAtScreen editor(user, box, "TevEditor2", {files[0]}, "doc0.txt");
        TLongUse use(user, box, pictures);
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   60.0;
        };
        std::size_t nextDialog = 0, nextFile = 1;
        // The hand-overs and the dialogs in turn that the time asks for, at least.
        const double halfHours = minutes / 30.0;
        const auto shortOfUse = [&] {
            return use.HandOvers() < kHandOvers * halfHours ||
                   double(nextDialog) < double(MenuDialogs().size()) * std::min(halfHours, 1.0);
        };
        std::printf("load average at the start: %s\n", LoadAverage().c_str());
        int round = 0;
        while (!stopAsked && (elapsed() < minutes || shortOfUse())) {
            ++round;
            std::printf(
                "round %d at %.1f min: %d hand-overs, %d popups looked at; the editor "
                "holds %s\n",
                round, elapsed(), use.HandOvers(), use.Looked(), Holdings(editor.Pid()).c_str());
            std::fflush(stdout);
            // Two hand-overs: a file not open yet or one open already (the same-file
            // question), in turn; every third round the second hands two files over at once.
            for (int i = 0; i < 2; ++i) {
                std::vector<std::string> handed = {files[nextFile % files.size()]};
                if (i == 1 && round % 3 == 0)
                    handed.push_back(files[(nextFile + 5) % files.size()]);
                use.HandOver(handed);
                nextFile += round % 2 == 0 ? 1 : 3;
                use.CloseActiveWindowIfMany();
            }
            use.ActivateAnEditorWindow();
            // The split view, on in one round and off in the next.
            user.Key("ctrl+F5");
            use.Settle();
            for (const char* menu : kMenus)
                use.Popup(std::string("menu ") + menu, {(std::string("alt+") + menu).c_str()});
            use.Popup("editor popup", {"Menu"});
            for (int i = 0; i < 4; ++i) {
                const TDialogKeys& d = MenuDialogs()[nextDialog++ % MenuDialogs().size()];
                use.ActivateAnEditorWindow();
                use.Popup(d.name, d.keys);
                use.ActivateAnEditorWindow();
                // No selection left for a key that would type over it.
                user.Key("ctrl+Home");
            }
            use.CtrlTabRound();
            if (editor.Pid() <= 0 || kill(editor.Pid(), 0) != 0) {
                std::printf("the editor has ended\n");
                return 2;
            }
        }
        std::printf(
            "\n%d rounds in %.1f minutes: %d hand-overs (%d same-file questions), %zu dialogs "
            "opened in turn, %d popups looked at, %d commands showed none, %d NOT PAINTED, %d LEFT "
            "ON THE SCREEN after they closed, %d editor windows NOT PAINTED as they came forward\n",
            round, elapsed(), use.HandOvers(), use.SameFileQuestions(), nextDialog, use.Looked(),
            use.NotShown(), use.Failures(), use.LeftOnScreen(), use.WindowsUnpainted());
        std::printf("the editor holds %s; load average at the end: %s\n",
                    Holdings(editor.Pid()).c_str(), LoadAverage().c_str());
        return use.Failures() + use.LeftOnScreen() + use.WindowsUnpainted() == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("cannot run: %s\n", e.what());
        return 2;
    }
}
