// The keyboard macro recorder: its text form byte for byte, files that do not load and
// leave the held macro alone, recording an editor's window and playing into it through
// the same path, stopping from a handler, and the editor or its window going meanwhile.

#include "engine/editor/KeyMacro.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "EditorFixture.h"
#include "common/ChildProcess.h"
#include "common/TempFolder.h"

namespace tev::engine::testing {
namespace {

using platform::VK_SHIFT;
// Function key codes are consecutive, so F3 is two past F1.
constexpr std::uint16_t kF3 = platform::VK_F1 + 2;

class KeyMacroTest : public EditorTest {
protected:
    void SetUp() override {
        Focus();
        macro.SetName("KeyMacro1");
        macro.OnMessage = [this](std::string_view text) { messages.emplace_back(text); };
        macro.OnChange = [this](platform::TPersistent*) { ++changes; };
    }
    // Input as the window delivers it: through whoever receives its events.
    void Key(std::uint16_t vk, std::uint16_t ch) {
        // The sink is asked for again at each event and never kept, because starting or ending a
        // recording changes who receives the input.
        surface.EventSink()->KeyDown(
            {vk, platform::MakeKeyData(0x1E, false, false, false, false), 0});
        // A ch of 0 stands for a key that types nothing.
        if (ch) surface.EventSink()->Char({ch, 1});
        surface.EventSink()->KeyUp({vk, platform::MakeKeyData(0x1E, false, false, true, true), 0});
    }

