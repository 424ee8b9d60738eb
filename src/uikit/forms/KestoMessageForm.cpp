/*
 * Builds and runs the editor's message boxes and notices. Build creates the controls and works out
 * every position itself, with no Qt layout. ShowKestoMessageForm runs a box modally and returns
 * its answer, while ShowKestoNotice shows a box with OK alone and returns at once. NoticeInput
 * delays such notices until no paste waits on another program and keeps them from piling up. One
 * index links a button's bit in the mask, its entry in MessageButtons, its slot in buttons_ and
 * its cached width.
 */
#include "uikit/forms/KestoMessageForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "foundation/CharCode.h"
#include "foundation/SystemHelpers.h"
#include "foundation/TextStream.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WaitOnOtherProgram.h"
#include "uikit/forms/DialogSettings.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::uikit {
namespace {

using namespace foundation;

constexpr int kIconSize = 32;

// The widths of the buttons' captions, measured once each for the whole run.
std::array<int, kMessageButtonCount>& CaptionWidths() {
    // Zero means not measured yet.
    static std::array<int, kMessageButtonCount> widths{};
    return widths;
}

// Empty until SetMessageCopyShortcuts is called, which IsBoxCopyKey checks for.
std::function<QList<QKeySequence>()>& CopyShortcuts() {
    static std::function<QList<QKeySequence>()> shortcuts;
    return shortcuts;
}

// Rounds to the nearest for the positive sizes used here: 50 * 7 / 4 is 87.5 and gives (350 + 2) /
// 4 = 88.
int MulDiv(int number, int numerator, int denominator) {
    return denominator == 0 ? 0 : (number * numerator + denominator / 2) / denominator;
}

using platform::Q;

// Turns "はい(&Y)" into "はい(Y)". A doubled ampersand disappears as well.
std::u16string WithoutAmpersands(std::u16string_view caption) {
    std::u16string out;
    for (char16_t c : caption)
        if (c != u'&') out += c;
    return out;
}

QStyle::StandardPixmap IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return QStyle::SP_MessageBoxWarning;
        case mtError:
            return QStyle::SP_MessageBoxCritical;
        case mtInformation:
            return QStyle::SP_MessageBoxInformation;
        // Serves mtConfirmation; Build does not ask for an icon when the type is mtCustom.
        default:
            return QStyle::SP_MessageBoxQuestion;
    }
}

QRect WorkAreaOf(const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // The fixed rectangle stands in when there is no screen at all.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// The order is fixed: an entry's position is its bit in TMsgDlgButtons, and Build picks the
// default and cancel buttons by number. The mrNone of "Help" marks the one button that does not
// close the box.
const std::array<TMessageButtonInfo, kMessageButtonCount>& MessageButtons() {
    static const std::array<TMessageButtonInfo, kMessageButtonCount> buttons{{
        {u"Yes", u"はい(&Y)", mrYes},
        {u"No", u"いいえ(&N)", mrNo},
        {u"OK", u"OK", mrOk},
        {u"Cancel", u"キャンセル", mrCancel},
        {u"Abort", u"中止(&A)", mrAbort},
        {u"Retry", u"再試行(&R)", mrRetry},
        {u"Ignore", u"無視(&I)", mrIgnore},
        {u"All", u"すべて(&A)", mrAll},
        {u"NoToAll", u"すべていいえ(&O)", mrNoToAll},
        {u"YesToAll", u"すべてはい(&A)", mrYesToAll},
        {u"Help", u"ヘルプ(&H)", mrNone},
    }};
    return buttons;
}

std::u16string MessageCaption(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return u"警告";
        case mtError:
            return u"エラー";
        case mtInformation:
            return u"情報";
        case mtConfirmation:
            return u"確認";
        // mtCustom has no word of its own and shows the program's name.
        default:
            return QGuiApplication::applicationDisplayName().toStdU16String();
    }
}

