/*
 * Lets the user edit the print settings in a dialog, and runs the preview that can lead into that
 * dialog. The dialog edits its own copy: the controls are filled from it on showing, and their
 * handlers write each change back into it. The flag loading_ silences those handlers during the
 * filling, and the page range is the exception that is read only when a button is pressed. The
 * functions at the end copy the result into the caller's settings. The printer itself is not part
 * of the copy: the printer setup works on the program's shared printer directly, so cancelling the
 * settings does not undo it.
 */
#include "tools/print/StringsPrinterEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/MessageTexts.h"
#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterPreview.h"
#include "tools/print/StringsPrinterProgress.h"
#include "tools/print/WinSpinEdit.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::tools {

const char16_t* const kPrintKeywordHelp =
    u"Header, Footer に利用出来るキーワードは以下の通りです。\r\n\r\n%p  ページ番号\r\n%P  "
    u"総ページ数\r\n%f  ファイル名パス付き\r\n%F  ファイル名パス無し\r\n%y  年\r\n%m  月\r\n%d  "
    u"日\r\n%M  月(前0)\r\n%D  日(前0)\r\n%t  時間";

namespace {

QString FromSjis(std::string_view s) {
    return QString::fromStdU16String(platform::Cp932ToUtf16(s));
}
std::string ToSjis(const QString& s) {
    return platform::Utf16ToCp932(s.toStdU16String());
}

// Returns nothing for an empty field, other text or a number beyond 64 bits, so callers can tell
// these from a real 0. " 12 " gives 12, while "3.5" gives nothing.
std::optional<std::int64_t> WholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(v) : std::nullopt;
}

// The number a spin holds for the working copy: `otherwise` when it holds none.
int SpinNumber(const TWinSpinEdit* spin, int otherwise) {
    // Reads the text and not the value, so that an empty field is noticed and gets the caller's
    // default.
    const std::optional<std::int64_t> v = WholeNumber(spin->Text());
    if (!v) return otherwise;
    // Clamped before it is narrowed: 3000000000 becomes 2147483647 and does not wrap to a negative
    // number.
    return static_cast<int>(std::clamp<std::int64_t>(*v, INT32_MIN, INT32_MAX));
}

// A sheet of paper, portrait or landscape, for the orientation label.
QPixmap PaperPicture(bool landscape) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect sheet = landscape ? QRect(2, 7, 27, 19) : QRect(7, 2, 19, 27);
    p.fillRect(sheet, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(sheet);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Grey lines stand for the text. The portrait sheet has its rows from 6 to 24, seven lines;
    // the landscape one from 11 to 20, four lines.
    for (int y = sheet.top() + 4; y < sheet.bottom() - 2; y += 3)
        p.drawLine(sheet.left() + 3, y, sheet.right() - 3, y);
    return pixmap;
}

const std::vector<platform::TColor>& ColorChoices() {
    static const std::vector<platform::TColor> colors = {
        platform::clBlack,  platform::clMaroon,  platform::clGreen, platform::clOlive,
        platform::clNavy,   platform::clPurple,  platform::clTeal,  platform::clGray,
        platform::clSilver, platform::clRed,     platform::clLime,  platform::clYellow,
        platform::clBlue,   platform::clFuchsia, platform::clAqua,  platform::clWhite};
    return colors;
}

// Each item carries its colour as data, and the handlers read that data and not the caption.
// Clearing and filling emit index changes, so this has to run while loading_ is set.
void FillColors(QComboBox* box, platform::TColor current) {
    box->clear();
    for (platform::TColor c : ColorChoices())
        box->addItem(QString::fromStdString(platform::ColorToString(c)), c);
    int index = box->findData(current);
    // A stored colour outside the sixteen is added at the end, so that it is shown as it is and
    // not replaced by a listed one.
    if (index < 0) {
        box->addItem(QString::fromStdString(platform::ColorToString(current)), current);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

TWinSpinEdit* Spin(QWidget* parent, int x, int y, int w, std::int64_t lo, std::int64_t hi) {
    auto* s = new TWinSpinEdit(parent);
    s->setGeometry(x, y, w, 22);
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    return s;
}

// A given width reserves the place for a text set later, as for the printer's name, whose label is
// made empty. Without a width the label takes the size of its text.
QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w = -1) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    if (w > 0) l->setFixedWidth(w);
    l->adjustSize();
    if (w > 0) l->setFixedWidth(w);
    return l;
}

