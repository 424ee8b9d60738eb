#pragma once
// A top-level window wholly covered by other windows gives back the memory of its pictures
// while it stays covered: its window image (the backing store) and the images of its engine
// controls. As soon as any part of it can be seen again it is painted whole, within a frame.
// The display says which windows are covered only on X11 without a compositor; elsewhere the
// windows keep their images as before.

class QWidget;

namespace tev::platform {

// Watches `window`, a top-level widget that has its native window, from now on; watching it
// again changes nothing.
void GiveBackImagesWhileCovered(QWidget* window);

// Tells the display again what the watch needs to hear of `window`: a change of a shown
// window's flags has Qt select its events anew, without the watch's.
void WatchAgainAfterFlagsChange(QWidget* window);

// Whether `window` is covered and has given its images back.
bool ImagesGivenBack(const QWidget* window);

// While one lives, a covered window that shows again stays unpainted: the program is closing
// its windows one after the other, and the one uncovered is next. The windows still open and
// visible when the last one goes are painted then.
class TCoveredWindowsStayUnpainted {
public:
    explicit TCoveredWindowsStayUnpainted(bool hold = true);
    ~TCoveredWindowsStayUnpainted();
    TCoveredWindowsStayUnpainted(const TCoveredWindowsStayUnpainted&) = delete;
    TCoveredWindowsStayUnpainted& operator=(const TCoveredWindowsStayUnpainted&) = delete;

private:
    bool hold_;
};

// While one lives, a window shown for the first time stays unpainted until it is seen: many
// windows are opening one over the other, and each but the last is covered whole by the next
// a moment after it shows. A new window is painted once it has stayed in sight that moment,
// or when the last of these goes; one covered first is painted when it is uncovered, as any
// covered window. The moment counts from when the display shows the window: one that a busy
// window manager has not mapped yet when the last hold goes waits for it too. Its engine
// controls make no image until then.
class TNewWindowsPaintWhenSeen {
public:
    explicit TNewWindowsPaintWhenSeen(bool hold = true);
    ~TNewWindowsPaintWhenSeen();
    TNewWindowsPaintWhenSeen(const TNewWindowsPaintWhenSeen&) = delete;
    TNewWindowsPaintWhenSeen& operator=(const TNewWindowsPaintWhenSeen&) = delete;

private:
    bool hold_;
};

// Whether new windows are held unpainted now (see above).
bool NewWindowsHeldUnpainted();

}  // namespace tev::platform