TKestoMessageForm::TKestoMessageForm(QWidget* owner) : TNeoSDIDialog(owner) {}

void TKestoMessageForm::Build(std::u16string_view text, TMsgDlgType type, TMsgDlgButtons buttons) {
    type_ = type;
    text_ = std::u16string(text);
    // Set before anything is measured, since the metrics and the buttons' size hints depend on it.
    setFont(platform::TahomaFont(QApplication::font("QMessageBox")));
    setLayoutDirection(QApplication::layoutDirection());
    captionPanel_ = new QWidget(this);
    captionPanel_->setObjectName(QStringLiteral("CaptionPanel"));

    // Metrics from the average character of the measuring font.
    const QFontMetrics metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width over the 52 letters. With cy it gives the dialog units used below:
    // horizontal sizes count in quarters of cx, vertical ones in eighths of cy.
    const int cx = metrics.horizontalAdvance(letters) / 52, cy = metrics.height();
    // With cx 7 and cy 16 the margins come to 14 and 16, the spacings to 18 and 20, and the
    // buttons to 28 high with 7 between them.
    const int hMargin = MulDiv(8, cx, 4), vMargin = MulDiv(8, cy, 8);
    const int hSpacing = MulDiv(10, cx, 4), vSpacing = MulDiv(10, cy, 8);
    const int buttonHeight = MulDiv(14, cy, 8), buttonSpacing = MulDiv(4, cx, 4);

    // A minimum, 88 in the same example. The widest caption raises it for all the buttons, which
    // share one width.
    int buttonWidth = MulDiv(50, cx, 4), buttonCount = 0;
    for (int i = 0; i < kMessageButtonCount; ++i) {
        if (!(buttons & (1u << i))) continue;
        const TMessageButtonInfo& info = MessageButtons()[static_cast<size_t>(i)];
        auto* button = new QPushButton(Q(info.Caption), captionPanel_);
        button->setObjectName(Q(info.Name));
        // In a dialog an auto-default button becomes the default when it gets the focus; here the
        // default is chosen explicitly below.
        button->setAutoDefault(false);
        buttons_[static_cast<size_t>(i)] = button;
        int& width = CaptionWidths()[static_cast<size_t>(i)];
        // The cached width comes from the first box that had this button and is used again
        // whatever font a later box has.
        if (width == 0)
            width = std::max(metrics.horizontalAdvance(Q(WithoutAmpersands(info.Caption))) + 8,
                             button->sizeHint().width());
        buttonWidth = std::max(buttonWidth, width);
        ++buttonCount;
        // A button with a result ends the box with it, while Help leaves the box open. helpFile_
        // is read at the click, so it may be set after Build.
        if (info.Result != mrNone)
            connect(button, &QPushButton::clicked, this, [this, r = info.Result] { done(r); });
        else
            connect(button, &QPushButton::clicked, this,
                    [this] { foundation::ShowHelpContents(helpFile_); });
    }

    // The text wraps at half the width of the work area.
    const QRect work = WorkAreaOf(OwnerForm());
    const QString message = Q(text);
    messageLabel_ = new QLabel(captionPanel_);
    messageLabel_->setObjectName(QStringLiteral("MessageLabel"));
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setWordWrap(true);
    messageLabel_->setText(message);
    const QRect measured = metrics.boundingRect(QRect(0, 0, work.width() / 2, 0x7FFF),
                                                Qt::TextWordWrap | Qt::TextExpandTabs, message);
    // An empty message takes no room, so the box shrinks to its icon and buttons.
    const int textWidth = message.isEmpty() ? 0 : measured.width();
    // The label may break its lines differently from the metrics at this width, so the larger
    // height is taken and no line is cut off.
    const int textHeight =
        message.isEmpty() ? 0
                          : std::max(measured.height(), messageLabel_->heightForWidth(textWidth));

    const bool hasIcon = type != mtCustom;
    const int iconTextWidth = textWidth + (hasIcon ? hSpacing + kIconSize : 0);
    const int iconTextHeight = hasIcon ? std::max(textHeight, kIconSize) : textHeight;
    // Two buttons of 88 with 7 between them take 183; the gaps are one fewer than the buttons, and
    // without buttons the group is 0 wide.
    const int groupWidth =
        buttonCount == 0 ? 0 : buttonCount * buttonWidth + (buttonCount - 1) * buttonSpacing;
    // A text of 200 with an icon needs 200 + 18 + 32 = 250, more than the 183 of the buttons, so
    // the box is 250 + 28 = 278 wide.
    const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * hMargin;
    const int clientHeight = iconTextHeight + buttonHeight + vSpacing + 2 * vMargin;
    // The positions are computed once for this size, so the box must not be resizable.
    setFixedSize(clientWidth, clientHeight);
    captionPanel_->setGeometry(0, 0, clientWidth, clientHeight);
    // Centred in the work area for now; ShowKestoMessageForm and ShowKestoNotice may move the box
    // before it shows.
    move(work.left() + (work.width() - clientWidth) / 2,
         work.top() + (work.height() - clientHeight) / 2);

    setWindowTitle(Q(MessageCaption(type)));
    image_ = new QLabel(captionPanel_);
    image_->setObjectName(QStringLiteral("Image"));
    if (hasIcon) {
        image_->setPixmap(style()->standardIcon(IconOf(type)).pixmap(kIconSize, kIconSize));
        image_->setGeometry(hMargin, vMargin, kIconSize, kIconSize);
    } else {
        // image_ exists in every box, so it can be used without a null check.
        image_->hide();
    }

    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Right after the icon: 250 + 14 - 200 = 64, which is the margin of 14, the icon's 32 and the
    // spacing of 18.
    const QRect label(iconTextWidth + hMargin - textWidth, vMargin, textWidth, textHeight);
    messageLabel_->setGeometry(mirrored ? QRect(clientWidth - label.right() - 1, label.top(),
                                                label.width(), label.height())
                                        : label);

    // The first one present wins, so a box with Yes and No has Yes as its default.
    for (int index : {2, 0, 5}) {  // OK, Yes, Retry
        if (!defaultButton_) defaultButton_ = buttons_[static_cast<size_t>(index)];
    }
    // A lone button is the answer Return gives too ("中止(&A)" of an error box).
    if (!defaultButton_ && buttonCount == 1)
        for (QPushButton* button : buttons_)
            if (button) defaultButton_ = button;
    // This button answers Esc: No in a box with Yes and No, and in a box with OK alone the default
    // button itself.
    for (int index : {3, 1, 2}) {  // Cancel, No, OK
        if (!cancelButton_) cancelButton_ = buttons_[static_cast<size_t>(index)];
    }
    if (defaultButton_) {
        defaultButton_->setDefault(true);
        defaultButton_->setFocus();
    }

    // In the example the group starts at (278 - 183) / 2 = 47. The buttons stand in the table's
    // order, whatever order the caller combined them in.
    int x = (clientWidth - groupWidth) / 2;
    // An icon of 32 gives 32 + 16 + 20 = 68; the buttons end at 96 and the bottom margin brings
    // the box to its 112.
    const int y = iconTextHeight + vMargin + vSpacing;
    for (QPushButton* button : buttons_) {
        if (!button) continue;
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        x += buttonWidth + buttonSpacing;
    }
}

