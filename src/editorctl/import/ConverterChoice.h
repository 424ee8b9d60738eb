#pragma once
// Which outside converters read a document into text. The one the user named (or that lies in
// the program folder) comes first and reads every kind of document; then those that Debian
// ships, each for the kinds it reads, in this order: pandoc, LibreOffice (soffice) and, for
// rich text, unrtf. The first that is installed runs, the later ones stand in when it fails.

#include <functional>
#include <string>
#include <vector>

#include "editorctl/import/DocumentConverter.h"

namespace tev::editorctl {

struct TConverterChoice {
    // The first installed converter that reads the document, the later ones as its
    // fallbacks; no Program when none is installed.
    TConverterCommand Command;
    // The converters that would read it but are not installed, in order of preference.
    std::vector<std::u16string> Missing;

    bool Found() const { return !Command.Program.empty(); }
};

// The path of a program found on PATH, empty when it is not installed.
using TProgramFinder = std::function<std::string(const std::string& name)>;

// The converters for a document of that name. `ownConverter` is the path of the user's own
// converter when that file exists, else empty; `find` looks a program up on PATH.
TConverterChoice ChooseDocumentConverter(const std::u16string& fileName,
                                         const std::u16string& ownConverter,
                                         const TProgramFinder& find);

// The report that no converter reads the document: the missing ones' names, then what would
// help.
std::u16string MissingConvertersMessage(const std::vector<std::u16string>& missing);

}  // namespace tev::editorctl