// The buttons get the ids 0, 1, 2 in the order of the captions. Handlers cast an id to an enum or
// add 1 to it, so the captions must stay in the order of those values.
QButtonGroup* RadioRow(QGroupBox* box, const QStringList& captions, int y, int step) {
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], box);
        r->move(10 + i * step, y);
        r->adjustSize();
        group->addButton(r, i);
    }
    return group;
}

}  // namespace

void PreparePrinterSetupDialog(QPrintDialog& dialog) {
    dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
    // The PDF file is one of the printers; the pages and copies are the print settings'.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    // The dialog chooses the printer and its paper; it prints nothing itself.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QString::fromUtf16(kPrinterSetupOk));
    // Qt fills its list of printers as the dialog shows, naming the PDF file its own way.
    class TPdfEntryName : public QObject {
    public:
        using QObject::QObject;

    protected:
        // Acts when the dialog is shown. It finds Qt's list by its object name, and where there is
        // no such child nothing is renamed. Entries that already match an installed printer are
        // left, so a real queue with PDF in its name keeps it. Returning false lets the event go
        // on to the dialog.
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Show)
                if (auto* list = watched->findChild<QComboBox*>(QStringLiteral("printers")))
                    for (int i = 0; i < list->count(); ++i)
                        if (list->itemText(i).contains(QStringLiteral("PDF")) &&
                            !InstalledPrinterNames().contains(list->itemText(i)))
                            list->setItemText(i, QString::fromUtf16(kPdfPrinterName));
            return false;
        }
    };
    // The dialog is the filter's parent and deletes it.
    dialog.installEventFilter(new TPdfEntryName(&dialog));
}

// Without a limit the fields are not read at all, so a half-typed number in them does not block
// the buttons. With one, both must hold whole numbers of at least 1.
bool PageRangeActionsEnabled(bool limited, const QString& startPage, const QString& lastPage) {
    if (!limited) return true;
    const std::optional<std::int64_t> s = WholeNumber(startPage);
    const std::optional<std::int64_t> l = WholeNumber(lastPage);
    return s && l && *s >= 1 && *l >= 1;
}

TFormStringsPrinterEditor::TFormStringsPrinterEditor(const TStringsPrinter& printer,
                                                     const TPrintLines* lines, QWidget* owner)
    : QDialog(owner && owner->isWindow() ? owner : nullptr),
      printer_(engine::CreateComponent<TStringsPrinter>()),
      lines_(lines) {
    // From here on all edits go to this copy, which is why a cancelled dialog leaves the caller's
    // settings as they were.
    printer_->Assign(printer);
    printer_->SetOwnerWidget(this);
    // Set before Build, because labels, check boxes and radio buttons there size themselves to
    // their text in this font.
    setFont(PrintFormFont());
    Build();
}

TFormStringsPrinterEditor::~TFormStringsPrinterEditor() = default;

