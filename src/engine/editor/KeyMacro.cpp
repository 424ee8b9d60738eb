/*
 * Records one editor's keyboard input by taking the editor's place as the event sink of its
 * window, noting what arrives and passing each event on to the editor. The states run from msIdle
 * through msRecording to msHeld, and playback goes from msHeld to msPlaying and back. Playback
 * feeds a copy of the records into the window's current sink, setting the Shift, Ctrl and Alt
 * states of each record first. The text form is written by RecordLine and read back by
 * ParseRecords, which builds a list of its own so that a bad line cannot leave half a macro
 * behind.
 */
#include "engine/editor/KeyMacro.h"

#include <algorithm>
#include <cctype>

#include "engine/editor/Editor.h"
#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/ui/KeyboardState.h"

namespace tev::engine {

namespace {

// Written by RecordLine and searched for by ParseRecords, so both must use the same text. The
// spaces belong to it: a bare "//" at the start of a line is not taken as a comment.
constexpr std::string_view kComment = " // ";

std::string_view PrefixOf(std::uint32_t msg) {
    switch (msg) {
        case WM_IME_CHAR:
            return "WM_IME_CHAR: ";
        case CN_KEYDOWN:
            return "CN_KEYDOWN: ";
        default:
            return "CN_CHAR: ";
    }
}

// Tests the down bit alone: 0x80 and 0x81 count as held, while 0x01 (toggled but up) does not.
platform::TShiftState ShiftOf(const TKeyMacroRecord& r) {
    platform::TShiftState shift = 0;
    if (r.Shift & 0x80) shift |= platform::ssShift;
    if (r.Ctrl & 0x80) shift |= platform::ssCtrl;
    if (r.Alt & 0x80) shift |= platform::ssAlt;
    return shift;
}

// KeyData is left out of the comparison, so two events that differ only there still count as one
// press.
bool SameKeyPress(const platform::TKeyEvent& a, const platform::TKeyEvent& b) {
    return a.Key == b.Key && a.Shift == b.Shift && a.SysKey == b.SysKey;
}

// The integers of one line of the text: decimal with an optional minus, or "$" and hex
// digits; words and symbols between them are skipped. False when a number is too long to
// be any field.
bool LineIntegers(std::string_view line, std::vector<std::int64_t>& out, bool& hasTokens) {
    hasTokens = false;
    for (size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // Set by any character that is not white space, so a line holding just ";" is not blank:
        // it goes on to fail for having too few numbers.
        hasTokens = true;
        // A minus counts as a sign only directly before a digit, and "$" as hex only directly
        // before a hex digit: "-5" gives -5 and "$1F" gives 31. Elsewhere both are skipped as
        // symbols.
        const bool minus = c == '-' && i + 1 < line.size() &&
                           std::isdigit(static_cast<unsigned char>(line[i + 1]));
        const bool hex = c == '$' && i + 1 < line.size() &&
                         std::isxdigit(static_cast<unsigned char>(line[i + 1]));
        if (std::isdigit(c) || minus || hex) {
            i += minus || hex ? 1 : 0;
            const int base = hex ? 16 : 10;
            std::int64_t value = 0;
            int digits = 0;
            while (i < line.size() && (hex ? std::isxdigit(static_cast<unsigned char>(line[i]))
                                           : std::isdigit(static_cast<unsigned char>(line[i])))) {
                const char d = line[i];
                value =
                    value * base + (std::isdigit(static_cast<unsigned char>(d))
                                        ? d - '0'
                                        : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
                // The limit counts digits, leading zeros included. It is tested after the digit is
                // added, so at most 13 digits are accumulated; even in hex that stays below 2^52
                // and cannot overflow the 64-bit value.
                if (++digits > 12) return false;
                ++i;
            }
            out.push_back(minus ? -value : value);
        } else if (std::isalpha(c) || c == '_') {
            // A word is skipped together with the digits inside it, so a name such as "F12" does
            // not yield the number 12.
            while (i < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
                ++i;
        } else {
            ++i;
        }
    }
    return true;
}

}  // namespace

// FDestroying is set first so that ending a recording or playback here raises no OnChange. The
// sink is handed back and the free notification removed because both refer to this object.
TKeyMacro::~TKeyMacro() {
    FDestroying = true;
    if (FState == msRecording) EndRecord();
    if (FState == msPlaying) StopPlay();
    UnhookControl();
    if (FControl) FControl->RemoveFreeNotification(this);
}

// ---- the control

void TKeyMacro::SetControl(TEditor* Value) {
    if (Value == FControl) return;
    if (FControl) FControl->RemoveFreeNotification(this);
    if (FState == msRecording) {
        // Must come before FControl changes: UnhookControl gives the window's sink back to the
        // editor FControl names, which has to be the old one. With a new editor the recording goes
        // on and keeps its records; with none it is cancelled and they are dropped.
        UnhookControl();
        FControl = Value;
        if (Value)
            HookControl();
        else
            CancelRecord();
    } else {
        FControl = Value;
    }
    // When the editor is freed this clears FControl, which also cancels a running recording.
    // During playback, Play sees the null after the current message and ends.
    if (FControl) FControl->AddFreeNotification(this, [this] { SetControl(nullptr); });
}

// FHooked remembers the surface whose sink was replaced, so a second call changes nothing and
// UnhookControl finds the right window even if the editor has moved.
void TKeyMacro::HookControl() {
    if (!FControl || !FControl->Surface() || FHooked) return;
    FHooked = FControl->Surface();
    FHooked->SetEventSink(this);
}

// Gives up the sink only while it is still this recorder; a sink that someone else set meanwhile
// is left alone. The editor gets it back if it still sits on that surface, otherwise the surface
// is left with none.
void TKeyMacro::UnhookControl() {
    if (!FHooked) return;
    // The editor may have left the window meanwhile; then it no longer takes its events.
    if (FHooked->EventSink() == this)
        FHooked->SetEventSink(FControl && FControl->Surface() == FHooked ? FControl : nullptr);
    FHooked = nullptr;
}

platform::IControlEvents* TKeyMacro::Target() const {
    return FControl;
}

// ---- state

void TKeyMacro::SetState(TState Value) {
    FState = Value;
    if (!FDestroying) DoChange();
}

void TKeyMacro::DoChange() {
    if (OnChange) OnChange(this);
}

void TKeyMacro::Message(std::string_view Text) {
    if (FShowDialog && OnMessage) OnMessage(Text);
}

// Starting drops the held recording. The state is set before the sink is taken, so OnChange runs
// before any event passes through the recorder.
void TKeyMacro::StartRecord() {
    if (!FControl || FState == msRecording || FState == msPlaying) return;
    FRecords.clear();
    SetState(msRecording);
    HookControl();
}

void TKeyMacro::EndRecord() {
    if (FState != msRecording) return;
    SetState(msHeld);
    UnhookControl();
}

// Passes through msHeld on the way to msIdle, so OnChange fires twice; at the first call the
// records are still there.
void TKeyMacro::CancelRecord() {
    if (FState != msRecording) return;
    EndRecord();
    FRecords.clear();
    SetState(msIdle);
}

// Just changes the state. The loop in Play notices after the message in progress and leaves; the
// records stay for another playback.
void TKeyMacro::StopPlay() {
    if (FState == msPlaying) SetState(msHeld);
}

// Works from any state and leaves nothing to play. The records are cleared after the msIdle
// notification, so a handler called there can still read them.
void TKeyMacro::Stop() {
    if (FState == msRecording) EndRecord();
    if (FState == msPlaying) StopPlay();
    SetState(msIdle);
    FRecords.clear();
}

// ---- recording

void TKeyMacro::RecordMessage(std::uint32_t Msg, std::uint16_t CharCode, std::uint32_t KeyData) {
    if (FState != msRecording) return;
    // Characters to skip are counted down only while recording, and key-downs and input-method
    // results do not use up the count.
    if (Msg == CN_CHAR && FSkipCharCount > 0) {
        --FSkipCharCount;
        return;
    }
    // At the limit further messages are dropped and the recording stays open, so that what is
    // saved never holds more records than ParseRecords accepts.
    if (FRecords.size() >= kMaxRecords) return;
    // The modifiers are read from the keyboard state at this moment, not from the event, which
    // keeps the toggle bit as well as the down bit.
    const platform::TKeyboardState keys = platform::GetKeyboardState();
    FRecords.push_back({Msg, CharCode, static_cast<std::int32_t>(KeyData), keys[platform::VK_SHIFT],
                        keys[platform::VK_CONTROL], keys[platform::VK_MENU]});
}

void TKeyMacro::ShortcutKey(const platform::TKeyEvent& e) {
    // Keys with Alt are the window's; they are not recorded.
    FOffered.reset();
    // FOffered stays empty for these, and KeyDown makes the same test, so a key with Alt is
    // recorded on neither path.
    if (e.SysKey) return;
    RecordMessage(CN_KEYDOWN, e.Key, e.KeyData);
    FOffered = e;
}

// Records only a press that was not offered first. For F3, ShortcutKey records it and sets
// FOffered; if no command takes it, this call finds the match and just passes it on. FOffered is
// cleared in either case, so a repeat that comes without an offer is recorded as a new press.
void TKeyMacro::KeyDown(const platform::TKeyEvent& e) {
    const bool offered = FOffered && SameKeyPress(*FOffered, e);
    FOffered.reset();
    if (!e.SysKey && !offered) RecordMessage(CN_KEYDOWN, e.Key, e.KeyData);
    if (FControl) FControl->KeyDown(e);
}

void TKeyMacro::Char(const platform::TCharEvent& e) {
    RecordMessage(CN_CHAR, e.CharCode, e.KeyData);
    if (FControl) FControl->Char(e);
}

void TKeyMacro::ImeComposition(const platform::TImeComposition& e) {
    // Only finished text is recorded, one record per character; the composition steps before it
    // are passed on but leave no trace.
    if (e.HasResult) {
        const std::string_view result = e.Result;
        for (size_t i = 0; i < result.size();) {
            const size_t n = platform::Cp932CharLength(result, i);
            const auto lead = static_cast<std::uint8_t>(result[i]);
            // A double-byte character is packed with its lead byte high: bytes 0x82 0xA0 become
            // 0x82A0, or 33440. A single byte such as 0xB1 is stored as it is, 177.
            RecordMessage(WM_IME_CHAR,
                          n == 2 ? static_cast<std::uint16_t>(
                                       lead << 8 | static_cast<std::uint8_t>(result[i + 1]))
                                 : lead,
                          1);
            i += n;
        }
    }
    if (FControl) FControl->ImeComposition(e);
}

// The rest of the window's events pass on unchanged.
void TKeyMacro::Paint(platform::ICanvas& canvas, const platform::TRect& clip) {
    if (FControl) FControl->Paint(canvas, clip);
}
void TKeyMacro::KeyUp(const platform::TKeyEvent& e) {
    // The release ends the offered press even when a command took it and no KeyDown came, so a
    // later key-down cannot be mistaken for it.
    FOffered.reset();
    if (FControl) FControl->KeyUp(e);
}
void TKeyMacro::ImeNotify(int Command) {
    if (FControl) FControl->ImeNotify(Command);
}
platform::TImeSurroundingText TKeyMacro::ImeSurroundingText() const {
    return FControl ? FControl->ImeSurroundingText() : platform::TImeSurroundingText{};
}
void TKeyMacro::MouseDown(const platform::TMouseEvent& e) {
    if (FControl) FControl->MouseDown(e);
}
void TKeyMacro::MouseDoubleClick(const platform::TMouseEvent& e) {
    if (FControl) FControl->MouseDoubleClick(e);
}
void TKeyMacro::MouseUp(const platform::TMouseEvent& e) {
    if (FControl) FControl->MouseUp(e);
}
void TKeyMacro::MouseMove(const platform::TMouseEvent& e) {
    if (FControl) FControl->MouseMove(e);
}
void TKeyMacro::MouseWheel(const platform::TWheelEvent& e) {
    if (FControl) FControl->MouseWheel(e);
}
void TKeyMacro::FocusIn() {
    if (FControl) FControl->FocusIn();
}
void TKeyMacro::FocusOut() {
    if (FControl) FControl->FocusOut();
}
void TKeyMacro::Resize() {
    if (FControl) FControl->Resize();
}
void TKeyMacro::HScroll(platform::TScrollCode code, int pos) {
    if (FControl) FControl->HScroll(code, pos);
}
void TKeyMacro::VScroll(platform::TScrollCode code, int pos) {
    if (FControl) FControl->VScroll(code, pos);
}
void TKeyMacro::DisplayChange() {
    if (FControl) FControl->DisplayChange();
}
// The window asks its sink, which is the recorder while it is hooked, so the editor's own answer
// has to be handed through.
bool TKeyMacro::WantTabs() const {
    return FControl && FControl->WantTabs();
}
bool TKeyMacro::WantReturns() const {
    return FControl && FControl->WantReturns();
}

// FHooked is cleared before EndRecord so that UnhookControl does not touch the dying window.
void TKeyMacro::WindowDestroyed() {
    // The window is going: the recording ends with what it has.
    FHooked = nullptr;
    if (FControl) FControl->WindowDestroyed();
    EndRecord();
}

// ---- playback

void TKeyMacro::PlayRecord(const TKeyMacroRecord& Record) {
    // Through the window's event path, as live input comes.
    platform::IControlEvents* target = FControl;
    // The surface's sink is preferred over the editor itself, so whatever stands in front of the
    // editor sees played input too.
    if (FControl->Surface() && FControl->Surface()->EventSink())
        target = FControl->Surface()->EventSink();
    switch (Record.Msg) {
        case CN_KEYDOWN: {
            const platform::TKeyEvent key{Record.CharCode,
                                          static_cast<std::uint32_t>(Record.KeyData),
                                          ShiftOf(Record), false};
            // A key the window's command took when recorded runs that command again.
            if (FControl->Surface() && FControl->Surface()->RunShortcut(key)) break;
            target->KeyDown(key);
            break;
        }
        case CN_CHAR:
            target->Char({Record.CharCode, static_cast<std::uint32_t>(Record.KeyData)});
            break;
        // Each recorded character becomes a finished composition of its own, so a result of three
        // characters plays as three results of one.
        default: {
            platform::TImeComposition ime;
            ime.HasResult = true;
            ime.Result = platform::TCharEvent{Record.CharCode, 0}.Bytes();
            target->ImeComposition(ime);
            break;
        }
    }
}

// Playback takes nothing from the window system's queue: a quit request stays where it is.
void TKeyMacro::Play() {
    // Without a held recording, an editor and at least one record this does nothing and raises no
    // notification. It also stops a handler from starting a second playback inside the first.
    if (FState != msHeld || !FControl || FRecords.empty()) return;
    platform::TKeyboardStateGuard keys;
    const platform::TKeyboardState saved = platform::GetKeyboardState();
    // Each key plays with only the modifiers its record holds: a key or button the window
    // last saw go down (its release went to a dialog, say) is up for the played keys, the
    // toggles kept.
    platform::TKeyboardState released = saved;
    // Keeps the toggle bit and clears the down bit: 0x81 becomes 0x01, and 0x80 becomes 0.
    for (std::uint8_t& key : released) key &= 0x01;
    // A copy, because a played key can run a command that stops the macro or loads another, which
    // changes FRecords while the loop is walking the list.
    const std::vector<TKeyMacroRecord> records = FRecords;
    SetState(msPlaying);
    try {
        for (const TKeyMacroRecord& r : records) {
            platform::TKeyboardState state = released;
            state[platform::VK_SHIFT] = r.Shift;
            state[platform::VK_CONTROL] = r.Ctrl;
            state[platform::VK_MENU] = r.Alt;
            platform::SetKeyboardState(state);
            PlayRecord(r);
            // Put back after every record, so the message and the state handlers below do not run
            // under the played modifiers.
            platform::SetKeyboardState(saved);
            // A handler stopped the playback, or the editor went.
            if (FState != msPlaying) {
                Message("Cancel Execute " + Name());
                break;
            }
            // Leaves the state at msPlaying for the line after the loop to turn into msHeld, so
            // losing the editor ends the playback without a cancel message.
            if (!FControl) break;
        }
    } catch (...) {
        // The state must not stay at msPlaying when a handler throws, or StartRecord and Play
        // would refuse from then on.
        if (FState == msPlaying) SetState(msHeld);
        throw;
    }
    if (FState == msPlaying) SetState(msHeld);
}

// ---- the text form

std::string TKeyMacro::RecordLine(const TKeyMacroRecord& r) {
    std::string line(PrefixOf(r.Msg));
    line += std::to_string(r.Msg) + ", CharCode: " + std::to_string(r.CharCode) +
            ", KeyData: " + std::to_string(r.KeyData) + ", Shift: " + std::to_string(r.Shift) +
            ", Ctrl: " + std::to_string(r.Ctrl) + ", Alt: " + std::to_string(r.Alt);
    if (r.Msg == CN_KEYDOWN) return line;
    line += kComment;
    // The comment shows the character unless one of its bytes would end or bend the line:
    // a double-byte code may have a control byte for its lead or trail.
    const std::string bytes = platform::TCharEvent{r.CharCode, 0}.Bytes();
    const bool plain = std::none_of(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 32; });
    // A carriage return, code 13, is shown as "#13".
    line += plain ? bytes : "#" + std::to_string(r.CharCode);
    return line;
}

std::string TKeyMacro::SaveToStream() const {
    std::string text;
    for (const TKeyMacroRecord& r : FRecords) text += RecordLine(r) + "\r\n";
    return text;
}

// Takes the first six numbers of each line as message, code, key data, Shift, Ctrl and Alt;
// further numbers are ignored. Stops at the first bad line.
bool TKeyMacro::ParseRecords(std::string_view Text, std::vector<TKeyMacroRecord>& Records,
                             std::string& Error) {
    std::vector<TKeyMacroRecord> records;
    int lineNumber = 0;
    for (size_t pos = 0; pos < Text.size();) {
        const size_t end = Text.find_first_of("\r\n", pos);
        std::string_view line = Text.substr(pos, end == std::string_view::npos ? end : end - pos);
        // CR LF counts as one break, and a lone CR or LF as one too: in "a\r\nb" the break is
        // found at 1 and the next line starts at 3. Blank lines are counted, so the number in an
        // error matches the text.
        pos = end == std::string_view::npos                                         ? Text.size()
              : Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n' ? end + 2
                                                                                    : end + 1;
        ++lineNumber;
        const size_t comment = line.find(kComment);
        // Cut before the numbers are read, since the character shown in the comment may itself be
        // a digit.
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        std::vector<std::int64_t> values;
        bool hasTokens = false;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!LineIntegers(line, values, hasTokens)) {
            Error = where + "a number out of range";
            return false;
        }
        if (!hasTokens) continue;
        if (values.size() < 6) {
            Error = where + "fewer than six numbers";
            return false;
        }
        const std::int64_t msg = values[0];
        if (msg != WM_IME_CHAR && msg != CN_KEYDOWN && msg != CN_CHAR) {
            Error = where + "not a recorded message";
            return false;
        }
        auto inRange = [](std::int64_t v, std::int64_t low, std::int64_t high) {
            return v >= low && v <= high;
        };
        // Key data may be written signed or unsigned, as both spellings fit 32 bits: 3221225473 is
        // accepted and stored as -1073741823.
        if (!inRange(values[1], 0, 0xFFFF) || !inRange(values[2], INT32_MIN, UINT32_MAX) ||
            !inRange(values[3], 0, 0xFF) || !inRange(values[4], 0, 0xFF) ||
            !inRange(values[5], 0, 0xFF)) {
            Error = where + "a value out of range";
            return false;
        }
        if (records.size() >= kMaxRecords) {
            Error = "more than " + std::to_string(kMaxRecords) + " records";
            return false;
        }
        records.push_back({static_cast<std::uint32_t>(msg), static_cast<std::uint16_t>(values[1]),
                           static_cast<std::int32_t>(static_cast<std::uint32_t>(values[2])),
                           static_cast<std::uint8_t>(values[3]),
                           static_cast<std::uint8_t>(values[4]),
                           static_cast<std::uint8_t>(values[5])});
    }
    Records = std::move(records);
    return true;
}

// The text is parsed before anything is stopped. On success a running recording or playback is
// ended first, and handlers see msIdle and then msHeld. An empty text loads as a held macro with
// no records, which Play ignores.
bool TKeyMacro::LoadFromStream(std::string_view Text) {
    FLastLoadUnread = false;
    std::vector<TKeyMacroRecord> records;
    if (!ParseRecords(Text, records, FLastError)) {
        // The macro held before is not what the user asked to play now: a later play would
        // run keys that were meant to be replaced.
        Stop();
        Message("Invalid data loaded." + Name());
        return false;
    }
    // Has to precede the assignment, because Stop clears FRecords.
    Stop();
    FRecords = std::move(records);
    FLastError.clear();
    SetState(msHeld);
    return true;
}

bool TKeyMacro::LoadFromFile(const std::string& FileName) {
    std::string bytes;
    const platform::TFileResult read = platform::ReadRegularFile(FileName, bytes, kMaxFileBytes);
    // A file that cannot be read leaves the held recording and the state as they were, unlike one
    // that is read and found unsound, which empties the recorder.
    FLastLoadUnread = !read;
    if (!read) {
        // No data was looked at: the file is told as not opened, with the system's reason.
        FLastError = read.message;
        Message(read.message);
        return false;
    }
    // Goes through the hook so that a derived recorder can act around the load; LoadFromStream
    // then sets LastError.
    return LoadFromStreamHook(bytes);
}

// Saves whatever FRecords holds in any state and does not change the state. LastError is emptied
// on success, so it speaks of the latest load or save.
platform::TFileResult TKeyMacro::SaveToFile(const std::string& FileName) {
    platform::TFileResult result = platform::WriteFileAtomically(FileName, SaveToStreamHook());
    FLastError = result ? std::string() : result.message;
    return result;
}

// Converts the name and calls the virtual LoadFromFile, so a derived recorder overrides just that
// one; SaveToFileW does the same for saving.
bool TKeyMacro::LoadFromFileW(std::u16string_view FileName) {
    return LoadFromFile(platform::WideToNative(FileName));
}

platform::TFileResult TKeyMacro::SaveToFileW(std::u16string_view FileName) {
    return SaveToFile(platform::WideToNative(FileName));
}

}  // namespace tev::engine
