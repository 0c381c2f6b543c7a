/*
 * Reads the UI's markup into a tree of MarkupNode, lets callers query and edit attributes and
 * classes, and writes the tree back out as HTML for litehtml. On the way out, dp lengths in style
 * attributes become pixels at a given scale. parse_markup runs Reader, which walks the text once
 * with a stack of open elements and stops at the first error with a reason and a line number.
 * button_markup builds the markup for one button as a string that is read the same way.
 */
#include "launcher/ui_markup.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/json.h"

namespace sdlfe {
namespace {

// Letters, digits and - _ : . make up tag and attribute names; any other character ends the name.
bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
}

// Decodes the five XML entities, nbsp, and decimal or hex character references, so "&#x41;" and
// "&#65;" both give A. An ampersand with no ';' within 10 characters, or an unknown or
// out-of-range entity, is copied as a plain '&' and scanning resumes just after it, so "a & b"
// comes through unchanged.
std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string::npos || end - i > 10) {
            out += '&';
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name == "nbsp")
            out += "\xC2\xA0";
        else if (name.size() > 1 && name[0] == '#') {
            // A reference with nothing after '#' or 'x' parses as 0 and is kept as literal text.
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            if (code == 0 || code > 0x10FFFF) {
                out += '&';
                continue;
            }
            upgrades::json::append_utf8(static_cast<std::uint32_t>(code), &out);
        } else {
            out += '&';
            continue;
        }
        // The loop's increment then resumes just after the ';'.
        i = end;
    }
    return out;
}

// A one-pass reader over text it does not own, so the text must outlive it; at_ is the read
// position.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool read(std::vector<MarkupNode>& out, std::string& reason)
    {
        // open holds pointers to the elements not yet closed, innermost last. Only the innermost
        // element's children vector is ever appended to, so no pointer still on the stack is moved
        // by a reallocation; once an element is popped, its parent's vector may grow again.
        std::vector<MarkupNode*> open;
        auto children = [&]() -> std::vector<MarkupNode>& { return open.empty() ? out : open.back()->children; };
        while (at_ < text_.size()) {
            if (text_[at_] != '<') {
                const size_t end = text_.find('<', at_);
                const std::string raw = text_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
                at_ = end == std::string::npos ? text_.size() : end;
                // Whitespace that spans a line break is layout of the source and is dropped.
                // Whitespace within a line, such as one space between two inline tags, is kept as
                // a text node.
                const bool blank = raw.find_first_not_of(" \t\r\n") == std::string::npos;
                if (blank && raw.find('\n') != std::string::npos)
                    continue;
                MarkupNode node;
                node.text = unescape(raw);
                children().push_back(std::move(node));
                continue;
            }
            // Comments are skipped whole; one that is never closed fails.
            if (starts("<!--")) {
                const size_t end = text_.find("-->", at_);
                if (end == std::string::npos)
                    return fail("a comment is not closed", reason);
                at_ = end + 3;
                continue;
            }
            // Processing instructions and declarations such as a doctype are skipped up to the
            // first '>'.
            if (starts("<?") || starts("<!")) {
                const size_t end = text_.find('>', at_);
                if (end == std::string::npos)
                    return fail("a declaration is not closed", reason);
                at_ = end + 1;
                continue;
            }
            if (starts("</")) {
                at_ += 2;
                const std::string name = read_name();
                skip_space();
                if (at_ >= text_.size() || text_[at_] != '>')
                    return fail("a closing tag </" + name + " is not closed", reason);
                ++at_;
                // A closing tag must match the innermost open element exactly. Nothing closes
                // implicitly, so even <img> needs "/>" or a matching close.
                if (open.empty() || open.back()->tag != name)
                    return fail("</" + name + "> closes nothing open", reason);
                open.pop_back();
                continue;
            }
            ++at_;
            MarkupNode node;
            node.tag = read_name();
            if (node.tag.empty())
                return fail("a '<' starts no tag", reason);
            bool closed = false;
            for (;;) {
                skip_space();
                if (at_ >= text_.size())
                    return fail("the tag <" + node.tag + " is not closed", reason);
                if (text_[at_] == '>') {
                    ++at_;
                    break;
                }
                if (starts("/>")) {
                    at_ += 2;
                    closed = true;
                    break;
                }
                const std::string name = read_name();
                if (name.empty())
                    return fail("the tag <" + node.tag + " holds something that is not an attribute", reason);
                skip_space();
                std::string value;
                // A name without '=' becomes an attribute with an empty value; a value must be
                // quoted with ' or " and is unescaped.
                if (at_ < text_.size() && text_[at_] == '=') {
                    ++at_;
                    skip_space();
                    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
                        return fail("the attribute " + name + " has no quoted value", reason);
                    const char quote = text_[at_++];
                    const size_t end = text_.find(quote, at_);
                    if (end == std::string::npos)
                        return fail("the attribute " + name + " is not closed", reason);
                    value = unescape(text_.substr(at_, end - at_));
                    at_ = end + 1;
                }
                node.attributes.emplace_back(name, std::move(value));
            }
            std::vector<MarkupNode>& siblings = children();
            siblings.push_back(std::move(node));
            // Self-closed elements are added to the tree but never opened.
            if (!closed)
                open.push_back(&siblings.back());
        }
        // Reaching the end with an element still open fails, naming the innermost one.
        if (!open.empty())
            return fail("<" + open.back()->tag + "> is not closed", reason);
        return true;
    }

