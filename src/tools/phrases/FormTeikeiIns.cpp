/*
 * Shows the fixed phrases five at a time and tells an editor window which one to insert when a
 * button is clicked. A tab change refills the same five read-only editors from the phrase store,
 * and a click turns tab and row into a phrase number that is sent to the window. The constructor
 * builds and fills the widgets before it places the palette, because the position depends on the
 * finished size. Closing runs through done, which writes the position that the next palette reads.
 */
#include "tools/phrases/FormTeikeiIns.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "editorctl/document/KestoEditorsGeneral.h"
#include "foundation/RegManager.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/ControlHost.h"
#include "tools/phrases/FormSQL.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools {
namespace {

constexpr std::string_view kMainKey = "\\Software\\Kesto\\TevEditor\\MAIN";

// The whole text must be one decimal integer that fits an int: "-40" gives -40, while "", "40px",
// " 40" and an overflowing number give nothing.
std::optional<int> ReadPosition(platform::TRegistryStore& store, std::string_view name) {
    const std::optional<std::string> text =
        store.ReadString(kMainKey, name, foundation::kMaxSettingValueBytes);
    if (!text) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Both halves must be readable. One missing or malformed value, or a registry error, gives
// nothing, and the palette then opens at the caret.
std::optional<platform::TPoint> StoredPosition() {
    try {
        const std::unique_ptr<platform::TRegistryStore> store = foundation::OpenSettingsStore();
        const std::optional<int> left = ReadPosition(*store, "TeikeiLeft");
        const std::optional<int> top = ReadPosition(*store, "TeikeiTop");
        if (left && top) return platform::TPoint{*left, *top};
    } catch (const platform::ERegistryError&) {
    }
    return std::nullopt;
}

}  // namespace

// Tag 3 on tab index 1 gives 3 + 5 = 8. Another index, such as the -1 of a tab bar without tabs,
// counts as the first tab.
int PalettePhraseNumber(int tabIndex, int tag) {
    return tag + (tabIndex == 1 ? kPalettePhraseRows : 0);
}

platform::TPoint PalettePosition(const platform::TPoint* stored, platform::TPoint caret, int width,
                                 int height, const platform::TRect& workArea) {
    platform::TPoint p = uikit::ClampToWorkArea(stored ? *stored : caret, width, height, workArea);
    // The left and top edges are settled last, so they win when the palette is larger than the
    // work area.
    p.X = std::max(workArea.Left, p.X);
    p.Y = std::max(workArea.Top, p.Y);
    return p;
}

TFormTeikeiIns::TFormTeikeiIns(QWidget* ownerForm, platform::TWindowId window,
                               const IPhraseStore& store, platform::TPoint caret,
                               const platform::TRect& workArea)
    : uikit::TNeoSDIDialog(ownerForm), window_(window), store_(store) {
    setObjectName(QStringLiteral("FormTeikeiIns"));
    setWindowTitle(QString::fromUtf16(u"定型句挿入"));
    // Closing also deletes the palette, so pointers to it and to its widgets end there.
    setAttribute(Qt::WA_DeleteOnClose);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("SpTBXTabSet1"));
    tabs_->addTab(QStringLiteral("1-5"));
    tabs_->addTab(QStringLiteral("6-10"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < kPalettePhraseRows; ++i) {
        auto* host = new platform::TControlHost(this);
        host->setObjectName(QStringLiteral("Editor%1").arg(i + 1));
        host->setFixedHeight(44);
        host->setMinimumWidth(260);
        auto& e = editors_[static_cast<size_t>(i)];
        e = engine::TEditor::Create<editorctl::TKestoEditorsGeneralUse>();
        e->SetSurface(host);
        e->SetReadOnly(true);
        ApplyPhraseEditorProp(*e, engine::ssNone);
        auto* button = new QPushButton(QStringLiteral("%1").arg(i + 1), this);
        button->setObjectName(QStringLiteral("BtnTeikei%1").arg(i + 1));
        button->setProperty("Tag", i + 1);
        // QDialog would otherwise let Enter press one of these buttons and so insert a phrase.
        button->setAutoDefault(false);
        button->setFixedWidth(32);
        buttons_[static_cast<size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { InsertPhrase(i + 1); });
        grid->addWidget(host, i, 0);
        grid->addWidget(button, i, 1, Qt::AlignTop);
    }
    closeButton_ = new QPushButton(QString::fromUtf16(u"閉じる"), this);
    closeButton_->setObjectName(QStringLiteral("TBXButton1"));
    closeButton_->setAutoDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the rows exist: adding the first tab already emits currentChanged, and
    // FillEditors dereferences all five editors.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { FillEditors(); });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(tabs_);
    all->addLayout(grid);
    all->addLayout(bottom);
    FillEditors();
    adjustSize();

    const std::optional<platform::TPoint> stored = StoredPosition();
    const platform::TPoint at =
        PalettePosition(stored ? &*stored : nullptr, caret, width(), height(), workArea);
    move(at.X, at.Y);
}

TFormTeikeiIns::~TFormTeikeiIns() {
    // The editors draw on the hosts, which are child widgets deleted later by the base destructor,
    // so the editors go first.
    for (auto& e : editors_) e.reset();
}

editorctl::TKestoEditorsGeneralUse& TFormTeikeiIns::PhraseEditor(int index) const {
    return *editors_.at(static_cast<size_t>(index));
}

// Reads the store afresh on each call, so a tab change also picks up phrases stored since. On tab
// index 1, row i = 2 has tag 3, number 8 and array index 7.
void TFormTeikeiIns::FillEditors() {
    const TFixedPhrases phrases = store_.FixedPhrases();
    for (int i = 0; i < kPalettePhraseRows; ++i) {
        editorctl::TKestoEditorsGeneralUse& e = *editors_[static_cast<size_t>(i)];
        e.Lines().SetText(
            phrases[static_cast<size_t>(PalettePhraseNumber(tabs_->currentIndex(), i + 1) - 1)]);
        e.SetRow(0);
    }
}

// The message carries only the phrase number, 1 to 10, and not the text on show.
void TFormTeikeiIns::InsertPhrase(int tag) {
    const int number = PalettePhraseNumber(tabs_->currentIndex(), tag);
    uikit::SendAppMessage(window_, uikit::Message(uikit::WM_TEV_INSERTPHRASE,
                                                  static_cast<std::uint64_t>(number), number));
}

void TFormTeikeiIns::done(int result) {
    if (!positionSaved_) {
        // Set before the attempt, so a second call does not write again even if the first one
        // failed.
        positionSaved_ = true;
        try {
            const std::unique_ptr<platform::TRegistryStore> store = foundation::OpenSettingsStore();
            // Left and top are committed together, and the batch is declared after the store so
            // that it is destroyed first.
            platform::TRegistryStore::TTransaction batch(*store);
            store->WriteString(kMainKey, "TeikeiLeft", std::to_string(x()));
            store->WriteString(kMainKey, "TeikeiTop", std::to_string(y()));
            batch.Commit();
        } catch (const platform::ERegistryError&) {
            // The next palette opens beside the caret instead.
        }
    }
    uikit::TNeoSDIDialog::done(result);
}

}  // namespace tev::tools
