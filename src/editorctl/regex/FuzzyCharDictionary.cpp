/*
 * Holds groups of spellings that a fuzzy search treats as equal, such as full-width, half-width,
 * hiragana and katakana forms. On first use the comma texts are split, converted to Shift-JIS and
 * passed to AddGroup, which derives the character codes and a ready regular-expression alternative
 * for each group. Separate helpers lower the ASCII letters of patterns and texts without changing
 * their length.
 */
#include "editorctl/regex/FuzzyCharDictionary.h"

#include <stdexcept>

#include "editorctl/regex/RegExpScanner.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

// Each entry is in comma-text form: an item containing a space or comma stands in quotes, and a
// quote mark itself is doubled inside them.
constexpr std::array<std::u16string_view, kFuzzyCharGroupCount> kStoredTexts = {
    u"Ａ,ａ,A,a",
    u"Ｂ,ｂ,B,b",
    u"Ｃ,ｃ,C,c",
    u"Ｄ,ｄ,D,d",
    u"Ｅ,ｅ,E,e",
    u"Ｆ,ｆ,F,f",
    u"Ｇ,ｇ,G,g",
    u"Ｈ,ｈ,H,h",
    u"Ｉ,ｉ,I,i",
    u"Ｊ,ｊ,J,j",
    u"Ｋ,ｋ,K,k",
    u"Ｌ,ｌ,L,l",
    u"Ｍ,ｍ,M,m",
    u"Ｎ,ｎ,N,n",
    u"Ｏ,ｏ,O,o",
    u"Ｐ,ｐ,P,p",
    u"Ｑ,ｑ,Q,q",
    u"Ｒ,ｒ,R,r",
    u"Ｓ,ｓ,S,s",
    u"Ｔ,ｔ,T,t",
    u"Ｕ,ｕ,U,u",
    u"Ｖ,ｖ,V,v",
    u"Ｗ,ｗ,W,w",
    u"Ｘ,ｘ,X,x",
    u"Ｙ,ｙ,Y,y",
    u"Ｚ,ｚ,Z,z",
    u"0,０,零",
    u"1,１,一,①,Ⅰ,壱",
    u"2,２,二,②,Ⅱ,弐",
    u"3,３,三,③,Ⅲ,参",
    u"4,４,四,④,Ⅳ",
    u"5,５,五,⑤,Ⅴ,伍",
    u"6,６,六,⑥,Ⅵ",
    u"7,７,七,⑦,Ⅶ",
    u"8,８,八,⑧,Ⅷ",
    u"9,９,九,⑨,Ⅸ",
    u"\"　\",\" \"",
    u"!,！",
    u"\"\"\"\",”",
    u"#,＃",
    u"$,＄",
    u"%,％",
    u"&,＆",
    u"',’",
    u"(,（",
    u"),）",
    u"*,＊",
    u"+,＋",
    u"ー,～,ｰ,",
    u"-,ー,－,～,ｰ",
    u"･,・",
    u"/,／",
    u":,：",
    u";,；",
    u"<,＜",
    u"=,＝",
    u">,＞",
    u"?,？",
    u"@,＠",
    u"[,［,〔",
    u"\\,￥",
    u"],］,〕",
    u"^,＾",
    u"_,＿",
    u"{,｛",
    u"|,｜",
    u"},｝",
    u"~,￣",
    u"\",\",､,、,，",
    u"｡,.,。,．",
    u"「,『,｢",
    u"」,』,｣",
    u"ん,ン,ﾝ",
    u"が,ガ,ｶﾞ,か゛,カ゛",
    u"ぎ,ギ,ｷﾞ,き゛,キ゛",
    u"ぐ,グ,ｸﾞ,く゛,ク゛",
    u"げ,ゲ,ｹﾞ,け゛,ケ゛",
    u"ご,ゴ,ｺﾞ,こ゛,コ゛",
    u"ざ,ザ,ｻﾞ,さ゛,サ゛",
    u"じ,ジ,ｼﾞ,し゛,シ゛,ぢ,ヂ,ﾁﾞ,ち゛,チ゛",
    u"ず,ズ,ｽﾞ,す゛,ス゛,づ,ヅ,ﾂﾞ,つ゛,ツ゛",
    u"ぜ,ゼ,ｾﾞ,せ゛,セ゛",
    u"ぞ,ゾ,ｿﾞ,そ゛,ソ゛",
    u"だ,ダ,ﾀﾞ,た゛,タ゛",
    u"で,デ,ﾃﾞ,て゛,テ゛",
    u"ど,ド,ﾄﾞ,と゛,ト゛",
    u"ば,バ,ﾊﾞ,は゛,ハ゛,ヴァ,う゛ぁ,ウ゛ァ,ｳﾞｧ",
    u"び,ビ,ﾋﾞ,ひ゛,ヒ゛,ヴィ,う゛ぃ,ウ゛ィ,ｳﾞｨ",
    u"ぶ,ブ,ﾌﾞ,ふ゛,フ゛,ヴ,ウ゛,う゛,ｳﾞ",
    u"べ,ベ,ﾍﾞ,へ゛,ヘ゛,ヴェ,う゛ぇ,ウ゛ェ,ｳﾞｪ",
    u"ぼ,ボ,ﾎﾞ,ほ゛,ホ゛,ヴォ,う゛ぉ,ウ゛ォ,ｳﾞｫ",
    u"ぱ,パ,ﾊﾟ,は゜,ハ゜",
    u"ぴ,ピ,ﾋﾟ,ひ゜,ヒ゜",
    u"ぷ,プ,ﾌﾟ,ふ゜,フ゜",
    u"ぺ,ペ,ﾍﾟ,へ゜,ヘ゜",
    u"ぽ,ポ,ﾎﾟ,ほ゜,ホ゜",
    u"あ,ア,ｱ,ぁ,ァ,ｧ",
    u"い,イ,ｲ,ぃ,ィ,ｨ",
    u"う,ウ,ｳ,ぅ,ゥ,ｩ",
    u"え,エ,ｴ,ぇ,ェ,ｪ",
    u"お,オ,ｵ,ぉ,ォ,ｫ",
    u"か,カ,ｶ",
    u"き,キ,ｷ",
    u"く,ク,ｸ",
    u"け,ケ,ｹ",
    u"こ,コ,ｺ",
    u"さ,サ,ｻ",
    u"し,シ,ｼ",
    u"す,ス,ｽ",
    u"せ,セ,ｾ",
    u"そ,ソ,ｿ",
    u"た,タ,ﾀ",
    u"ち,チ,ﾁ",
    u"つ,ツ,ﾂ,っ,ッ,ｯ",
    u"て,テ,ﾃ",
    u"と,ト,ﾄ",
    u"な,ナ,ﾅ",
    u"に,ニ,ﾆ",
    u"ぬ,ヌ,ﾇ",
    u"ね,ネ,ﾈ",
    u"の,ノ,ﾉ",
    u"は,ハ,ﾊ",
    u"ひ,ヒ,ﾋ",
    u"ふ,フ,ﾌ",
    u"へ,ヘ,ﾍ",
    u"ほ,ホ,ﾎ",
    u"ま,マ,ﾏ",
    u"み,ミ,ﾐ",
    u"む,ム,ﾑ",
    u"め,メ,ﾒ",
    u"も,モ,ﾓ",
    u"や,ヤ,ﾔ,ゃ,ャ,ｬ",
    u"ゆ,ユ,ﾕ,ゅ,ュ,ｭ",
    u"よ,ヨ,ﾖ,ょ,ョ,ｮ",
    u"ら,ラ,ﾗ",
    u"り,リ,ﾘ",
    u"る,ル,ﾙ",
    u"れ,レ,ﾚ",
    u"ろ,ロ,ﾛ",
    u"わ,ワ,ﾜ,うぁ,ウァ,ｳｧ",
    u"ヰ,ゐ,うぃ,ウィ,ｳｨ",
    u"ヱ,ゑ,うぇ,ウェ,ｳｪ",
    u"を,ヲ,ｦ,うぉ,ウォ,ｳｫ",
    u"ﾞ,゛",
    u"ﾟ,゜",
};

