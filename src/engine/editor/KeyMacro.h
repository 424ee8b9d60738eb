#pragma once
// The keyboard macro recorder. It records the key-downs, characters and input-method
// results that one editor's window delivers (standing in front of the editor in the
// window's event path while it records), plays them back through that same path so the
// editor's own keyboard handling does the work again, and saves and loads a recording as
// text lines (".kmc" files), one recorded message per line. A key press is recorded as the
// window offers it to its shortcut keys, before a command of the window may take it, and a
// played key-down is offered to them again: a recorded F3 finds the next hit again. A line:
//   CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // a
// A loaded file is checked whole and replaces the held recording only when every line is
// sound; saving follows the saving rule.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PropertyTable.h"
#include "platform/core/SafeFile.h"
#include "platform/ui/ControlSurface.h"

namespace tev::engine {

class TEditor;

// The recorded messages: a composed character, a key-down and a character.
inline constexpr std::uint32_t WM_IME_CHAR = 0x0286;
inline constexpr std::uint32_t CN_KEYDOWN = 0xBD00;
inline constexpr std::uint32_t CN_CHAR = 0xBD02;

struct TKeyMacroRecord {
    std::uint32_t Msg = 0;
    // A virtual-key code, or a character (a double-byte one with its lead byte high).
    std::uint16_t CharCode = 0;
    std::int32_t KeyData = 0;
    // The key states of Shift, Ctrl and Alt when it was recorded: 0x80 down, 0x01 toggled.
    std::uint8_t Shift = 0;
    std::uint8_t Ctrl = 0;
    std::uint8_t Alt = 0;

    bool operator==(const TKeyMacroRecord&) const = default;
};

class TKeyMacro : public platform::TComponent, private platform::IControlEvents {
public:
    enum TState : std::uint8_t { msIdle, msRecording, msHeld, msPlaying };
    // A file larger than this, or holding more records, does not load.
    static constexpr std::int64_t kMaxFileBytes = 16 << 20;
    static constexpr std::size_t kMaxRecords = 1'000'000;

    TKeyMacro() = default;
    ~TKeyMacro() override;

    // The editor recorded and played into; cleared when it goes.
    TEditor* Control() const { return FControl; }
    virtual void SetControl(TEditor* Value);
    // Tells OnMessage when playback is cancelled or a load fails.
    bool ShowDialog() const { return FShowDialog; }
    void SetShowDialog(bool Value) { FShowDialog = Value; }
    TState State() const { return FState; }
    const std::vector<TKeyMacroRecord>& Records() const { return FRecords; }
    // Characters not to record; each one skipped counts it down.
    int SkipCharCount() const { return FSkipCharCount; }
    void SetSkipCharCount(int Value) { FSkipCharCount = Value; }
    // Why the last load or save failed.
    const std::string& LastError() const { return FLastError; }
    // The last load failed before any data was read: the file could not be opened or read,
    // and LastError says why in the user's words.
    bool LastLoadUnread() const { return FLastLoadUnread; }

    // Every change of State.
    std::function<void(platform::TPersistent* Sender)> OnChange;
    // Shows a message to the user (the window sets it).
    std::function<void(std::string_view Text)> OnMessage;

    virtual void StartRecord();
    virtual void EndRecord();
    virtual void CancelRecord();
    virtual void Play();
    // Ends a playback after the message being played.
    virtual void StopPlay();
    virtual void Stop();

    // The recording as text, each line ending with CR LF.
    virtual std::string SaveToStream() const;
    // A text that is not sound loads nothing and leaves the recorder empty.
    virtual bool LoadFromStream(std::string_view Text);
    virtual bool LoadFromFile(const std::string& FileName);
    virtual platform::TFileResult SaveToFile(const std::string& FileName);
    bool LoadFromFileW(std::u16string_view FileName);
    platform::TFileResult SaveToFileW(std::u16string_view FileName);

    // The text of one record, without its line break.
    static std::string RecordLine(const TKeyMacroRecord& Record);
    // The records of a whole text; false, with Records untouched and Error telling why,
    // when any line is not a sound record.
    static bool ParseRecords(std::string_view Text, std::vector<TKeyMacroRecord>& Records,
                             std::string& Error);

protected:
    virtual void HookControl();
    virtual void UnhookControl();
    virtual void RecordMessage(std::uint32_t Msg, std::uint16_t CharCode, std::uint32_t KeyData);
    virtual void SetState(TState Value);
    virtual void DoChange();
    // Where derived recorders put events around loading and saving.
    virtual bool LoadFromStreamHook(std::string_view Text) { return LoadFromStream(Text); }
    virtual std::string SaveToStreamHook() const { return SaveToStream(); }

private:
    // The window's events pass through while recording.
    void Paint(platform::ICanvas& canvas, const platform::TRect& clip) override;
    void KeyDown(const platform::TKeyEvent& e) override;
    void ShortcutKey(const platform::TKeyEvent& e) override;
    void KeyUp(const platform::TKeyEvent& e) override;
    void Char(const platform::TCharEvent& e) override;
    void ImeComposition(const platform::TImeComposition& e) override;
    void ImeNotify(int Command) override;
    platform::TImeSurroundingText ImeSurroundingText() const override;
    void MouseDown(const platform::TMouseEvent& e) override;
    void MouseDoubleClick(const platform::TMouseEvent& e) override;
    void MouseUp(const platform::TMouseEvent& e) override;
    void MouseMove(const platform::TMouseEvent& e) override;
    void MouseWheel(const platform::TWheelEvent& e) override;
    void FocusIn() override;
    void FocusOut() override;
    void Resize() override;
    void HScroll(platform::TScrollCode code, int pos) override;
    void VScroll(platform::TScrollCode code, int pos) override;
    void DisplayChange() override;
    void WindowDestroyed() override;
    bool WantTabs() const override;
    bool WantReturns() const override;
    platform::IControlEvents* Target() const;
    void Message(std::string_view Text);
    void PlayRecord(const TKeyMacroRecord& Record);

    TEditor* FControl = nullptr;
    platform::IControlSurface* FHooked = nullptr;
    bool FShowDialog = false;
    TState FState = msIdle;
    int FSkipCharCount = 0;
    std::vector<TKeyMacroRecord> FRecords;
    std::string FLastError;
    bool FLastLoadUnread = false;
    bool FDestroying = false;
    // The key recorded as it was offered to the window's shortcut keys, until its KeyDown
    // comes (no command took it) or it is released: recorded once either way.
    std::optional<platform::TKeyEvent> FOffered;
};

}  // namespace tev::engine