void TFormStringsPrinterEditor::Build() {
    setFixedSize(582, 324);

    // Printer, paper, orientation.
    auto* printerBox = new QGroupBox(QStringLiteral("プリンター"), this);
    printerBox->setGeometry(8, 4, 300, 96);
    Label(printerBox, QStringLiteral("プリンター名"), 10, 22);
    printerName_ = Label(printerBox, QString(), 90, 22, 200);
    Label(printerBox, QStringLiteral("用紙サイズ"), 10, 44);
    paperName_ = Label(printerBox, QString(), 90, 44, 200);
    Label(printerBox, QStringLiteral("用紙方向"), 10, 66);
    orientation_ = Label(printerBox, QString(), 90, 66, 24);
    orientationPicture_ = new QLabel(printerBox);
    orientationPicture_->setGeometry(116, 58, 32, 32);
    setup_ = new QPushButton(QStringLiteral("プリンター設定"), printerBox);
    setup_->setGeometry(180, 62, 110, 26);
    setup_->setAutoDefault(false);
    connect(setup_, &QPushButton::clicked, this, [this] {
        // Lives until the handler ends, so it covers the whole time the printer dialog is open.
        const uikit::TTopMostSuspension topMost;
        RefreshProgramPrinter();
        // The PDF file the dialog proposes is named after the document.
        ProgramPrinter().setDocName(PrintJobTitle(printer_->FileName()));
        // Works on the program's printer itself, not on the settings copy.
        QPrintDialog dialog(&ProgramPrinter(), this);
        PreparePrinterSetupDialog(dialog);
        // Only an accepted dialog counts as a choice. The labels are refreshed after a cancelled
        // one as well, since RefreshProgramPrinter may have moved the printer before it opened.
        if (uikit::ExecModal(dialog) == QDialog::Accepted) KeepChosenPrinter();
        ShowPrinter();
    });

    Label(this, QStringLiteral("フォント"), 16, 110);
    fontName_ = new QComboBox(this);
    fontName_->setGeometry(70, 106, 150, 22);
    connect(fontName_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // Clearing the list makes the text empty for a moment, and an empty name must not replace
        // the stored font.
        if (!loading_ && !name.isEmpty()) printer_->Font().SetName(ToSjis(name));
    });
    Label(this, QStringLiteral("サイズ"), 224, 110);
    fontSize_ = new QComboBox(this);
    fontSize_->setEditable(true);
    fontSize_->setGeometry(262, 106, 46, 22);
    // The sizes are added before the signal is connected: the first item added becomes the current
    // one, and the handler would see it as a choice of 6.
    for (int s = 6; s <= 30; ++s) fontSize_->addItem(QString::number(s));
    connect(fontSize_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (loading_) return;
        const std::optional<std::int64_t> v = WholeNumber(text);
        // Sizes from 1 to 999 are taken and anything else means 9. The handler runs on each
        // keystroke, so typing 12 sets 1 and then 12, and an emptied field sets 9.
        printer_->Font().SetSize(v && *v > 0 && *v < 1000 ? static_cast<int>(*v) : 9);
    });

    Label(this, QStringLiteral("部数"), 16, 140);
    // The number of copies is not stored in the settings: LoadControls puts it back to 1 and
    // PrintClick reads it from here.
    copies_ = Spin(this, 70, 136, 56, 1, 20);
    Label(this, QStringLiteral("印刷モード"), 140, 140);
    printMode_ = new QComboBox(this);
    printMode_->addItems(
        {QStringLiteral("白黒"), QStringLiteral("白黒強調あり"), QStringLiteral("カラー強調あり")});
    printMode_->setGeometry(206, 136, 102, 22);
    connect(printMode_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The index is cast directly, so the three captions must stay in the order of the enum. An
        // index of -1 means that nothing is selected and leaves the mode alone.
        if (!loading_ && i >= 0) printer_->SetPrintMode(static_cast<TStringsPrinterPrintMode>(i));
    });

    auto* rangeBox = new QGroupBox(QStringLiteral("印刷ページ "), this);
    rangeBox->setGeometry(8, 166, 300, 72);
    allPages_ = new QRadioButton(QStringLiteral("すべて"), rangeBox);
    allPages_->move(10, 20);
    allPages_->adjustSize();
    rangePages_ = new QRadioButton(QStringLiteral("指定範囲"), rangeBox);
    rangePages_->move(10, 44);
    rangePages_->adjustSize();
    startPage_ = Spin(rangeBox, 100, 42, 76, 1, 32768);
    Label(rangeBox, QStringLiteral("～"), 182, 46);
    lastPage_ = Spin(rangeBox, 200, 42, 76, 1, 32768);
    // One connection is enough: the two buttons share a parent and exclude each other, so choosing
    // either one toggles this one.
    connect(allPages_, &QRadioButton::toggled, this, [this] { RangeChanged(); });
    // The page numbers are not written to the copy as they are typed; a change only decides
    // whether the buttons can be used, and TakePageRange reads them later.
    startPage_->OnChange = [this] { UpdateActions(); };
    lastPage_->OnChange = [this] { UpdateActions(); };
    // A double click puts each end of the range at its outer limit.
    startPage_->OnDblClick = [this] { startPage_->SetValue(1); };
    lastPage_->OnDblClick = [this] { lastPage_->SetValue(TStringsPrinter::kMaxNumber); };

    lineNumber_ = new QCheckBox(QStringLiteral("行番号印刷"), this);
    lineNumber_->move(16, 248);
    lineNumber_->adjustSize();
    connect(lineNumber_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) printer_->SetLineNumber(on);
    });
    Label(this, QStringLiteral("行間"), 150, 250);
    marginLine_ = Spin(this, 182, 246, 56, 0, 100);
    marginLine_->OnChange = [this] {
        if (!loading_) printer_->SetMarginLine(SpinNumber(marginLine_, 0));
    };
    Label(this, QStringLiteral("mm"), 242, 250);

    // Columns, margins, header and footer.
    auto* columnBox = new QGroupBox(QStringLiteral("段組"), this);
    columnBox->setGeometry(320, 4, 254, 44);
    columns_ = RadioRow(columnBox, {"1", "2", "3"}, 18, 60);
    connect(columns_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Switching reports both the button that goes off and the one that goes on, and only the
        // second counts. Id 0 is the button for one column, hence the 1 added.
        if (on && !loading_) printer_->SetColumnCount(id + 1);
    });

    const char16_t* marginNames[4] = {u"左マージン", u"右マージン", u"上マージン", u"下マージン"};
    for (int i = 0; i < 4; ++i) {
        // Two by two: left and right margins in the upper row, top and bottom in the lower. The
        // last one, i = 3, lands at x 454 and y 84.
        const int x = 320 + (i % 2) * 134;
        const int y = 56 + (i / 2) * 28;
        // The label's five full-width characters take its whole width: the spin stands clear.
        Label(this, QString::fromStdU16String(marginNames[i]), x, y + 4, 60);
        margins_[i] = Spin(this, x + 61, y, 42, 0, 100);
        Label(this, QStringLiteral("mm"), x + 105, y + 4);
        // The index is captured by value, as the loop variable is gone when the handler runs. The
        // order left, right, top, bottom is the one LoadControls fills in.
        margins_[i]->OnChange = [this, i] {
            if (loading_) return;
            const int v = SpinNumber(margins_[i], 0);
            switch (i) {
                case 0:
                    printer_->SetMarginLeft(v);
                    break;
                case 1:
                    printer_->SetMarginRight(v);
                    break;
                case 2:
                    printer_->SetMarginTop(v);
                    break;
                default:
                    printer_->SetMarginBottom(v);
                    break;
            }
        };
    }

    auto* headerBox = new QGroupBox(QStringLiteral("ヘッダ位置"), this);
    headerBox->setGeometry(320, 116, 254, 44);
    headerAlign_ = RadioRow(headerBox,
                            {QStringLiteral("なし"), QStringLiteral("左寄せ"),
                             QStringLiteral("中央"), QStringLiteral("右寄せ")},
                            18, 58);
    connect(headerAlign_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // The first caption, for no header, has id 0, so the enum must start with that case; the
        // footer row uses the same enum in the same order.
        if (on && !loading_) printer_->SetHeaderAlign(static_cast<TStringsPrinterHeaderAlign>(id));
    });
    Label(this, QStringLiteral("ヘッダ文字列"), 324, 168);
    header_ = new QLineEdit(this);
    header_->setGeometry(398, 164, 146, 22);
    connect(header_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (!loading_) printer_->SetHeader(ToSjis(s));
    });
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setAutoDefault(false);
    help->setGeometry(550, 164, 24, 22);
    connect(help, &QPushButton::clicked, this,
            [this] { foundation::MsgInfoOK(this, kPrintKeywordHelp); });

    auto* footerBox = new QGroupBox(QStringLiteral("フッタ位置"), this);
    footerBox->setGeometry(320, 190, 254, 44);
    footerAlign_ = RadioRow(footerBox,
                            {QStringLiteral("無し"), QStringLiteral("左寄せ"),
                             QStringLiteral("中央"), QStringLiteral("右寄せ")},
                            18, 58);
    connect(footerAlign_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !loading_) printer_->SetFooterAlign(static_cast<TStringsPrinterHeaderAlign>(id));
    });
    Label(this, QStringLiteral("フッタ文字列"), 324, 244);
    footer_ = new QLineEdit(this);
    footer_->setGeometry(398, 240, 176, 22);
    connect(footer_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (!loading_) printer_->SetFooter(ToSjis(s));
    });

    // Actions.
    auto button = [this](const QString& caption, int x) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(x, 286, 108, 28);
        // None of the dialog's push buttons is an auto default, so that Enter in a field does not
        // press one of them by chance.
        b->setAutoDefault(false);
        return b;
    };
    print_ = button(QStringLiteral("印刷実行(&P)"), 126);
    preview_ = button(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ (&R)"), 238);
    save_ = button(QStringLiteral("設定保存(&S)"), 350);
    cancel_ = button(QStringLiteral("キャンセル"), 466);
    connect(print_, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(preview_, &QPushButton::clicked, this, [this] { PreviewClick(); });
    connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
    // Rejecting drops the edits along with the working copy.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The hidden panel.
    hidden_ = new QWidget(this);
    // These controls are never shown, yet they are loaded and write to the copy like the visible
    // ones, so the settings behind them follow the same path.
    hidden_->hide();
    fontColor_ = new QComboBox(hidden_);
    bkColor_ = new QComboBox(hidden_);
    headerColor_ = new QComboBox(hidden_);
    // The box and the setter are captured by value because the connection outlives this call. The
    // colour comes from the item's data, which also covers a colour FillColors has added.
    auto colorHandler = [this](QComboBox* box, auto set) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, set](int i) {
            if (!loading_ && i >= 0) set(static_cast<platform::TColor>(box->itemData(i).toInt()));
        });
    };
    colorHandler(fontColor_, [this](platform::TColor c) { printer_->Font().SetColor(c); });
    colorHandler(bkColor_, [this](platform::TColor c) { printer_->SetBkColor(c); });
    colorHandler(headerColor_, [this](platform::TColor c) { printer_->SetHeaderColor(c); });
    wordBreak_ = new QCheckBox(hidden_);
    connect(wordBreak_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) printer_->SetWordBreak(on);
    });
    pageOption_ = new QComboBox(hidden_);
    // In the order of the enum, because the handler casts the index and LoadControls sets it from
    // the stored value.
    pageOption_->addItems({"poBoth", "poOdd", "poEven"});
    connect(pageOption_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_ && i >= 0) printer_->SetPageOption(static_cast<TStringsPrinterPageOption>(i));
    });
    firstPage_ = Spin(hidden_, 0, 0, 50, 1, TStringsPrinter::kMaxNumber);
    firstPage_->OnChange = [this] {
        // An empty or unreadable field counts as 1 for the page and line numbers, and as 0 for the
        // distances in millimetres.
        if (!loading_) printer_->SetFirstPageNumber(SpinNumber(firstPage_, 1));
    };
    firstLine_ = Spin(hidden_, 0, 0, 50, 1, TStringsPrinter::kMaxNumber);
    firstLine_->OnChange = [this] {
        if (!loading_) printer_->SetFirstLineNumber(SpinNumber(firstLine_, 1));
    };
    columnSpace_ = Spin(hidden_, 0, 0, 50, 0, 100);
    columnSpace_->OnChange = [this] {
        if (!loading_) printer_->SetColumnSpace(SpinNumber(columnSpace_, 0));
    };
}

