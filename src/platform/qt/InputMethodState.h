#pragma once
// Whether the desktop's input method is on, as the input method says over D-Bus: fcitx5 on
// the session bus (its controller's state and current input method), else IBus on its own
// bus (its global engine: a keyboard layout means off). Neither tells its conversion mode.
// Where neither answers the state is unknown, and nothing is claimed.
//
// Qt gives no notice when the input method is switched, and neither does fcitx5's controller:
// the state is asked for again, without waiting for the answer, every second while one of
// the application's windows is active and whenever one becomes active.

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <optional>
#include <string>

namespace tev::platform {

struct TInputMethodState {
    bool open = false;
    std::u16string name;  // the input method's own name ("mozc", "anthy", "keyboard-us")

    bool operator==(const TInputMethodState&) const = default;
};

class TInputMethodWatch : public QObject {
    Q_OBJECT
public:
    // The process's watch on the session bus and the user's IBus bus.
    static TInputMethodWatch& Instance();
    // Tests put a watch on buses of their own in the process's place; nullptr puts it back.
    static void ReplaceInstance(TInputMethodWatch* watch);
    // A watch on the given buses (tests hand private ones); an unconnected bus is not asked.
    TInputMethodWatch(QDBusConnection session, QDBusConnection ibus, QObject* parent = nullptr);

    std::optional<TInputMethodState> State() const { return state_; }
    // Asks both input methods now; the answer arrives later, with `Changed` when it differs.
    void Refresh();

signals:
    void Changed();

private:
    void AskFcitx();
    void AskIbus();
    void Settle(std::optional<TInputMethodState> state);

    QDBusConnection session_;
    QDBusConnection ibus_;
    QTimer poll_;
    std::optional<TInputMethodState> state_;
    bool asking_ = false;
};

// The address of the user's IBus bus on this display: $IBUS_ADDRESS, else the one IBus wrote
// for the display into its bus folder; empty when there is none.
QString IbusAddress();

}  // namespace tev::platform