private:
    bool starts(const char* prefix) const
    {
        return text_.compare(at_, std::char_traits<char>::length(prefix), prefix) == 0;
    }

    void skip_space()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    std::string read_name()
    {
        const size_t start = at_;
        while (at_ < text_.size() && is_name_char(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }

    bool fail(const std::string& what, std::string& reason) const
    {
        size_t line = 1;
        for (size_t i = 0; i < at_ && i < text_.size(); ++i)
            line += text_[i] == '\n';
        reason = what + " (line " + std::to_string(line) + ")";
        return false;
    }

    const std::string& text_;
    size_t at_ = 0;
};

// These elements are written with no children and no closing tag; any children they hold are
// dropped.
bool is_void_element(const std::string& tag)
{
    return tag == "img" || tag == "br" || tag == "link" || tag == "meta" || tag == "hr";
}

// Escapes the four characters that would break text or a double-quoted attribute; the single quote
// passes, because the writer always uses double quotes.
void append_text_escaped(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// Style attributes are the only place where dp units are converted; other attribute values and
// text are only escaped.
void write_node(const MarkupNode& node, float scale, std::string& out)
{
    if (node.is_text()) {
        append_text_escaped(out, node.text);
        return;
    }
    out += '<';
    out += node.tag;
    for (const auto& [name, value] : node.attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        append_text_escaped(out, name == "style" ? dp_to_px(value, scale) : value);
        out += '"';
    }
    out += '>';
    if (is_void_element(node.tag))
        return;
    for (const MarkupNode& child : node.children)
        write_node(child, scale, out);
    out += "</";
    out += node.tag;
    out += '>';
}

} // namespace

const std::string* MarkupNode::attribute(const std::string& name) const
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return &value;
    return nullptr;
}

void MarkupNode::set_attribute(const std::string& name, const std::string& value)
{
    for (auto& [key, old] : attributes) {
        if (key == name) {
            old = value;
            return;
        }
    }
    attributes.emplace_back(name, value);
}

void MarkupNode::remove_attribute(const std::string& name)
{
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it->first == name) {
            attributes.erase(it);
            return;
        }
    }
}

// Splits the class list on single spaces and needs a whole-word match, so the class "btn" is not
// found in "btn-wide".
bool MarkupNode::has_class(const std::string& name) const
{
    const std::string* classes = attribute("class");
    if (classes == nullptr)
        return false;
    size_t at = 0;
    while (at < classes->size()) {
        const size_t end = std::min(classes->find(' ', at), classes->size());
        if (classes->compare(at, end - at, name) == 0 && end - at == name.size())
            return true;
        at = end + 1;
    }
    return false;
}

void MarkupNode::set_class(const std::string& name, bool on)
{
    // Does nothing when the class is already in the wanted state, so adding a class twice leaves
    // one copy.
    if (has_class(name) == on)
        return;
    const std::string* found = attribute("class");
    std::string classes = found ? *found : std::string();
    if (on) {
        if (!classes.empty())
            classes += ' ';
        classes += name;
    } else {
        // Removing rebuilds the list word by word and drops the empty words left by doubled
        // spaces, so the result is single-spaced.
        std::string kept;
        size_t at = 0;
        while (at <= classes.size()) {
            const size_t end = std::min(classes.find(' ', at), classes.size());
            const std::string word = classes.substr(at, end - at);
            if (!word.empty() && word != name) {
                if (!kept.empty())
                    kept += ' ';
                kept += word;
            }
            at = end + 1;
        }
        classes = kept;
    }
    // Removing the last class leaves an empty class attribute, not no attribute.
    set_attribute("class", classes);
}