std::u16string TKestoMessageForm::CopyText() const {
    std::vector<std::u16string_view> captions;
    for (int i = 0; i < kMessageButtonCount; ++i)
        if (buttons_[static_cast<size_t>(i)])
            captions.push_back(MessageButtons()[static_cast<size_t>(i)].Caption);
    // Takes the window's present title, so a caption set after Build is copied too, and text_ as
    // the caller gave it.
    return BoxCopyText(windowTitle().toStdU16String(), text_, captions);
}

std::u16string BoxCopyText(std::u16string_view caption, std::u16string_view text,
                           const std::vector<std::u16string_view>& buttonCaptions) {
    const std::u16string crlf = u"\r\n";
    const std::u16string divider = std::u16string(27, u'-') + crlf;
    std::u16string captions;
    for (const std::u16string_view button : buttonCaptions)
        captions += WithoutAmpersands(button) + u"   ";
    // Caption, text and buttons, each closed by a line of 27 hyphens; each button's name is
    // followed by three spaces, the last one included.
    return divider + std::u16string(caption) + crlf + divider + std::u16string(text) + crlf +
           divider + captions + crlf + divider;
}

bool IsBoxCopyKey(const QKeyEvent& e) {
    const QKeySequence pressed(e.keyCombination());
    QList<QKeySequence> copyKeys{QKeySequence(Qt::CTRL | Qt::Key_C)};
    // Asked at each key press, so a changed shortcut counts at once. Ctrl+C works in any case. A
    // shortcut of several strokes cannot match, as `pressed` holds a single one.
    if (CopyShortcuts()) copyKeys += CopyShortcuts()();
    return !pressed.isEmpty() && copyKeys.contains(pressed);
}