void TFormStringsPrinterEditor::showEvent(QShowEvent* e) {
    setWindowTitle(QString::fromStdU16String(kPrintProgramName) + QStringLiteral(" - 印刷設定"));
    // A queue may have come or gone since the last print.
    RefreshProgramPrinter();
    // Runs at each showing, so a dialog shown again starts from what its copy holds. It comes
    // after the refresh because it also displays the printer.
    LoadControls();
    // Centred the first time only, so that a dialog the user has moved stays where it was put.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(e);
}

void TFormStringsPrinterEditor::ShowPrinter() {
    TStringsPrinterInfo& info = printer_->PrinterInfo();
    printerName_->setText(QString::fromStdU16String(info.PrinterName()));
    paperName_->setText(QString::fromStdU16String(info.PaperName()));
    // The orientation is read from the program's printer, while the names come from the copy's
    // printer information.
    const bool landscape = ProgramPrinter().pageLayout().orientation() != QPageLayout::Portrait;
    orientation_->setText(landscape ? QStringLiteral("横") : QStringLiteral("縦"));
    orientationPicture_->setPixmap(PaperPicture(landscape));
}

void TFormStringsPrinterEditor::LoadControls() {
    // From here to the reset below the handlers leave the copy alone. Otherwise a control set
    // early could write its value, already changed to fit the control, over a setting.
    loading_ = true;
    TStringsPrinter& p = *printer_;

    QStringList families;
    for (const QString& f : QFontDatabase::families())
        if (!f.startsWith(u'@')) families << f;
    fontName_->clear();
    fontName_->addItems(families);
    // A stored name that is not installed here ("FixedSys") prints in the font it is mapped
    // to, as the editor shows it: that is the font shown. The stored name stays until one
    // is chosen.
    QString current = FromSjis(p.Font().Name());
    if (fontName_->findText(current) < 0) current = platform::SubstituteFontFamily(current);
    // A family still not in the list goes to its top, so the search that follows always finds an
    // entry.
    if (fontName_->findText(current) < 0) fontName_->insertItem(0, current);
    fontName_->setCurrentIndex(fontName_->findText(current));
    fontSize_->setCurrentText(QString::number(p.Font().Size()));
    FillColors(fontColor_, p.Font().Color());
    FillColors(bkColor_, p.BkColor());
    FillColors(headerColor_, p.HeaderColor());

    ShowPrinter();
    copies_->SetValue(1);
    const int firstPage = p.FirstPageNumber();
    (p.RangeOption() == roLimited ? rangePages_ : allPages_)->setChecked(true);
    startPage_->SetValue(p.StartPage());
    lastPage_->SetValue(p.LastPage());
    lineNumber_->setChecked(p.LineNumber());
    marginLine_->SetValue(p.MarginLine());
    // Relies on a column count from 1 to 3: button() returns nullptr for an id that no button has.
    // The header and footer positions below need a matching button in the same way.
    columns_->button(p.ColumnCount() - 1)->setChecked(true);
    margins_[0]->SetValue(p.MarginLeft());
    margins_[1]->SetValue(p.MarginRight());
    margins_[2]->SetValue(p.MarginTop());
    margins_[3]->SetValue(p.MarginBottom());
    headerAlign_->button(p.HeaderAlign())->setChecked(true);
    header_->setText(FromSjis(p.Header()));
    footerAlign_->button(p.FooterAlign())->setChecked(true);
    footer_->setText(FromSjis(p.Footer()));
    wordBreak_->setChecked(p.WordBreak());
    pageOption_->setCurrentIndex(p.PageOption());
    firstPage_->SetValue(firstPage);
    firstLine_->SetValue(p.FirstLineNumber());
    columnSpace_->SetValue(p.ColumnSpace());

    const bool hasLines = lines_ != nullptr;
    // Without a text to print the printer's labels and its setup button are greyed; the settings
    // themselves can still be edited.
    for (QWidget* w : {static_cast<QWidget*>(printerName_), static_cast<QWidget*>(paperName_),
                       static_cast<QWidget*>(orientation_), static_cast<QWidget*>(setup_)})
        w->setEnabled(hasLines);
    // A mode beyond the three listed shows as no selection, and the stored one stays until the
    // user picks another.
    printMode_->setCurrentIndex(p.PrintMode() <= pmColorToken ? p.PrintMode() : -1);
    loading_ = false;
    // Called after loading_ is cleared, so that the range option reaches the copy and the fields
    // and buttons match what was loaded, even if no radio button changed.
    RangeChanged();
}