bool parse_markup(const std::string& text, std::vector<MarkupNode>& out, std::string& reason)
{
    out.clear();
    reason.clear();
    Reader reader(text);
    // On failure the partly built tree is cleared, so out holds either the whole document or
    // nothing.
    if (reader.read(out, reason))
        return true;
    out.clear();
    return false;
}

std::string escape_markup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    append_text_escaped(out, text);
    return out;
}

std::string button_markup(const UiButton& button)
{
    const std::string index = std::to_string(button.index);
    const std::string label = escape_markup(button.label);
    const std::string sub = escape_markup(button.sub);
    const std::string& style = button.style;
    // Any style that begins with "tick" takes the tick layout; "seg" and "gear" have fixed
    // content; every other style gets a label and an optional sub line.
    const bool tick = style.rfind("tick", 0) == 0;
    std::string classes = style;
    // off marks a disabled button, and two marks a non-tick button with a sub line, so style plate
    // with a sub gives the class "plate two".
    if (!button.enabled)
        classes += " off";
    if (!tick && !button.sub.empty())
        classes += " two";
    std::string out = "<btn i=\"" + index + "\" class=\"" + classes + "\">";
    if (tick) {
        out += "<div class=\"mark\"><img src=\"check.png?13\"/></div>";
        out += "<fit class=\"label\" least=\"11\" keep=\"3\" text=\"" + label + "\"/>";
        out += "<fit class=\"ver\" least=\"11\" text=\"" + sub + "\"/>";
        out += "<fit class=\"state\" least=\"10\" text=\"" + escape_markup(button.state) + "\"/>";
    } else if (style == "seg") {
        out += "<div class=\"divider\"/><img src=\"download.png?17\"/><div class=\"word\">UPDATE</div>";
    } else if (style == "gear") {
        out += "<img src=\"cog.png?21\"/>";
    } else {
        // The label's least value is 13 for plate and 11 otherwise; the sub line's keep comes from
        // the button.
        out += "<fit class=\"label\" least=\"" + std::string(style == "plate" ? "13" : "11") + "\" keep=\"3\" text=\"" +
               label + "\"/>";
        if (!button.sub.empty())
            out += "<fit class=\"sub\" least=\"10\" keep=\"" + std::to_string(button.sub_keep) + "\" text=\"" + sub +
                   "\"/>";
    }
    out += "</btn>";
    return out;
}

// Copies CSS text and rewrites each number followed by the unit dp into pixels at scale; numbers
// with another unit, or with none, are copied as they are.
std::string dp_to_px(const std::string& css, float scale)
{
    std::string out;
    out.reserve(css.size() + 16);
    size_t i = 0;
    while (i < css.size()) {
        const char c = css[i];
        const bool starts_number =
            std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < css.size() && std::isdigit(static_cast<unsigned char>(css[i + 1])));
        // A digit that follows a letter, digit, underscore or '#' belongs to a name or a colour,
        // as in h1 or #12a, and is not read as a number.
        const bool after_name =
            i > 0 && (std::isalnum(static_cast<unsigned char>(css[i - 1])) || css[i - 1] == '_' || css[i - 1] == '#');
        if (!starts_number || after_name) {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < css.size() && (std::isdigit(static_cast<unsigned char>(css[end])) || css[end] == '.'))
            ++end;
        // dp counts only as a whole unit, not when a letter, digit or '-' follows it, so "2dpx"
        // stays as written.
        const bool dp =
            css.compare(end, 2, "dp") == 0 &&
            (end + 2 >= css.size() || !(std::isalnum(static_cast<unsigned char>(css[end + 2])) || css[end + 2] == '-'));
        if (!dp) {
            out.append(css, i, end - i);
            i = end;
            continue;
        }
        // At scale 1.5, "12dp" gives 18.000, trimmed to "18px", and "0.5dp" gives 0.750, trimmed
        // to "0.75px". A leading minus sign is copied before the number, so "-4dp" gives "-6px".
        const double value = std::strtod(css.c_str() + i, nullptr) * scale;
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", value);
        std::string text = number;
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        out += text;
        out += "px";
        i = end + 2;
    }
    return out;
}

// Writes the top-level nodes one after another with no separator; text nodes become escaped text.
void write_html(const std::vector<MarkupNode>& nodes, float scale, std::string& out)
{
    for (const MarkupNode& node : nodes)
        write_node(node, scale, out);
}

} // namespace sdlfe
