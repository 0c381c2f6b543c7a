/*
 * Reads style text into one rule per selector, each with the names it needs, and hands litehtml
 * only the rules a given document can use. load splits and indexes the rules and clears the parse
 * cache. for_document collects the names present in the document's nodes in the same "#id",
 * ".class", "tag" and "[attr" forms. It builds a key with one '0' or '1' per rule and parses each
 * distinct key only once.
 */
#include "launcher/ui_styles.h"

#include <cctype>

namespace sdlfe {
namespace {

std::string trimmed(const std::string& text)
{
    const size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
    // Text of only whitespace gives an empty string.
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

std::string without_comments(const std::string& css)
{
    std::string out;
    out.reserve(css.size());
    for (size_t i = 0; i < css.size(); ++i) {
        if (css.compare(i, 2, "/*") == 0) {
            const size_t end = css.find("*/", i + 2);
            if (end == std::string::npos)
                break;
            i = end + 1;
            continue;
        }
        out += css[i];
    }
    return out;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// The names a selector needs in a document to match anything: every id, class, tag and
// attribute name it mentions (pseudo-classes and values need nothing more).
std::vector<std::string> needs_of(const std::string& selector)
{
    std::vector<std::string> needs;
    size_t i = 0;
    bool compound_start = true;
    while (i < selector.size()) {
        const char c = selector[i];
        if (c == ' ' || c == '>' || c == '+' || c == '~' || c == '\t') {
            compound_start = true;
            ++i;
            continue;
        }
        if (c == '#' || c == '.') {
            size_t end = i + 1;
            while (end < selector.size() && is_name_char(selector[end]))
                ++end;
            needs.push_back(selector.substr(i, end - i));
            i = end;
        } else if (c == '[') {
            size_t end = i + 1;
            while (end < selector.size() && is_name_char(selector[end]))
                ++end;
            // Only the attribute name counts; its value and any operator are skipped up to ']', or
            // to the end if ']' is missing.
            needs.push_back("[" + selector.substr(i + 1, end - i - 1));
            const size_t close = selector.find(']', end);
            i = close == std::string::npos ? selector.size() : close + 1;
        } else if (c == ':') {
            // Pseudo-classes and pseudo-elements: skip the name and any argument.
            size_t end = i + 1;
            while (end < selector.size() && (is_name_char(selector[end]) || selector[end] == ':'))
                ++end;
            if (end < selector.size() && selector[end] == '(') {
                const size_t close = selector.find(')', end);
                end = close == std::string::npos ? selector.size() : close + 1;
            }
            i = end;
        } else if (compound_start && is_name_char(c)) {
            size_t end = i;
            while (end < selector.size() && is_name_char(selector[end]))
                ++end;
            needs.push_back(selector.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
        compound_start = false;
    }
    return needs;
}

// Classes are split on single spaces, and the empty names from repeated spaces are dropped. Text
// nodes add nothing, but all element children are visited.
void collect_names(const std::vector<MarkupNode>& nodes, std::set<std::string>& names)
{
    for (const MarkupNode& node : nodes) {
        if (node.is_text())
            continue;
        names.insert(node.tag);
        for (const auto& [name, value] : node.attributes) {
            names.insert("[" + name);
            if (name == "id") {
                names.insert("#" + value);
            } else if (name == "class") {
                size_t at = 0;
                while (at < value.size()) {
                    const size_t end = std::min(value.find(' ', at), value.size());
                    if (end > at)
                        names.insert("." + value.substr(at, end - at));
                    at = end + 1;
                }
            }
        }
        collect_names(node.children, names);
    }
}

} // namespace

void StyleRules::load(const std::string& css)
{
    // The cache is cleared too, since its keys index rules by position.
    rules_.clear();
    parsed_.clear();
    const std::string text = without_comments(css);
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        const std::string selectors = text.substr(at, open - at);
        const std::string body = text.substr(open + 1, close - open - 1);
        at = close + 1;
        size_t start = 0;
        // "a, b { … }" becomes two rules sharing one body. Using <= lets the text after the last
        // comma be read; when no comma is left, comma equals the size and start moves past it,
        // ending the loop.
        while (start <= selectors.size()) {
            const size_t comma = std::min(selectors.find(',', start), selectors.size());
            const std::string selector = trimmed(selectors.substr(start, comma - start));
            if (!selector.empty())
                rules_.push_back({selector, body, needs_of(selector)});
            start = comma + 1;
        }
    }
}

litehtml::css* StyleRules::for_document(const std::vector<MarkupNode>& nodes)
{
    // html and body always count as present.
    std::set<std::string> names = {"html", "body"};
    collect_names(nodes, names);
    // For example, three rules with the first and third matching give the key "101"; documents
    // with the same key share one parsed sheet.
    std::string key(rules_.size(), '0');
    for (size_t i = 0; i < rules_.size(); ++i) {
        bool all = true;
        for (const std::string& need : rules_[i].needs)
            all = all && (need == "*" || names.count(need) != 0);
        key[i] = all ? '1' : '0';
    }
    auto found = parsed_.find(key);
    if (found != parsed_.end())
        return found->second.get();
    std::string text;
    for (size_t i = 0; i < rules_.size(); ++i)
        if (key[i] == '1')
            text += rules_[i].selector + "{" + rules_[i].body + "}\n";
    auto css = std::make_unique<litehtml::css>();
    css->parse_stylesheet(text.c_str(), "", nullptr, nullptr);
    css->sort_selectors();
    // Once the cache holds more than 64 sheets, a miss drops them all. A pointer returned earlier
    // is valid only until such a clear or the next load.
    if (parsed_.size() > 64)
        parsed_.clear();
    return parsed_.emplace(std::move(key), std::move(css)).first->second.get();
}

} // namespace sdlfe