// Also runs while the controls are loading, when it only enables or greys the fields.
void TFormStringsPrinterEditor::RangeChanged() {
    const bool limited = rangePages_->isChecked();
    startPage_->setEnabled(limited);
    lastPage_->setEnabled(limited);
    // The first page number stays: a limited range numbers its pages as the whole text does.
    if (!loading_) printer_->SetRangeOption(limited ? roLimited : roWhole);
    UpdateActions();
}

// Looks at the texts and not the values, so an emptied field greys the buttons at once. Saving is
// blocked too, as it stores the range.
void TFormStringsPrinterEditor::UpdateActions() {
    const bool on =
        PageRangeActionsEnabled(rangePages_->isChecked(), startPage_->Text(), lastPage_->Text());
    print_->setEnabled(on);
    preview_->setEnabled(on);
    save_->setEnabled(on);
}

void TFormStringsPrinterEditor::TakePageRange() {
    // With the whole text chosen, the stored start and last pages are kept for the next time a
    // range is wanted.
    if (printer_->RangeOption() != roLimited) return;
    printer_->SetStartPage(SpinNumber(startPage_, 1));
    printer_->SetLastPage(SpinNumber(lastPage_, TStringsPrinter::kMaxNumber));
}

// The range has to be taken first, since Print works from the copy. Closing with accept also makes
// the caller keep the edited settings.
void TFormStringsPrinterEditor::PrintClick() {
    TakePageRange();
    if (!lines_) return;
    // Clamped in 64 bits before it is narrowed, so the loop runs between 1 and 20 times.
    const int copies = static_cast<int>(std::clamp<std::int64_t>(copies_->Value(), 1, 20));
    // Each copy is a print run of its own. When one reports false the rest are skipped and the
    // dialog stays open.
    for (int i = 0; i < copies; ++i)
        if (!printer_->Print(*lines_)) return;
    accept();
}