    // As a member of the derived fixture the recorder is destroyed before the base's members, so
    // it never outlives the editor and the surface it was attached to.
    TKeyMacro macro;
    std::vector<std::string> messages;
    int changes = 0;
};

// The fields are the message, the code, the key data and then the states of Shift, Ctrl and Alt. A
// state is a byte with 0x80 for held and 1 for toggled, so 0x81 is both.
const std::vector<TKeyMacroRecord> kGoldenRecords = {
    {CN_CHAR, 9, 0x000F0001, 0, 0, 0},           // a tab
    {CN_KEYDOWN, 0x41, 0x001E0001, 0x80, 0, 0},  // A with Shift held
    {CN_CHAR, 'A', 0x001E0001, 0x81, 0, 0},      // the letter, Shift toggled too
    {WM_IME_CHAR, 0x82A0, 1, 0, 0, 0},           // あ from the input method
    {CN_CHAR, '\'', static_cast<std::int32_t>(0xC0280001), 0, 0x80, 1},  // negative key data
};

// Each line carries six decimal numbers, and the labels stand between them. Key data is written
// signed, so 0xC0280001 becomes -1071120383. The character after the slashes is for the reader: a
// tab shows as #9, a double-byte code as its lead byte and then its trail byte, and a key press
// has none.
const char kGoldenText[] =
    "CN_CHAR: 48386, CharCode: 9, KeyData: 983041, Shift: 0, Ctrl: 0, Alt: 0 // #9\r\n"
    "CN_KEYDOWN: 48384, CharCode: 65, KeyData: 1966081, Shift: 128, Ctrl: 0, Alt: 0\r\n"
    "CN_CHAR: 48386, CharCode: 65, KeyData: 1966081, Shift: 129, Ctrl: 0, Alt: 0 // A\r\n"
    "WM_IME_CHAR: 646, CharCode: 33440, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // \x82\xA0\r\n"
    "CN_CHAR: 48386, CharCode: 39, KeyData: -1071120383, Shift: 0, Ctrl: 128, Alt: 1 // '\r\n";

TEST_F(KeyMacroTest, TheTextFormIsExactAndReadsBack) {
    // Comparing the records as well as the text matters, since a loader and a saver that were
    // wrong in the same way would still give the same bytes back.
    ASSERT_TRUE(macro.LoadFromStream(kGoldenText));
    EXPECT_EQ(macro.Records(), kGoldenRecords);
    EXPECT_EQ(macro.State(), TKeyMacro::msHeld);
    EXPECT_EQ(macro.SaveToStream(), kGoldenText);
    // Lone line feeds, blank lines and further numbers on a line are taken too.
    std::string loose = kGoldenText;
    loose.erase(std::remove(loose.begin(), loose.end(), '\r'), loose.end());
    loose.insert(0, "\n  \n");
    // The 7 now stands sixth on the line, where the Alt state was, so the first record need not
    // equal the golden one. That is why only the number of records is compared below.
    loose.insert(loose.find("Alt: 0 // #9"), "7, 8, ");
    ASSERT_TRUE(macro.LoadFromStream(loose)) << macro.LastError();
    EXPECT_EQ(macro.Records().size(), kGoldenRecords.size());
}

TEST_F(KeyMacroTest, ACodeWithAControlByteSavesWhatLoadsAgain) {
    // A double-byte code whose lead or trail byte is a line break or another control byte:
    // the saved file loads back to the same records.
    for (const std::uint16_t code : {0x0A41, 0x0D41, 0x410A, 0x410D, 0x0100, 0x8140}) {
        // The lead byte is the high one: 0x0A41 begins with a line feed and 0x410A ends with one.
        // In 0x8140 neither byte is below 0x20, so it is the ordinary case beside the others.
        const std::vector<TKeyMacroRecord> records = {{WM_IME_CHAR, code, 1, 0, 0, 0},
                                                      {CN_CHAR, code, 1, 0, 0, 0},
                                                      {CN_CHAR, 'a', 1, 0, 0, 0}};
        const std::string c = std::to_string(code);
        // The input has no character after the numbers, so the first load cannot depend on one.
        // The save decides what to write there, and the second load has to cope with it.
        const std::string text =
            "WM_IME_CHAR: 646, CharCode: " + c + ", KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n" +
            "CN_CHAR: 48386, CharCode: " + c + ", KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n" +
            "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n";
        ASSERT_TRUE(macro.LoadFromStream(text)) << code << ": " << macro.LastError();
        const std::string saved = macro.SaveToStream();
        ASSERT_TRUE(macro.LoadFromStream(saved)) << code << ": " << macro.LastError();
        EXPECT_EQ(macro.Records(), records) << code;
        // There is one line feed for each record. A raw 0x0A written as part of a character would
        // make a fourth and split its line.
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3) << code;
    }
}

TEST_F(KeyMacroTest, AMalformedFileFailsWholeAndEmptiesTheRecorder) {
    macro.SetShowDialog(true);
    const std::string good =
        "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n";
    // The first case shows that a missing sixth number is not taken from the following line. The
    // limits are just as plain in the others: 70000 is over 65535, 5000000000 is over 4294967295
    // and 256 is over 255. Where a good line comes first, its record has to be dropped along with
    // the bad one.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"five numbers, then another line", good + "CN_CHAR: 48386, 97, 1, 0, 0\r\n" + good},
        {"five numbers on the last line", good + "CN_CHAR: 48386, 97, 1, 0, 0"},
        {"another message", "WM_KEYUP: 257, CharCode: 65, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
        {"a character code past 16 bits", "CN_CHAR: 48386, CharCode: 70000, 1, 0, 0, 0"},
        {"key data past 32 bits", "CN_CHAR: 48386, CharCode: 97, KeyData: 5000000000, 0, 0, 0"},
        {"a key state past a byte", "CN_CHAR: 48386, CharCode: 97, KeyData: 1, 256, 0, 0"},
        {"a negative key state", "CN_CHAR: 48386, CharCode: 97, KeyData: 1, -1, 0, 0"},
        {"a number too long", "CN_CHAR: 48386, 97, 1, 0, 0, 99999999999999999999"},
        {"words only", good + "hello world\r\n"},
    };
    for (const auto& c : cases) {
        // A macro is held before each bad load. Without it, an empty list and the idle state would
        // prove nothing, since a new recorder has them anyway.
        ASSERT_TRUE(macro.LoadFromStream(kGoldenText));
        messages.clear();
        EXPECT_FALSE(macro.LoadFromStream(c.text)) << c.name;
        EXPECT_TRUE(macro.Records().empty()) << c.name;
        EXPECT_EQ(macro.State(), TKeyMacro::msIdle) << c.name;
        EXPECT_FALSE(macro.LastError().empty()) << c.name;
        // There is exactly one message however many lines are bad, with the macro's name put
        // straight after its text.
        EXPECT_EQ(messages, std::vector<std::string>{"Invalid data loaded.KeyMacro1"}) << c.name;
    }
}

// A file that cannot be opened is told as not opened, with the system's reason, in the
// user's words: no data was read, so none is called invalid. The macro held stays.
TEST_F(KeyMacroTest, AFileThatCannotBeOpenedIsToldSoWithItsCause) {
    macro.SetShowDialog(true);
    test::TempFolder folder;
    chmod(folder.Path().c_str(), 0755);  // an unprivileged child reaches its files
    test::TempFolder::Write(folder / "secret.kmc", kGoldenText);
    // Mode 0 stops an ordinary user but not root, which opens the file all the same. That is why
    // this case alone asks for an unprivileged child.
    chmod((folder / "secret.kmc").c_str(), 0);
    std::filesystem::create_directory(folder / "dir.kmc");
    const struct {
        const char* what;
        std::string file;
        std::string cause;
        bool unprivileged;
    } cases[] = {
        {"a missing file", folder / "m4.kmc", "ファイルまたはフォルダが見つかりません。", false},
        {"a folder", folder / "dir.kmc", "フォルダです。", false},
        {"a file the user may not read", folder / "secret.kmc", "アクセスが拒否されました。",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The steps run in the child, so the outcome has to come back as one string. Each early
        // return names the step that went wrong, and it then shows up in the comparison with the
        // expected message.
        const std::string told = test::TextFromChild(
            [&] {
                messages.clear();
                if (!macro.LoadFromStream(kGoldenText)) return std::string("no macro");
                if (macro.LoadFromFile(c.file)) return std::string("loaded");
                // LastLoadUnread tells a file that was never read from one with bad data. The
                // second kind empties the recorder, so the golden records must still be there
                // after the first.
                if (!macro.LastLoadUnread() || macro.Records() != kGoldenRecords)
                    return std::string("taken for data");
                return messages.size() == 1 ? messages[0] : std::string("no one message");
            },
            c.unprivileged);
        EXPECT_EQ(told, "「" + c.file + "」を開けません。" + c.cause);
    }
}

TEST_F(KeyMacroTest, FilesAreSavedWholeAndAMissingOneKeepsTheMacro) {
    test::TempFolder folder;
    const std::string path = folder / "macro.kmc";
    ASSERT_TRUE(macro.LoadFromStream(kGoldenText));
    ASSERT_TRUE(macro.SaveToFile(path)) << macro.LastError();
    // Binary mode keeps the line ends as they are on disk, so the comparison covers the CR LF
    // pairs too.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kGoldenText);
    macro.Stop();
    ASSERT_TRUE(macro.LoadFromFile(path));
    EXPECT_EQ(macro.Records(), kGoldenRecords);
    // The UTF-16 form of the call follows the same rule: a file that cannot be opened leaves the
    // records alone.
    EXPECT_FALSE(macro.LoadFromFileW(u"/nonexistent/macro.kmc"));
    EXPECT_EQ(macro.Records(), kGoldenRecords);
    // Saving fails when the folder is not there; it does not create one.
    EXPECT_FALSE(macro.SaveToFile(folder / "missing/dir/macro.kmc"));
}

TEST_F(KeyMacroTest, RecordingALetterAndPlayingItTypesItAgain) {
    // The control is set before the recording starts, because without one there is nothing to
    // record from.
    macro.SetControl(editor.get());
    macro.StartRecord();
    EXPECT_NE(surface.EventSink(), editor.get()) << "the recorder stands in front";
    Key('A', 'a');
    macro.EndRecord();
    EXPECT_EQ(surface.EventSink(), editor.get()) << "the window's events go to the editor again";
    EXPECT_EQ(Text(), "a");
    // Key sends three events, but only the press and the character are kept. Releases are not
    // recorded.
    ASSERT_EQ(macro.Records().size(), 2u);
    EXPECT_EQ(macro.Records()[0].Msg, CN_KEYDOWN);
    EXPECT_EQ(macro.Records()[0].CharCode, 'A');
    EXPECT_EQ(macro.Records()[1].Msg, CN_CHAR);
    EXPECT_EQ(macro.Records()[1].CharCode, 'a');
    const std::string text = macro.SaveToStream();
    // The tail is a space, two slashes, a space, the letter, CR and LF, which makes 7 characters.
    EXPECT_EQ(text.substr(text.size() - 7), " // a\r\n");
    macro.Play();
    macro.Play();
    // One "a" was typed during the recording, since the recorder passes its input on, and each of
    // the two playbacks adds another.
    EXPECT_EQ(Text(), "aaa");
    EXPECT_EQ(macro.State(), TKeyMacro::msHeld);
}

TEST_F(KeyMacroTest, AKeyAWindowCommandTookIsRecordedOnceAndPlaysThatCommandAgain) {
    std::vector<std::pair<std::uint16_t, platform::TShiftState>> ran;
    // This plays the part of the window's commands. It claims F3 with or without modifiers and
    // turns down every other key, so those go on to the editor.
    surface.Shortcuts = [&](const platform::TKeyEvent& e) {
        if (e.Key != kF3) return false;
        ran.emplace_back(e.Key, e.Shift);
        return true;
    };
    // A press as the window delivers it: offered to its shortcut keys, then to the editor
    // unless a command took it.
    const auto press = [&](std::uint16_t vk, std::uint16_t ch, platform::TShiftState shift,
                           bool alt = false) {
        // The keyboard state and the event's own shift are set alike, so the recorded modifier is
        // the same whichever of them is read.
        platform::SetKeyDown(VK_SHIFT, shift & platform::ssShift);
        const platform::TKeyEvent e{vk, 1, shift, alt};
        // The offer comes before the command runs, and it is the only sight the recorder gets of a
        // key that a command takes, as KeyDown is then never sent. Any other key arrives both here
        // and through KeyDown, yet must be recorded once.
        surface.EventSink()->ShortcutKey(e);
        if (!surface.RunShortcut(e)) {
            surface.EventSink()->KeyDown(e);
            if (ch) surface.EventSink()->Char({ch, 1});
        }
        surface.EventSink()->KeyUp(e);
        platform::SetKeyDown(VK_SHIFT, false);
    };
    macro.SetControl(editor.get());
    macro.StartRecord();
    press(kF3, 0, 0);
    press('A', 'a', 0);
    press(kF3, 0, platform::ssShift);
    press('X', 0, platform::ssAlt, true);  // the window's, never recorded
    // A press that came without the offer is recorded all the same.
    surface.EventSink()->KeyDown({'B', 1, 0, false});
    surface.EventSink()->Char({'b', 1});
    macro.EndRecord();
    EXPECT_EQ(Text(), "ab");
    using R = TKeyMacroRecord;
    // The key data of 1 comes from the repeat count in the events. Only the second F3 carries 0x80
    // for Shift, and the Alt+X press between it and B has left nothing.
    EXPECT_EQ(macro.Records(), (std::vector<R>{{CN_KEYDOWN, kF3, 1, 0, 0, 0},
                                               {CN_KEYDOWN, 'A', 1, 0, 0, 0},
                                               {CN_CHAR, 'a', 1, 0, 0, 0},
                                               {CN_KEYDOWN, kF3, 1, 0x80, 0, 0},
                                               {CN_KEYDOWN, 'B', 1, 0, 0, 0},
                                               {CN_CHAR, 'b', 1, 0, 0, 0}}));
    // The commands already ran twice while recording, so the list is emptied to count the
    // playback's runs alone.
    ran.clear();
    macro.Play();
    EXPECT_EQ(Text(), "abab") << "the other keys reach the editor";
    EXPECT_EQ(ran, (std::vector<std::pair<std::uint16_t, platform::TShiftState>>{
                       {kF3, 0}, {kF3, platform::ssShift}}));
}

TEST_F(KeyMacroTest, PlaybackSetsTheRecordedShiftAndRestoresTheKeyboard) {
    SetText("abc");
    editor->SetRowCol(0, 0);
    macro.SetControl(editor.get());
    // Code 39 is the Right arrow, and a Shift value of 128 means held.
    ASSERT_TRUE(macro.LoadFromStream(
        "CN_KEYDOWN: 48384, CharCode: 39, KeyData: 1, Shift: 128, Ctrl: 0, Alt: 0\r\n"
        "CN_KEYDOWN: 48384, CharCode: 39, KeyData: 1, Shift: 128, Ctrl: 0, Alt: 0\r\n"));
    macro.Play();
    EXPECT_EQ(editor->GetSelText(), "ab") << "Shift+Right twice";
    // The played Shift must not stay down, or the next real key would be taken as shifted.
    EXPECT_FALSE(platform::IsKeyDown(VK_SHIFT));
}

// Keys the window last saw go down as the playback begins (a button, or the modifiers of the
// key that opened the count's dialog, their releases gone to the dialog) play no part in the
// played keys, which take only their recorded modifiers; the keyboard is as it was after.
TEST_F(KeyMacroTest, KeysHeldAsThePlaybackBeginsPlayNoPartInIt) {
    SetText("abc");
    editor->SetRowCol(0, 0);
    macro.SetControl(editor.get());
    // Code 46 is Delete and 120 is "x". Delete removes the "a" and the "x" takes its place, giving
    // "xbc". If the held Ctrl or Shift counted, the first key would be a different combination.
    ASSERT_TRUE(macro.LoadFromStream(
        "CN_KEYDOWN: 48384, CharCode: 46, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
        "CN_CHAR: 48386, CharCode: 120, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"));
    for (const int vk : {platform::VK_LBUTTON, platform::VK_CONTROL, VK_SHIFT})
        platform::SetKeyDown(vk, true);
    macro.Play();
    EXPECT_EQ(Text(), "xbc") << "Delete, then x";
    for (const int vk : {platform::VK_LBUTTON, platform::VK_CONTROL, VK_SHIFT}) {
        EXPECT_TRUE(platform::IsKeyDown(vk)) << vk;
        // The key state belongs to the process and not to the fixture, so a key left down would
        // reach the following tests.
        platform::SetKeyDown(vk, false);
    }
}

TEST_F(KeyMacroTest, InputMethodResultsAreRecordedAsCharactersAndPlayedBack) {
    macro.SetControl(editor.get());
    macro.StartRecord();
    platform::TImeComposition ime;
    ime.HasResult = true;
    // In Shift-JIS this is four bytes for two characters. One record is made for each character,
    // not for each byte, and the first holds 0x93FA with the lead byte high.
    ime.Result = Sjis(u"日本");
    surface.EventSink()->ImeComposition(ime);
    macro.EndRecord();
    ASSERT_EQ(macro.Records().size(), 2u);
    EXPECT_EQ(macro.Records()[0].Msg, WM_IME_CHAR);
    EXPECT_EQ(macro.Records()[0].CharCode, 0x93FA);
    macro.Play();
    // The text is there once from the recording itself and once from the playback.
    EXPECT_EQ(Text(), Sjis(u"日本日本"));
}

TEST_F(KeyMacroTest, AHandlerStopsThePlaybackAfterItsMessage) {
    macro.SetShowDialog(true);
    macro.SetControl(editor.get());
    ASSERT_TRUE(macro.LoadFromStream(
        "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
        "CN_CHAR: 48386, CharCode: 98, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
        "CN_CHAR: 48386, CharCode: 99, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"));
    // The handler runs inside the delivery of "b". Stopping there does not take that message back,
    // so "b" is still typed and only the "c" after it is dropped.
    editor->OnKeyPress = [&](platform::TPersistent*, std::uint16_t& key) {
        if (key == 'b') macro.StopPlay();
    };
    macro.Play();
    EXPECT_EQ(Text(), "ab");
    // A stopped playback keeps its records, so the macro can be played again.
    EXPECT_EQ(macro.State(), TKeyMacro::msHeld);
    EXPECT_EQ(messages, std::vector<std::string>{"Cancel Execute KeyMacro1"});
}

TEST_F(KeyMacroTest, NothingPlaysWithoutARecordingOrAControl) {
    macro.Play();
    macro.SetControl(editor.get());
    macro.Play();
    // Neither call reports a change: the first has no control and no records, the second a control
    // but still no records.
    EXPECT_EQ(changes, 0);
    macro.SetControl(nullptr);
    ASSERT_TRUE(macro.LoadFromStream(kGoldenText));
    // Loading may report changes of its own, so the count starts again before the playback without
    // a control.
    changes = 0;
    macro.Play();
    EXPECT_EQ(changes, 0);
}

TEST_F(KeyMacroTest, TheEditorGoingCancelsARecordingAndEndsAPlayback) {
    macro.SetControl(editor.get());
    macro.StartRecord();
    Key('A', 'a');
    // Taking the control away in the middle of a recording throws away what was recorded and puts
    // the editor back as the window's receiver.
    macro.SetControl(nullptr);
    EXPECT_EQ(macro.State(), TKeyMacro::msIdle) << "no control, no recording";
    EXPECT_TRUE(macro.Records().empty());
    EXPECT_EQ(surface.EventSink(), editor.get());

    macro.SetControl(editor.get());
    macro.StartRecord();
    Key('A', 'a');
    // This time the editor is destroyed while the recorder still stands in front of it, so the
    // recorder has to let go of both the control and the window.
    editor.reset();
    EXPECT_EQ(macro.Control(), nullptr);
    EXPECT_EQ(surface.EventSink(), nullptr) << "the window forgot both";

    // Played into an editor that goes once the first played key is handled (the window's
    // receiver frees it): the playback stops there.
    editor = TEditor::Create();
    editor->SetSurface(&surface);
    // It passes a character to the editor and then destroys the editor, while the recorder's Play
    // is still running further up the call stack. The recorder therefore has to check its control
    // again after each message.
    struct TFreeingSink : platform::IControlEvents {
        // This points to the fixture's own owner and not to the editor, so the reset leaves the
        // fixture with an empty pointer and not a dangling one.
        std::unique_ptr<TEditor>* editor;
        int typed = 0;
        void Paint(platform::ICanvas&, const platform::TRect&) override {}
        void Char(const platform::TCharEvent& e) override {
            ++typed;
            (*editor)->Char(e);
            editor->reset();
        }
    } sink;
    sink.editor = &editor;
    // Playback goes through the window's receiver and not straight to the editor, so this sink
    // gets the played characters.
    surface.SetEventSink(&sink);
    macro.SetControl(editor.get());
    ASSERT_TRUE(macro.LoadFromStream(
        "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
        "CN_CHAR: 48386, CharCode: 98, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"));
    macro.Play();
    // Only the first of the two records is delivered, and the macro stays held although its
    // control is gone.
    EXPECT_EQ(sink.typed, 1);
    EXPECT_EQ(macro.Control(), nullptr);
    EXPECT_EQ(macro.State(), TKeyMacro::msHeld);
}

TEST_F(KeyMacroTest, SkippedCharactersAreNotRecorded) {
    macro.SetControl(editor.get());
    macro.StartRecord();
    macro.SetSkipCharCount(1);
    Key('A', 'a');
    Key('B', 'b');
    macro.EndRecord();
    // The three are the press of A, the press of B and the character "b". Only characters use up
    // the skip count, so the press of A is kept while its "a" is left out.
    ASSERT_EQ(macro.Records().size(), 3u);
    EXPECT_EQ(macro.Records()[2].CharCode, 'b');
}

}  // namespace
}  // namespace tev::engine::testing