bool TKestoMessageForm::event(QEvent* e) {
    // Hands the activation back when a click brings forward a notice that must not keep it. The
    // call is queued so that this activation finishes first; by then the owner may be gone, hence
    // the QPointer, and the call is dropped if the box itself has gone.
    if (e->type() == QEvent::WindowActivate && leavesFocusToOwner_ && OwnerForm() &&
        OwnerForm()->isVisible())
        QMetaObject::invokeMethod(
            this,
            [owner = QPointer<QWidget>(OwnerForm())] {
                if (owner) owner->activateWindow();
            },
            Qt::QueuedConnection);
    return TNeoSDIDialog::event(e);
}

void TKestoMessageForm::keyPressEvent(QKeyEvent* e) {
    if (IsBoxCopyKey(*e)) {
        platform::SetClipboardWideText(CopyText());
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Without a cancel button the index means nothing and is not used; the box then answers
        // mrCancel.
        const int index = static_cast<int>(
            std::find(buttons_.begin(), buttons_.end(), cancelButton_) - buttons_.begin());
        done(cancelButton_ ? MessageButtons()[static_cast<size_t>(index)].Result : mrCancel);
        e->accept();
        return;
    }
    // A button's letter answers the box without Alt, as the desktop's message boxes do.
    if (e->modifiers() == Qt::NoModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
        // Qt numbers Key_A to Key_Z in sequence and reports the same key with or without Shift, so
        // the letter is always a capital, like those in the captions.
        const char16_t letter = static_cast<char16_t>(u'A' + (e->key() - Qt::Key_A));
        // Abort, All and YesToAll share the letter A; the first of them in the table that the box
        // has takes the key.
        for (int i = 0; i < kMessageButtonCount; ++i) {
            const std::u16string_view caption = MessageButtons()[static_cast<size_t>(i)].Caption;
            const std::size_t amp = caption.find(u'&');
            // Skips buttons the box lacks and captions without a letter, such as "OK" and "キャンセル".
            if (!buttons_[static_cast<size_t>(i)] || amp == std::u16string_view::npos ||
                amp + 1 >= caption.size() || caption[amp + 1] != letter)
                continue;
            // A click rather than done(), so that Help opens its contents by letter too.
            buttons_[static_cast<size_t>(i)]->click();
            e->accept();
            return;
        }
    }
    TNeoSDIDialog::keyPressEvent(e);
}

std::unique_ptr<TKestoMessageForm> CreateKestoMessageForm(std::u16string_view text,
                                                          TMsgDlgType type, TMsgDlgButtons buttons,
                                                          QWidget* owner) {
    auto form = std::make_unique<TKestoMessageForm>(owner);
    form->Build(text, type, buttons);
    return form;
}