void TFormStringsPrinterEditor::PreviewClick() {
    TakePageRange();
    if (!lines_) return;
    // The dialog closes only if the preview ended in printing; after any other result the user is
    // back at the settings.
    if (printer_->Preview(*lines_) == kPreviewPrinted) accept();
}

void TFormStringsPrinterEditor::SaveClick() {
    // Saving only accepts the dialog; the caller copies the settings out afterwards.
    TakePageRange();
    accept();
}

// Returns true only when the dialog was accepted and the settings were replaced. After a cancel,
// or without a printer, nothing has been changed.
bool ShowStringsPrinterEditor(TStringsPrinter* printer, const TPrintLines* lines, QWidget* owner) {
    if (!printer) return false;
    TFormStringsPrinterEditor dialog(*printer, lines, owner);
    if (uikit::ExecModal(dialog) != QDialog::Accepted) return false;
    printer->Assign(dialog.StringsPrinter1());
    return true;
}

bool PreviewStringsPrinter(TStringsPrinter* printer, const TPrintLines* lines, QWidget* owner) {
    if (!printer || !lines) return false;
    auto copy = engine::CreateComponent<TStringsPrinter>();
    // The preview runs on a copy, so the caller's object does not get the owner widget set here.
    copy->Assign(*printer);
    copy->SetOwnerWidget(owner);
    // The editor opens only if the preview was left by asking for the settings. Any other end
    // returns false and changes nothing in the caller's settings, even if pages were printed.
    if (copy->Preview(*lines) != kPreviewSettings) return false;
    TFormStringsPrinterEditor dialog(*copy, lines, owner);
    const int result = uikit::ExecModal(dialog);
    // The working copy is taken over whatever the dialog's result; only the return value tells
    // whether it was accepted.
    printer->Assign(dialog.StringsPrinter1());
    return result == QDialog::Accepted;
}

}  // namespace tev::tools
