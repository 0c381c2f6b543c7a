// The document's style sheets, kept as rules that each name what they need (ids, classes, tags
// and attributes). The layout engine matches every rule against every element of a new document,
// so a document is given only the rules whose names it holds; those sets are parsed once and
// kept, since the names in a document change seldom (another screen, a hot button).
#pragma once

#include <litehtml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher/ui_markup.h"

namespace sdlfe {

class StyleRules {
public:
    // Splits the style text (already in pixels) into its rules, one per selector.
    void load(const std::string& css);
    // The parsed rules that can match a document made of these nodes.
    litehtml::css* for_document(const std::vector<MarkupNode>& nodes);
    bool empty() const { return rules_.empty(); }

private:
    struct Rule {
        std::string selector;
        std::string body;
        std::vector<std::string> needs; // "#id", ".class", "tag", "[attribute"
    };
    std::vector<Rule> rules_;
    std::map<std::string, std::unique_ptr<litehtml::css>> parsed_;
};

} // namespace sdlfe
