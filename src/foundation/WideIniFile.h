#pragma once
// An ini file whose file name is UTF-16 and whose sections, keys and values may hold any
// Unicode text, kept 7-bit in the file: names through the store's UTF-7, values through
// UTF-7 with every optional character encoded. It keeps file names of any script as keys
// (the caret history). A name or value that plain UTF-7 would leave breaking the line
// ("=", a leading "[" or ";", outer blanks, a line break) is written as one base64 run,
// which every UTF-7 decoder reads back.

#include <string>
#include <string_view>

#include "foundation/IniFile.h"

namespace tev::foundation {

class TMemIniFileW : public TMemIniFile {
public:
    explicit TMemIniFileW(std::u16string fileName);

    const std::u16string& FileNameW() const { return fileNameW_; }

    // The value decoded as UTF-7 when that changes it, else taken as Shift-JIS.
    std::u16string ReadWideString(std::string_view section, std::string_view ident,
                                  std::u16string_view def) const;
    // Section and key as Shift-JIS, the value as UTF-7.
    void WriteWideString(std::u16string_view section, std::u16string_view ident,
                         std::u16string_view value);

    // Section and key in UTF-7; reads give 0 on any failure, failed writes are ignored.
    int ReadIntegerW(std::u16string_view section, std::u16string_view ident, int def) const;
    void WriteIntegerW(std::u16string_view section, std::u16string_view ident, int value);
    // Section and key given as Shift-JIS, stored in UTF-7.
    std::u16string ReadWideStringW(std::string_view section, std::string_view ident,
                                   std::u16string_view def) const;
    void WriteWideStringW(std::u16string_view section, std::u16string_view ident,
                          std::u16string_view value);

    // A section or key name as it stands in the file.
    static std::string EncodeName(std::u16string_view name);

private:
    std::u16string fileNameW_;
};

}  // namespace tev::foundation
