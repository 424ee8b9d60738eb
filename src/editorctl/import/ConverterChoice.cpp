#include "editorctl/import/ConverterChoice.h"

#include <algorithm>
#include <string_view>

#include "foundation/MessageTexts.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {

namespace {

constexpr char16_t kOwnConverterName[] = u"xdoc2txt";

struct TKnownConverter {
    const char* program;
    // How the missing converter is named to the user.
    const char16_t* name;
};

constexpr TKnownConverter kPandoc{"pandoc", u"pandoc"};
constexpr TKnownConverter kOffice{"soffice", u"soffice (LibreOffice)"};
constexpr TKnownConverter kUnrtf{"unrtf", u"unrtf"};

// The reader pandoc takes a document's kind with, by its extension; empty when it has none.
std::u16string_view PandocReader(std::u16string_view ext) {
    if (ext == u"docx" || ext == u"docm") return u"docx";
    if (ext == u"odt") return u"odt";
    if (ext == u"rtf") return u"rtf";
    if (ext == u"html" || ext == u"htm") return u"html";
    return {};
}

enum class TOfficeKind { None, Text, Sheet };

// LibreOffice writes the text of word-processor documents, and of a workbook its first sheet
// as comma-separated values.
TOfficeKind OfficeKind(std::u16string_view ext) {
    for (std::u16string_view text :
         {u"sxw", u"odt", u"docx", u"docm", u"doc", u"rtf", u"wri", u"jtd", u"jtt"})
        if (ext == text) return TOfficeKind::Text;
    for (std::u16string_view sheet :
         {u"sxc", u"ods", u"xlsx", u"xlsm", u"xls", u"wk3", u"wk4", u"123"})
        if (ext == sheet) return TOfficeKind::Sheet;
    return TOfficeKind::None;
}

std::u16string LowerExtension(const std::u16string& fileName) {
    const std::size_t slash = fileName.rfind(u'/');
    const std::size_t dot = fileName.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
    std::u16string ext = fileName.substr(dot + 1);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return ext;
}

}  // namespace

TConverterChoice ChooseDocumentConverter(const std::u16string& fileName,
                                         const std::u16string& ownConverter,
                                         const TProgramFinder& find) {
    const std::u16string ext = LowerExtension(fileName);
    std::vector<TConverterCommand> usable;
    TConverterChoice choice;

    TConverterCommand own;
    own.Name = kOwnConverterName;
    own.Program = ownConverter;
    if (!ownConverter.empty())
        usable.push_back(own);
    else
        choice.Missing.emplace_back(kOwnConverterName);

    // Each of Debian's converters, when it reads this kind of document.
    const auto offer = [&](const TKnownConverter& known, TConverterCommand command) {
        const std::string path = find(known.program);
        if (path.empty()) {
            choice.Missing.emplace_back(known.name);
            return;
        }
        command.Name = platform::NativeToWide(known.program);
        command.Program = platform::NativeToWide(path);
        usable.push_back(std::move(command));
    };
    if (const std::u16string_view reader = PandocReader(ext); !reader.empty()) {
        TConverterCommand pandoc;
        // Paragraphs stay whole lines: the editor wraps them itself.
        pandoc.Arguments = u"-f " + std::u16string(reader) + u" -t plain --wrap=none %1";
        offer(kPandoc, std::move(pandoc));
    }
    if (const TOfficeKind kind = OfficeKind(ext); kind != TOfficeKind::None) {
        TConverterCommand office;
        // A profile of its own: a LibreOffice the user has open would otherwise take the
        // request over and convert nothing here. UTF-8 text, or for a sheet UTF-8 values
        // separated by commas.
        office.Arguments =
            std::u16string(u"-env:UserInstallation=file://%o/profile --headless --convert-to ") +
            (kind == TOfficeKind::Text ? u"\"txt:Text (encoded):UTF8\" --outdir %o %1"
                                       : u"\"csv:Text - txt - csv (StarCalc):44,34,76\" "
                                         u"--outdir %o %1");
        office.OutputExtension = kind == TOfficeKind::Text ? u".txt" : u".csv";
        // Its first start with a new profile takes a while.
        office.Timeout = std::chrono::seconds(120);
        offer(kOffice, std::move(office));
    }
    if (ext == u"rtf") {
        TConverterCommand unrtf;
        unrtf.Arguments = u"--text %1";
        unrtf.BannerEnd = "-----------------";
        offer(kUnrtf, std::move(unrtf));
    }

    if (usable.empty()) return choice;
    choice.Command = std::move(usable.front());
    choice.Command.Fallbacks.assign(std::make_move_iterator(usable.begin() + 1),
                                    std::make_move_iterator(usable.end()));
    return choice;
}

std::u16string MissingConvertersMessage(const std::vector<std::u16string>& missing) {
    std::u16string names;
    for (const std::u16string& name : missing) {
        if (!names.empty()) names += u"、";
        names += name;
    }
    std::u16string text =
        names + std::u16string(foundation::AppMessageTexts[foundation::kMsgDoesNotExist]);
    if (missing.size() > 1)
        text += u"\r\nこの文書を読み込むには、いずれかをインストールしてください。";
    return text;
}

}  // namespace tev::editorctl
