#pragma once
// Small checks the language tests share: a word list's size after de-duplication with a
// few of its words, and the kinds a row is cut into.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "colouring/FountainParser.h"

namespace tev::colouring::testing {

// The count shows a slip in a long list, the samples a wrong list.
inline void ExpectWordList(const TStringList& list, int count,
                           std::initializer_list<std::string_view> samples) {
    EXPECT_EQ(list.Count(), count);
    for (std::string_view w : samples) EXPECT_GE(list.IndexOf(w), 0) << w;
}

inline std::vector<int> KindsOf(
    TFountainParser& parser, std::string_view row,
    const engine::TRowAttributeData& data = engine::InitialRowAttributeData()) {
    std::vector<int> kinds;
    parser.StartRow(row, data);
    while (parser.NextToken() != tkEndOfRow && kinds.size() < 1000)
        kinds.push_back(parser.TokenKind());
    return kinds;
}

}  // namespace tev::colouring::testing
