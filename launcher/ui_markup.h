// The document's markup as the bridge handles it: a small tree of elements and texts read from
// the document's XML-style text, the escaping of texts put into markup, the markup of one button,
// and the HTML text that the layout engine reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "launcher/ui_model.h"

namespace sdlfe {

struct MarkupNode {
    std::string tag;                                             // empty for a text
    std::string text;                                            // a text's content, unescaped
    std::vector<std::pair<std::string, std::string>> attributes; // in document order, unescaped
    std::vector<MarkupNode> children;

    bool is_text() const { return tag.empty(); }
    const std::string* attribute(const std::string& name) const;
    void set_attribute(const std::string& name, const std::string& value);
    void remove_attribute(const std::string& name);
    bool has_class(const std::string& name) const;
    void set_class(const std::string& name, bool on);
};

// Reads markup into nodes. Comments, declarations and processing instructions are dropped, and so
// are texts of only white space that hold a line break (the indentation of the document).
[[nodiscard]] bool parse_markup(const std::string& text, std::vector<MarkupNode>& out, std::string& reason);

// "&" "<" ">" and '"' as entities; every other byte kept.
std::string escape_markup(const std::string& text);

// The markup of one button: a btn element with the item index i and the button's style classes,
// holding the fit elements, pictures or words of its style.
std::string button_markup(const UiButton& button);

// Lengths in dp ("16dp", "-0.5dp") turned into pixels at the given scale.
std::string dp_to_px(const std::string& css, float scale);

// The nodes as HTML for the layout engine: every element closed explicitly (its HTML parser would
// nest what follows a self-closed unknown element), style attributes with dp turned into pixels.
void write_html(const std::vector<MarkupNode>& nodes, float scale, std::string& out);

} // namespace sdlfe