TModalResult ShowKestoMessageForm(std::u16string_view text, TMsgDlgType type,
                                  TMsgDlgButtons buttons, QWidget* owner,
                                  std::u16string_view helpFile, int top, int left, int helpContext,
                                  std::u16string_view caption) {
    // The owner may go while the box is open, and takes the box with it.
    QPointer<TKestoMessageForm> form = CreateKestoMessageForm(text, type, buttons, owner).release();
    // Replaces the title Build chose from the type; an empty caption keeps it.
    if (!caption.empty()) form->setWindowTitle(Q(caption));
    form->SetHelpContext(helpContext);
    form->SetHelpFile(std::u16string(helpFile));
    // A negative coordinate means not given. With only one given, the other stays as Build centred
    // it.
    if (left >= 0) form->move(left, form->y());
    if (top >= 0) form->move(form->x(), top);
    if (left < 0 && top < 0) {
        // The placement rule reads the box's place as its offset in its screen's work area.
        const QRect work = WorkAreaOf(owner);
        // On a second screen whose work area starts at 1920, a box at x 2500 becomes 580.
        form->move(form->x() - work.left(), form->y() - work.top());
        platform::PositionMessageForm(form, owner);
    }
    MessageBeepByType(type);
    const int result = ExecModal(*form);
    // The box was destroyed while it ran, so there is no answer to return and nothing left to
    // free.
    if (!form) return mrCancel;
    delete form.data();
    return result;
}

TKestoMessageForm* ShowKestoNotice(std::u16string_view text, TMsgDlgType type, QWidget* owner,
                                   TNoticeKeys keys) {
    // No widget can be created without a QApplication, so callers must expect null.
    if (!QApplication::instance()) return nullptr;
    TKestoMessageForm* form = CreateKestoMessageForm(text, type, foundation::mbOK, owner).release();
    // The notice frees itself when it closes; the returned pointer is good only until then.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (keys == TNoticeKeys::Taken) {
        // Modal to the whole program, as every box of the editor is: a key the window manager
        // hands to another of its windows meanwhile reaches no document, and coming back to
        // the program brings the notice forward.
        form->setWindowModality(Qt::ApplicationModal);
    } else {
        // All of this comes before show(): changing a window flag on a visible window would hide
        // it.
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        form->setWindowModality(Qt::NonModal);
        form->SetLeavesFocusToOwner(true);
        // Nothing in it takes a key: a click on "OK" closes it and leaves the focus where it was.
        for (QWidget* child : form->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
    }
    const QRect work = WorkAreaOf(owner);
    form->move(form->x() - work.left(), form->y() - work.top());
    platform::PositionMessageForm(form, owner);
    MessageBeepByType(type);
    form->show();
    // Only a notice that takes the keys comes to the foreground; the other kind must leave the
    // user's typing alone.
    if (keys == TNoticeKeys::Taken) platform::ForceForegroundWindow(form);
    return form;
}

namespace {

// Whether a notice of that name is shown that stands for one more: the owner's own, or one
// that holds the whole program.
bool NoticeStands(const QWidget* owner, const QString& name) {
    // Searches the open windows instead of keeping a list, so a notice that was closed and freed
    // needs no clearing up. An application-modal notice counts for any owner, since it blocks them
    // all.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* notice = dynamic_cast<const TKestoMessageForm*>(window);
        if (notice && notice->objectName() == name && notice->isVisible() &&
            (notice->parentWidget() == owner || notice->isModal()))
            return true;
    }
    return false;
}

