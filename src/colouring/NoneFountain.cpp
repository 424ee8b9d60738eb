/*
 * Supplies the property table and the factory hooks of a fountain without colours, whose parser,
 * named by ParserClass, ends a row at its first dispatch.
 */
#include "colouring/NoneFountain.h"

#include <vector>

namespace tev::colouring {

const platform::TPropertyTable& TNoneFountain::ClassProperties() {
    // The fountain's table without the Reserve colour, which this fountain never has.
    static const platform::TPropertyTable table = [] {
        std::vector<platform::TPropertyInfo> own;
        // Kept entries are moved, not copied, into the new list; the static table makes this run
        // only once.
        for (platform::TPropertyInfo& p : OwnProperties())
            if (!platform::SameIdent(p.Name, "Reserve")) own.push_back(std::move(p));
        return platform::TPropertyTable(
            "TNoneFountain", &engine::TFileExtComponent::ClassProperties(), std::move(own));
    }();
    return table;
}

std::unique_ptr<TPersistent> TNoneFountain::CreateNew() const {
    return engine::CreateComponent<TNoneFountain>();
}

TFountainParserClass TNoneFountain::ParserClass() const {
    return ParserClassOf<TNoneFountainParser>();
}

}  // namespace tev::colouring
