// The find dialog, the phrase palette and a stored component, which each open a connection of
// their own to the settings database, once the session's settings have found it held by
// another program: they keep off it as the session does, without a wait, also once the hold
// has gone.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "common/HeldDatabase.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/RegManager.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/FormHelpers.h"
#include "tools/find/FindFakes.h"
#include "tools/find/SQLFormSearch.h"
#include "tools/phrases/FormTeikeiIns.h"
#include "tools/phrases/PhraseStore.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

namespace tev::tools {
namespace {

using test::kBase;
using test::kEditorKey;
using test::Settle;

// Stands in for the phrase store with an empty list, and reports success on saving, so the
// palette's only stored state in this test is what it reads from the settings database.
class TNoPhrases : public IPhraseStore {
public:
    TFixedPhrases FixedPhrases() const override { return {}; }
    platform::TFileResult StoreFixedPhrases(const TFixedPhrases&) override {
        return platform::TFileResult::Success();
    }
};

// The order of the members matters: the folder gives the database path, and the environment
// variable must name that path before the component and the session are made. Destruction runs in
// reverse, so the variable outlives both.
class HeldSettingsDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureFindApp();
        window_ = std::make_unique<test::TFakeFindWindow>();
        platform::TRegistryStore store;
        // The stored values differ from what the forms show without them: a checked box against a
        // default of unchecked, and 300, 200 against the caret position 100, 100. A form that read
        // the database would therefore give itself away.
        store.WriteString(searchKey_, "MatchCase", "1");
        store.WriteString(mainKey_, "TeikeiLeft", "300");
        store.WriteString(mainKey_, "TeikeiTop", "200");
        store.WriteBinary(mainKey_, "Component", platform::WriteComponentStream(*component_));
        session_.HoldNotices();
        foundation::SetSessionSettings(&session_);
    }
    void TearDown() override {
        // The session is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        foundation::SetSessionSettings(nullptr);
        Settle();
    }

    // Each use of the settings the way a user meets it; none may wait on the database.
    void UseEach() {
        using namespace std::chrono_literals;
        // Each use is a separate function so that each is timed against its own limit, and a wait
        // in one can't hide in the sum.
        const std::function<void()> uses[] = {
            [this] {
                QPointer<TSQLFormSearch> d =
                    TSQLFormSearch::CreateFor(window_.get(), kEditorKey, false, kBase, {}, {});
                d->show();
                EXPECT_FALSE(d->chkMatchCase()->isChecked()) << "the default, not the stored";
                d->ComboBox1()->SetText(u"x");
                // Accepting the dialog is the point where its options would be stored; the test
                // looks for them at its end.
                d->btnOK()->click();
                Settle();
            },
            [this] {
                QPointer<TFormTeikeiIns> palette = new TFormTeikeiIns(
                    nullptr, platform::WindowIdOf(window_.get()), phrases_, {100, 100}, work_);
                EXPECT_EQ(palette->pos(), QPoint(100, 100)) << "beside the caret";
                palette->show();
                // Moved away from the stored place before closing, so that a position written on
                // close would change the 300 and 200 checked later.
                palette->move(500, 400);
                palette->close();
                Settle();
            },
            [this] {
                auto c = engine::CreateComponent<engine::TFileExtComponent>();
                // The value does exist, written by SetUp, so Missing here means that the database
                // was not consulted.
                EXPECT_EQ(c->ReadReg(kBase, "MAIN", "Component"), engine::TStreamLoad::Missing);
                // The added extension makes the component differ from its stored bytes, so a write
                // that got through would show in the last comparison.
                c->FileExtList().Add(".new");
                EXPECT_FALSE(c->WriteReg(kBase, "MAIN", "Component"));
            },
        };
        for (const auto& use : uses) {
            const auto start = std::chrono::steady_clock::now();
            use();
            // Far beyond the work, short of one wait on the database.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        }
    }

    const std::string searchKey_ = std::string(kBase) + "\\Search\\Options";
    const std::string mainKey_ = std::string(kBase) + "\\MAIN";
    const platform::TRect work_{0, 0, 1280, 1024};
    ::tev::test::TempFolder dir_;
    const std::string db_ = dir_ / "registry.db";
    ::tev::test::ScopedEnv registry_{"TEV_REGISTRY", db_.c_str()};
    std::unique_ptr<engine::TFileExtComponent> component_ =
        engine::CreateComponent<engine::TFileExtComponent>();
    foundation::TRegManager session_;
    std::unique_ptr<test::TFakeFindWindow> window_;
    TNoPhrases phrases_;
};

TEST_F(HeldSettingsDatabase, WhatTheSessionFoundHeldIsLeftAloneByTheDialogsAndComponents) {
    const std::string stored = platform::TRegistryStore().ReadBinary(mainKey_, "Component").value();
    {
        ::tev::test::HeldDatabase hold(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
        // This call is how the session learns of the hold, so it has to come before the first
        // round of uses.
        EXPECT_THROW(session_.Registry(), platform::ERegistryLocked);
        UseEach();
    }
    // The hold is gone with its scope, yet the same expectations apply: what counts is what the
    // session found, not the present state of the database.
    UseEach();

    // A store opened directly does not go through the session, so it can show what is really in
    // the database. SetUp never wrote "Direction", so its presence would come from the dialog.
    platform::TRegistryStore store;
    EXPECT_EQ(store.ReadString(searchKey_, "MatchCase"), "1");
    EXPECT_FALSE(store.ValueExists(searchKey_, "Direction")) << "the dialog stored its options";
    EXPECT_EQ(store.ReadString(mainKey_, "TeikeiLeft"), "300");
    EXPECT_EQ(store.ReadString(mainKey_, "TeikeiTop"), "200");
    EXPECT_EQ(store.ReadBinary(mainKey_, "Component"), stored);
}

}  // namespace
}  // namespace tev::tools