// A notice about input, shown later and once while it stays up (`kind` names it among the
// owner's properties and the program's windows).
void NoticeInput(QWidget* owner, std::function<bool()> ownerGoing, std::u16string text,
                 const char* pending, const char* kind, TNoticeKeys keys) {
    // While a request is pending, further ones are dropped, so a run of bad input brings up one
    // notice. `pending` and `kind` are kept as bare pointers for the later call and must be string
    // literals or live as long.
    if (!owner || owner->property(pending).toBool()) return;
    owner->setProperty(pending, true);
    // Shown when no paste waits on another program: the keys typed during such a wait are
    // kept for after it, and one meant for a notice shown meanwhile would reach the notice
    // late, or (Esc) give the paste up instead.
    platform::AfterWaitingOnOtherProgram(
        owner, [owner, going = std::move(ownerGoing), text = std::move(text), pending, kind, keys] {
            // Cleared before the checks, so that a request which ends without a notice does not
            // block later ones.
            owner->setProperty(pending, false);
            const QString name = QString::fromLatin1(kind);
            // Asked now and not when the request was made: the owner may have begun to close, or a
            // notice may have come up, during the wait.
            if ((going && going()) || NoticeStands(owner, name)) return;
            // The name is what NoticeStands looks for, so a notice without it would not hold back
            // the next one.
            if (TKestoMessageForm* notice =
                    ShowKestoNotice(text, foundation::mtInformation, owner, keys))
                notice->setObjectName(name);
        });
}

}  // namespace

// Has its own property and name, apart from those of NoticeRespeltInput, so one kind pending does
// not hold back the other.
void NoticeUnmappableInput(QWidget* owner, std::function<bool()> ownerGoing, TNoticeKeys keys,
                           bool nothingEntered) {
    NoticeInput(owner, std::move(ownerGoing), foundation::NotSjisInputMessage(nothingEntered),
                "UnmappableInputPending", "UnmappableInputNotice", keys);
}

void NoticeRespeltInput(QWidget* owner, std::function<bool()> ownerGoing) {
    NoticeInput(owner, std::move(ownerGoing), std::u16string(foundation::kRespeltInputText),
                "RespeltInputPending", "RespeltInputNotice", TNoticeKeys::Taken);
}

TModalResult KestoMessageDlg(std::u16string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                             QWidget* owner, int helpContext, std::u16string_view caption) {
    // The two -1 leave the place to the placement rule.
    return ShowKestoMessageForm(text, type, buttons, owner, {}, -1, -1, helpContext, caption);
}

void KestoShowMessage(std::u16string_view text, QWidget* owner) {
    // OK alone, with no icon and the program's name as the title; the answer is of no interest.
    KestoMessageDlg(text, mtCustom, mbOK, owner, 0);
}

void KestoShowMessagePos(std::u16string_view text, int x, int y, QWidget* owner) {
    // The vertical place goes first, as ShowKestoMessageForm takes top before left.
    ShowKestoMessageForm(text, mtCustom, mbOK, owner, {}, y, x, 0);
}

void MessageBeepByType(int) {
    // The desktop offers one sound for every kind of box.
    if (uikit::DialogSettings().DialogBeep) QApplication::beep();
}

// An empty function leaves Ctrl+C as the only copy key.
void SetMessageCopyShortcuts(std::function<QList<QKeySequence>()> shortcuts) {
    CopyShortcuts() = std::move(shortcuts);
}

void InstallMessageForm() {
    // Lets code below the user interface show these boxes through the foundation's hook; before
    // this call they are not connected to it.
    SetShowCaptionedMessage([](TMessageOwner owner, std::u16string_view text, TMsgDlgType type,
                               TMsgDlgButtons buttons, std::u16string_view caption) {
        // The cast is unchecked: whoever passes an owner must pass a QWidget or null.
        auto* form = const_cast<QWidget*>(static_cast<const QWidget*>(owner));
        // A box over a minimised window would wait unseen for its answer.
        if (form && form->window()->isMinimized()) form->window()->showNormal();
        return KestoMessageDlg(text, type, buttons, form, 0, caption);
    });
}

}  // namespace tev::uikit
