/*
 * Translates between the two sets of encoding codes, between codes and their display names, and
 * between UTF-16 and Shift-JIS text. Display names live in one table built on first use and kept
 * as Shift-JIS, so name lookups are plain byte comparisons. The order of that table matters:
 * NameIndex, CharCodeFromName and LineBreakFromName all rely on fixed positions in it. Text
 * conversion is left to the platform's code page 932 functions.
 */
#include "foundation/CharCode.h"

#include <array>

#include "platform/core/Cp932.h"
#include "platform/core/SystemInfo.h"

namespace tev::foundation {
namespace {

struct NameTables {
    std::array<std::string, kEncodingNameCount> longNames;
    std::array<std::string, kEncodingNameCount> shortNames;
    std::array<std::string, kLineBreakNameCount> lineBreaks;
    std::string autoDetect;
    std::string undetermined;
};

// A function-local static is built once, on the first call, and C++ guarantees that this holds
// with several threads too. The references handed out by the name getters stay valid because the
// table is not changed afterwards.
const NameTables& Names() {
    static const NameTables tables = [] {
        NameTables t;
        const char16_t* longNames[] = {u"JIS",
                                       u"EUC",
                                       u"Shift-JIS",
                                       u"Unicode(UTF-16)",
                                       u"Unicode(UTF-16 Big-Endian)",
                                       u"Unicode(UTF-8 BOM有)",
                                       u"Unicode(UTF-8 BOM無)",
                                       u"Unicode(UTF-7)"};
        const char* shortNames[] = {"JIS",    "EUC",  "SJIS",  "UNIC",
                                    "UNI(B)", "UTF8", "UTF8N", "UTF7"};
        // Both literal arrays must have at least kEncodingNameCount entries in the same order;
        // raising the constant alone would read past their ends.
        for (int i = 0; i < kEncodingNameCount; ++i) {
            t.longNames[i] = WideToSJIS(longNames[i]);
            t.shortNames[i] = shortNames[i];
        }
        t.lineBreaks = {"CR + LF", "CR ONLY", "LF ONLY"};
        t.autoDetect = WideToSJIS(u"自動判別");
        t.undetermined = WideToSJIS(u"判別不可");
        return t;
    }();
    return tables;
}

// Index into the name arrays of each TCharCode; -1 for the codes named apart.
int NameIndex(TCharCode code) {
    // The mask drops bit 7, so a code carrying it gets the same name as the plain code. Take out
    // ccAuto and ccUnknown beforehand, as CharCodeName does, because here they would fall to the
    // default and be named Shift-JIS.
    switch (code & 0x7F) {
        case ccJIS:
        case ccJISAscii:
            return 0;
        case ccEUC:
            return 1;
        case ccUnicode:
            return 3;
        case ccUnicodeBE:
            return 4;
        case ccUTF8:
            return 5;
        case ccUTF8N:
            return 6;
        case ccUTF7:
            return 7;
        default:
            return 2;  // Shift-JIS, raw, 5 and anything unknown
    }
}

}  // namespace

// The code is compared unmasked, and whatever has no case of its own becomes ccSJIS. The two
// conversions are therefore not exact inverses: ccRaw turns into cvAscii, which comes back as
// ccSJIS.
TCharCode ConvCodeToCharCode(TConvCode code) {
    switch (code) {
        case cvJIS:
            return ccJIS;
        case cvJISAscii:
            return ccJISAscii;
        case cvEUC:
            return ccEUC;
        case cvUTF16LE:
            return ccUnicode;
        case cvUTF16BE:
            return ccUnicodeBE;
        case cvUTF8BOM:
            return ccUTF8;
        case cvAuto:
            return ccAuto;
        case cvUTF8:
            return ccUTF8N;
        case cvUTF7:
            return ccUTF7;
        case cvUnknown:
            return ccUnknown;
        default:
            return ccSJIS;
    }
}

// Bit 7 is ignored here as well, so a flagged code is classed like its plain form.
bool IsUnicodeCharCode(TCharCode code) {
    switch (code & 0x7F) {
        case ccUTF8:
        case ccUTF8N:
        case ccUnicode:
        case ccUnicodeBE:
        case ccUTF7:
            return true;
        default:
            return false;
    }
}

TConvCode CharCodeToConvCode(TCharCode code) {
    switch (code & 0x7F) {
        case ccUTF8:
            return cvUTF8BOM;
        case ccUnicode:
            return cvUTF16LE;
        case ccUnicodeBE:
            return cvUTF16BE;
        case ccRaw:
            return cvAscii;
        case ccJIS:
            return cvJIS;
        case ccJISAscii:
            return cvJISAscii;
        case ccEUC:
            return cvEUC;
        case ccAuto:
            return cvAuto;
        case ccUTF8N:
            return cvUTF8;
        case ccUTF7:
            return cvUTF7;
        case ccUnknown:
            return cvUnknown;
        default:
            return cvSJIS;
    }
}

std::string CharCodeName(TCharCode code, bool longName) {
    // Masking first lets a flagged ccAuto or ccUnknown match the two tests below instead of
    // reaching NameIndex.
    const TCharCode c = code & 0x7F;
    if (c == ccAuto) return Names().autoDetect;
    if (c == ccUnknown) return Names().undetermined;
    const int i = NameIndex(c);
    return longName ? Names().longNames[i] : Names().shortNames[i];
}

std::u16string CharCodeNameW(TCharCode code, bool longName) {
    return SJISToWide(CharCodeName(code, longName));
}

// Matches long names exactly, including case. A short name works only where it equals the long
// one: "JIS" and "EUC" are found, but "SJIS" is not and gives cvAscii.
TConvCode CharCodeFromName(std::string_view name) {
    const auto& n = Names().longNames;
    if (name == n[0]) return cvJIS;
    if (name == n[1]) return cvEUC;
    if (name == n[2]) return cvSJIS;
    if (name == n[3]) return cvUTF16LE;
    if (name == n[4]) return cvUTF16BE;
    if (name == n[5]) return cvUTF8BOM;
    if (name == Names().autoDetect) return cvAuto;
    if (name == n[6]) return cvUTF8;
    if (name == n[7]) return cvUTF7;
    return cvAscii;
}

// at() throws std::out_of_range for an index outside the table; a negative one turns into a huge
// unsigned value and is caught the same way.
const std::string& EncodingLongName(int index) {
    return Names().longNames.at(index);
}
const std::string& EncodingShortName(int index) {
    return Names().shortNames.at(index);
}
const std::string& LineBreakLongName(int index) {
    return Names().lineBreaks.at(index);
}
const std::string& AutoDetectName() {
    return Names().autoDetect;
}
const std::string& UndeterminedName() {
    return Names().undetermined;
}

// Line break codes are the table position plus one, so "CR ONLY" at index 1 gives 2. Reordering
// the table would change what each name means.
TLineBreakCode LineBreakFromName(std::string_view name) {
    for (int i = 0; i < kLineBreakNameCount; ++i)
        if (name == Names().lineBreaks[i]) return i + 1;
    return lbNone;
}

// The argument is both input and output: a code other than the three known ones is replaced by
// lbCRLF in the caller's variable, so that it agrees with the name returned.
std::string LineBreakShortName(TLineBreakCode& code) {
    switch (code) {
        case lbCR:
            return "CR";
        case lbLF:
            return "LF";
        case lbCRLF:
            return "CRLF";
        default:
            code = lbCRLF;
            return "CRLF";
    }
}

std::u16string SJISToWide(std::string_view sjis) {
    return platform::Cp932ToUtf16(sjis);
}

std::string WideToSJIS(std::u16string_view wide) {
    return platform::Utf16ToCp932(wide);
}

bool IsJapaneseLocale() {
    return platform::UserLocaleIsJapanese();
}

// Converts as Shift-JIS whatever the user's locale is; IsJapaneseLocale is not consulted here or
// in WideToAnsiJ.
std::u16string AnsiToWideJ(std::string_view text) {
    return SJISToWide(text);
}
std::string WideToAnsiJ(std::u16string_view text) {
    return WideToSJIS(text);
}

bool HasUnmappableChars(std::u16string_view text) {
    return platform::Cp932HasUnmappable(text);
}

std::string InputToSJIS(std::u16string_view text, std::size_t* refused) {
    return platform::Utf16ToCp932Holding(text, refused);
}

// Gives nothing as soon as one character is refused, so that a search never runs with text other
// than what was asked for. Callers must check the optional before using it.
std::optional<std::string> SearchTextToSJIS(std::u16string_view text) {
    // Starts at zero so that the test below holds even if the conversion leaves the count
    // untouched.
    std::size_t refused = 0;
    std::string sjis = InputToSJIS(text, &refused);
    if (refused > 0) return std::nullopt;
    return sjis;
}

}  // namespace tev::foundation