// A group left out would leave an empty text at the end of the array.
static_assert([] {
    for (std::u16string_view text : kStoredTexts)
        if (text.empty()) return false;
    return true;
}());

}  // namespace

// Copied from a constant, so the texts are in place before any dynamic initialisation could ask
// for the dictionary.
const std::array<std::u16string_view, kFuzzyCharGroupCount> kFuzzyCharGroupTexts = kStoredTexts;

namespace {

bool IsMetaChar(std::uint16_t code) {
    switch (code) {
        case '^':
        case '(':
        case '|':
        case ')':
        case '+':
        case '*':
        case '?':
        case '.':
        case '[':
        case ']':
        case '$':
        case '\\':
            return true;
        default:
            return false;
    }
}

TREDictionary BuildFuzzyCharDictionary() {
    TREDictionary dictionary;
    for (std::u16string_view text : kFuzzyCharGroupTexts) {
        platform::TWideStringList wide;
        wide.SetCommaText(text);
        platform::TStringList items;
        for (int i = 0; i < wide.Count(); ++i) {
            std::size_t unmappable = 0, lossy = 0;
            std::string item = platform::Utf16ToCp932(wide[i], &unmappable, &lossy);
            // The table is part of the program, so an item that does not convert exactly is a
            // programming error and stops the build of the dictionary.
            if (unmappable || lossy)
                throw std::logic_error("fuzzy character without a Shift-JIS form");
            items.Add(item);
        }
        dictionary.AddGroup(items);
    }
    return dictionary;
}

}  // namespace

