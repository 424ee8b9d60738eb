// The token parser of word lookups: the framework's default rules cut words, numbers,
// symbols and Japanese character runs, with no colour for any of them, and once
// registered it serves the editor's word lookups.

#include "colouring/TokenParser.h"

#include <gtest/gtest.h>

#include "colouring/EditorFountain.h"
#include "engine/editor/Editor.h"
#include "foundation/CharCode.h"

using namespace tev;

namespace {

TEST(TokenParser, CutsTheDefaultTokensAndColoursNone) {
    std::unique_ptr<engine::TFountainParserBase> parser = colouring::CreateTokenParser();
    const std::string text = "word_1 42+" + foundation::WideToSJIS(u"漢字かな");
    parser->StartRow(text, engine::InitialRowAttributeData());
    std::vector<std::string> tokens;
    while (parser->NextToken() != 0) {
        tokens.push_back(text.substr(static_cast<size_t>(parser->SourcePos()),
                                     static_cast<size_t>(parser->TokenLength())));
        engine::TTokenColor color;
        EXPECT_FALSE(parser->GetTokenColor(color)) << tokens.back();
    }
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "word_1");
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "42"), tokens.end());
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "+"), tokens.end());
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), foundation::WideToSJIS(u"漢字")),
              tokens.end());
}

TEST(TokenParser, ServesTheEditorsWordLookups) {
    colouring::RegisterEditorFountain();
    auto editor = engine::TEditor::Create();
    editor->Lines().SetTextStr("int some_value = 1;");
    editor->SetRowCol(0, 6);
    EXPECT_EQ(editor->WordFromCaret(), "some_value");
    editor->SelectWordFromCaret();
    EXPECT_EQ(editor->GetSelText(), "some_value");
    engine::SetTokenParserFactory(nullptr);
}

}  // namespace
