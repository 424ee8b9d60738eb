#pragma once
// Closes asked for while a modal form shows (a question, a notice that holds the program) are
// carried out after it, not lost: the toolkit refuses the window manager's close request (the
// title bar's close button, Alt+F4, a pager) to a window that a modal form blocks, without a
// word. Held closes are carried out once no modal form shows, one at a time and in the order
// they came, each once whatever its window showed for the one before has been answered. A
// window's close is held once; one of a window that went meanwhile is forgotten.

class QWidget;

namespace tev::platform {

// From now on, the window manager's requests to close a top-level window that is not itself
// modal are held while a modal form shows, or while closes held before wait for their turn.
// Only on X11; elsewhere the toolkit goes on refusing them.
void HoldCloseRequestsWhileModal();

// Holds a close of `window` (its close() is called when its turn comes) while a modal form
// shows or other closes wait for their turn; false when it may go on now, as it may when its
// held close is the one being carried out.
bool HoldCloseWhileModal(QWidget* window);

// While one lives, the window's close is being decided (its save question stands): a request
// to close it meanwhile asks what is being asked already and is not held.
class TCloseBeingDecided {
public:
    explicit TCloseBeingDecided(QWidget* window);
    ~TCloseBeingDecided();
    TCloseBeingDecided(const TCloseBeingDecided&) = delete;
    TCloseBeingDecided& operator=(const TCloseBeingDecided&) = delete;

private:
    QWidget* window_;
};

}  // namespace tev::platform