// Keeps the items, their codes and the expansion in step, one entry per item. The items ( and （
// give the expansion (\(|（), where the backslash makes the first one literal. An empty item adds
// an empty code list and an empty alternative.
void TREDictionary::AddGroup(const platform::TStringList& items) {
    TGroup group;
    group.Items = items;
    group.Expansion = "(";
    for (int i = 0; i < items.Count(); ++i) {
        const std::string& item = items[i];
        std::vector<std::uint16_t> codes;
        if (i > 0) group.Expansion += '|';
        for (std::size_t pos = 0; pos < item.size();) {
            const TRETextChar ch = ReadTextChar(item, pos);
            if (ch.Length == 0) break;
            codes.push_back(ch.Code);
            // Tested on whole characters, not bytes: the second byte of ソ (0x83 0x5C) equals a
            // backslash but must not be escaped.
            if (IsMetaChar(ch.Code)) group.Expansion += '\\';
            group.Expansion.append(item, pos, ch.Length);
            pos += ch.Length;
        }
        group.Codes.push_back(std::move(codes));
    }
    group.Expansion += ')';
    groups_.push_back(std::move(group));
}

// The static is built by the first call, and concurrent first calls wait for it. If the build
// throws, the next call tries again.
const TREDictionary& FuzzyCharDictionary() {
    static const TREDictionary dictionary = BuildFuzzyCharDictionary();
    return dictionary;
}

// Called only for its side effect: the build cost, and any exception from it, come now instead of
// at the first search.
void InitFuzzyCharDictionary() {
    FuzzyCharDictionary();
}

namespace {

// Works in place on a copy and replaces bytes one for one, so offsets in the result also fit the
// original. With keepEscaped, \W+AB becomes \W+ab; without it, \w+ab.
std::string LowerAscii(std::string_view text, bool keepEscaped) {
    std::string out(text);
    for (std::size_t pos = 0; pos < out.size();) {
        if (keepEscaped && out[pos] == '\\') {
            ++pos;
            // A backslash at the very end has nothing to protect.
            if (pos >= out.size()) break;
            const std::size_t length = ReadTextChar(out, pos).Length;
            // Moves on by at least one byte, so a character read with length 0 cannot stall the
            // loop.
            pos += length ? length : 1;
            continue;
        }
        const TRETextChar ch = ReadTextChar(out, pos);
        // Adding 32 maps A (65) to a (97). Double-byte letters such as Ａ stay as they are.
        if (ch.Length == 1 && ch.Code >= 'A' && ch.Code <= 'Z') out[pos] = char(ch.Code + 32);
        pos += ch.Length ? ch.Length : 1;
    }
    return out;
}

}  // namespace

// Escaped characters keep their case because it carries meaning: \D and \d are opposite classes.
std::string FuzzyLowerCasePattern(std::string_view pattern) {
    return LowerAscii(pattern, true);
}
// In searched text a backslash is an ordinary character, so the letter behind it is lowered too.
std::string FuzzyLowerCaseText(std::string_view text) {
    return LowerAscii(text, false);
}

}  // namespace tev::editorctl
