/*
 * Binds a markup template to a UiModel. BoundDocument::compile finds the element whose data-model
 * is "launcher" and turns its data-if, data-for, data-class-/attr-/style- attributes and {{...}}
 * texts into Expr trees; expand walks them against a model and yields plain MarkupNodes.
 * Expressions are read by a recursive-descent Parser and evaluated in a Scope, which looks up loop
 * names first and model variables second. Records and lists in a Value point into the model, so
 * they are valid only while the model given to expand or evaluate_text lives. evaluate_text runs
 * one expression on its own.
 */
#include "launcher/ui_binding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace sdlfe {
namespace {

// A loosely typed result; kind says which field counts. Texts are held by value, while records
// (line, item, panel) and lists hold ref, a pointer into the UiModel.
struct Value {
    enum class Kind { none, boolean, number, text, line, item, panel, lines, items, panels, texts };
    Kind kind = Kind::none;
    bool flag = false;
    double number = 0;
    std::string text;
    const void* ref = nullptr;

    static Value of_bool(bool b)
    {
        Value v;
        v.kind = Kind::boolean;
        v.flag = b;
        return v;
    }
    static Value of_number(double n)
    {
        Value v;
        v.kind = Kind::number;
        v.number = n;
        return v;
    }
    static Value of_text(std::string s)
    {
        Value v;
        v.kind = Kind::text;
        v.text = std::move(s);
        return v;
    }
    static Value of_ref(Kind k, const void* p)
    {
        Value v;
        v.kind = k;
        v.ref = p;
        return v;
    }
};

// Only the list kinds have a size; every other kind gives 0, so a data-for over a non-list makes
// nothing.
size_t list_size(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::lines:
        return static_cast<const std::vector<UiLine>*>(v.ref)->size();
    case Value::Kind::items:
        return static_cast<const std::vector<UiItem>*>(v.ref)->size();
    case Value::Kind::panels:
        return static_cast<const std::vector<UiPanel>*>(v.ref)->size();
    case Value::Kind::texts:
        return static_cast<const std::vector<std::string>*>(v.ref)->size();
    default:
        return 0;
    }
}

// index must be below list_size(list), since nothing is checked here. A text element is copied
// out; the other elements point at the list entry.
Value element_of(const Value& list, size_t index)
{
    switch (list.kind) {
    case Value::Kind::lines:
        return Value::of_ref(Value::Kind::line, &(*static_cast<const std::vector<UiLine>*>(list.ref))[index]);
    case Value::Kind::items:
        return Value::of_ref(Value::Kind::item, &(*static_cast<const std::vector<UiItem>*>(list.ref))[index]);
    case Value::Kind::panels:
        return Value::of_ref(Value::Kind::panel, &(*static_cast<const std::vector<UiPanel>*>(list.ref))[index]);
    case Value::Kind::texts:
        return Value::of_text((*static_cast<const std::vector<std::string>*>(list.ref))[index]);
    default:
        return {};
    }
}

// Whole numbers below 1e15 print without decimals, so 3.0 gives "3"; others use %g, so 0.625 gives
// "0.625" and 1e20 gives "1e+20".
std::string number_text(double n)
{
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
        return buffer;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", n);
    return buffer;
}

// Records, lists and none give the empty text.
std::string as_text(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::boolean:
        return v.flag ? "true" : "false";
    case Value::Kind::number:
        return number_text(v.number);
    case Value::Kind::text:
        return v.text;
    default:
        return std::string();
    }
}

// The texts "false" and "0" are false, so a text-bound value reads like a flag. Records are always
// true, and lists are true when they are not empty.
bool truthy(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::boolean:
        return v.flag;
    case Value::Kind::number:
        return v.number != 0;
    case Value::Kind::text:
        return !v.text.empty() && v.text != "false" && v.text != "0";
    case Value::Kind::line:
    case Value::Kind::item:
    case Value::Kind::panel:
        return true;
    case Value::Kind::none:
        return false;
    default:
        return list_size(v) > 0;
    }
}

// Texts go through strtod: "12px" gives 12 and "abc" gives 0. Lists give their size.
double as_number(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::boolean:
        return v.flag ? 1 : 0;
    case Value::Kind::number:
        return v.number;
    case Value::Kind::text:
        return std::strtod(v.text.c_str(), nullptr);
    default:
        return static_cast<double>(list_size(v));
    }
}

// An unknown name, or a value that is not a record, gives none, which is false and reads as empty
// text. A misspelt path therefore renders as empty rather than failing. "size" works only on
// lists.
Value member(const Value& of, const std::string& name)
{
    if (name == "size" && (of.kind == Value::Kind::lines || of.kind == Value::Kind::items ||
                           of.kind == Value::Kind::panels || of.kind == Value::Kind::texts))
        return Value::of_number(static_cast<double>(list_size(of)));
    if (of.kind == Value::Kind::line) {
        const auto& l = *static_cast<const UiLine*>(of.ref);
        if (name == "text")
            return Value::of_text(l.text);
        if (name == "kind")
            return Value::of_text(l.kind);
        if (name == "keep")
            return Value::of_number(l.keep);
    } else if (of.kind == Value::Kind::item) {
        const auto& i = *static_cast<const UiItem*>(of.ref);
        if (name == "name")
            return Value::of_text(i.name);
        if (name == "version")
            return Value::of_text(i.version);
        if (name == "state")
            return Value::of_text(i.state);
        if (name == "kind")
            return Value::of_text(i.kind);
    } else if (of.kind == Value::Kind::panel) {
        const auto& p = *static_cast<const UiPanel*>(of.ref);
        if (name == "badge")
            return Value::of_text(p.badge);
        if (name == "title")
            return Value::of_text(p.title);
        if (name == "on")
            return Value::of_bool(p.on);
        if (name == "lines")
            return Value::of_ref(Value::Kind::lines, &p.lines);
        if (name == "buttons")
            return Value::of_text(p.buttons);
        if (name == "section")
            return Value::of_text(p.section);
    }
    return {};
}

// The model's variables by the names the document binds.
bool model_variable(const UiModel& m, const std::string& name, Value& out)
{
    // The text variables come from a table; numbers and lists are handled one by one below.
    const std::pair<const char*, const std::string*> texts[] = {
        {"screen", &m.screen},   {"head", &m.head},       {"heading", &m.heading}, {"heading_kind", &m.heading_kind},
        {"game", &m.game},       {"badge", &m.badge},     {"title", &m.title},     {"words", &m.words},
        {"text", &m.text},       {"path", &m.path},       {"status", &m.status},   {"status_kind", &m.status_kind},
        {"package", &m.package}, {"stage", &m.stage},     {"message", &m.message}, {"percent", &m.percent},
        {"picker", &m.picker},   {"variant", &m.variant}, {"empty", &m.empty}};
    for (const auto& [key, value] : texts) {
        if (name == key) {
            out = Value::of_text(*value);
            return true;
        }
    }
    if (name == "fraction")
        out = Value::of_number(m.fraction);
    else if (name == "notes_size")
        out = Value::of_number(m.notes_size);
    else if (name == "notes_width")
        out = Value::of_number(m.notes_width);
    else if (name == "notes_gap")
        out = Value::of_number(m.notes_gap);
    else if (name == "notes_line")
        out = Value::of_number(m.notes_line);
    else if (name == "lines")
        out = Value::of_ref(Value::Kind::lines, &m.lines);
    else if (name == "items")
        out = Value::of_ref(Value::Kind::items, &m.items);
    else if (name == "notes")
        out = Value::of_ref(Value::Kind::texts, &m.notes);
    else if (name == "panels")
        out = Value::of_ref(Value::Kind::panels, &m.panels);
    else if (name == "rows")
        out = Value::of_ref(Value::Kind::panels, &m.rows);
    else if (name == "page_notes")
        out = Value::of_ref(Value::Kind::lines, &m.page_notes);
    else
        return false;
    // An unknown name returns false and leaves out untouched.
    return true;
}

struct Binding {
    std::string name;
    Value value;
};

struct Scope {
    const UiModel* model = nullptr;
    std::vector<Binding> names;

    // Searches from the newest binding, so an inner loop's names shadow outer ones and the model's
    // variables.
    Value lookup(const std::string& name) const
    {
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            if (it->name == name)
                return it->value;
        Value out;
        if (model != nullptr)
            model_variable(*model, name, out);
        return out;
    }
};

// An expression node: a literal, a dotted path, or an operator whose args hold one operand
// (negate, minus), three (choose) or two (all others).
struct Expr {
    enum class Op { literal, path, negate, minus, mul, div, add, sub, eq, ne, lt, gt, le, ge, and_, or_, choose };
    Op op = Op::literal;
    Value literal;
    std::vector<std::string> path;
    std::vector<Expr> args;

    Value eval(const Scope& scope) const
    {
        switch (op) {
        case Op::literal:
            return literal;
        case Op::path: {
            // The first segment is looked up and the rest are followed as members; a none partway
            // through stays none.
            Value v = scope.lookup(path[0]);
            for (size_t i = 1; i < path.size(); ++i)
                v = member(v, path[i]);
            return v;
        }
        case Op::negate:
            return Value::of_bool(!truthy(args[0].eval(scope)));
        case Op::minus:
            return Value::of_number(-as_number(args[0].eval(scope)));
        case Op::and_:
            // && and || short-circuit and yield booleans, not their operands.
            return Value::of_bool(truthy(args[0].eval(scope)) && truthy(args[1].eval(scope)));
        case Op::or_:
            return Value::of_bool(truthy(args[0].eval(scope)) || truthy(args[1].eval(scope)));
        case Op::choose:
            return truthy(args[0].eval(scope)) ? args[1].eval(scope) : args[2].eval(scope);
        default:
            break;
        }
        const Value a = args[0].eval(scope), b = args[1].eval(scope);
        // Booleans count as numbers here, so true == 1 holds. Any other mix compares or joins
        // texts: 2 + 3 gives 5, "a" + 3 gives "a3", and "1" == 1 is true through "1" == "1".
        const bool both_numbers = (a.kind == Value::Kind::number || a.kind == Value::Kind::boolean) &&
                                  (b.kind == Value::Kind::number || b.kind == Value::Kind::boolean);
        switch (op) {
        case Op::mul:
            return Value::of_number(as_number(a) * as_number(b));
        case Op::div:
            // Division by zero gives 0.
            return Value::of_number(as_number(b) == 0 ? 0 : as_number(a) / as_number(b));
        case Op::add:
            return both_numbers ? Value::of_number(as_number(a) + as_number(b))
                                : Value::of_text(as_text(a) + as_text(b));
        case Op::sub:
            return Value::of_number(as_number(a) - as_number(b));
        case Op::eq:
            return Value::of_bool(both_numbers ? as_number(a) == as_number(b) : as_text(a) == as_text(b));
        case Op::ne:
            return Value::of_bool(both_numbers ? as_number(a) != as_number(b) : as_text(a) != as_text(b));
        case Op::lt:
            // Ordering is always numeric, with texts read through strtod.
            return Value::of_bool(as_number(a) < as_number(b));
        case Op::gt:
            return Value::of_bool(as_number(a) > as_number(b));
        case Op::le:
            return Value::of_bool(as_number(a) <= as_number(b));
        case Op::ge:
            return Value::of_bool(as_number(a) >= as_number(b));
        default:
            return {};
        }
    }
};

// Precedence from lowest to highest: ternary, ||, &&, one comparison, + and -, * and /, unary !
// and -, then primary. It keeps a reference to the text, which must outlive the parser.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    bool parse(Expr& out, std::string& reason)
    {
        if (!ternary(out)) {
            reason = "the expression '" + text_ + "' cannot be read: " + error_;
            return false;
        }
        skip();
        // Text left after a complete expression is rejected.
        if (at_ != text_.size()) {
            reason = "the expression '" + text_ + "' has more after its end";
            return false;
        }
        return true;
    }

private:
    void skip()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    // Skips spaces and then matches the token byte for byte, advancing past it only on a match.
    bool take(const char* token)
    {
        skip();
        const size_t n = std::char_traits<char>::length(token);
        if (text_.compare(at_, n, token) != 0)
            return false;
        // "<" must not take the first byte of "<=", nor "=" of "==" and so on.
        if (n == 1 && at_ + 1 < text_.size() && (token[0] == '<' || token[0] == '>' || token[0] == '!') &&
            text_[at_ + 1] == '=')
            return false;
        at_ += n;
        return true;
    }

    // left is taken by value, so the caller can move out into it before out is rebuilt.
    bool binary(Expr& out, Expr::Op op, Expr left, bool (Parser::*next)(Expr&))
    {
        Expr right;
        if (!(this->*next)(right))
            return false;
        out = Expr{};
        out.op = op;
        out.args.push_back(std::move(left));
        out.args.push_back(std::move(right));
        return true;
    }

    // Right-associative: in a ? b : c ? d : e, the second choice nests in the no branch.
    bool ternary(Expr& out)
    {
        if (!either(out))
            return false;
        if (!take("?"))
            return true;
        Expr yes, no;
        if (!ternary(yes))
            return false;
        if (!take(":"))
            return error("':' is missing");
        if (!ternary(no))
            return false;
        Expr choose;
        choose.op = Expr::Op::choose;
        choose.args = {std::move(out), std::move(yes), std::move(no)};
        out = std::move(choose);
        return true;
    }

    // A chain of left-associative operators over the next level of the grammar.
    bool chain(Expr& out, bool (Parser::*next)(Expr&), std::initializer_list<std::pair<const char*, Expr::Op>> ops)
    {
        if (!(this->*next)(out))
            return false;
        for (;;) {
            // The tokens are tried in order, and take consumes the first that matches.
            const auto found = std::find_if(ops.begin(), ops.end(), [&](const auto& op) { return take(op.first); });
            if (found == ops.end())
                return true;
            if (!binary(out, found->second, std::move(out), next))
                return false;
        }
    }

    bool either(Expr& out) { return chain(out, &Parser::both, {{"||", Expr::Op::or_}}); }
    bool both(Expr& out) { return chain(out, &Parser::compare, {{"&&", Expr::Op::and_}}); }

    // Comparisons do not chain: in "a < b < c" the second "<" is never taken, so parse rejects it
    // as more after the end.
    bool compare(Expr& out)
    {
        if (!sum(out))
            return false;
        const std::pair<const char*, Expr::Op> ops[] = {{"==", Expr::Op::eq}, {"!=", Expr::Op::ne},
                                                        {"<=", Expr::Op::le}, {">=", Expr::Op::ge},
                                                        {"<", Expr::Op::lt},  {">", Expr::Op::gt}};
        // Two-byte tokens are tried first, and take also refuses "<", ">" or "!" before "=".
        for (const auto& [token, op] : ops)
            if (take(token))
                return binary(out, op, std::move(out), &Parser::sum);
        return true;
    }

    bool sum(Expr& out) { return chain(out, &Parser::product, {{"+", Expr::Op::add}, {"-", Expr::Op::sub}}); }
    bool product(Expr& out) { return chain(out, &Parser::unary, {{"*", Expr::Op::mul}, {"/", Expr::Op::div}}); }

    bool unary(Expr& out)
    {
        if (take("!") || take("-")) {
            // take has just moved past the token, so the byte before at_ tells which one matched;
            // "- -x" nests two minus nodes.
            const bool negate = text_[at_ - 1] == '!';
            Expr inner;
            if (!unary(inner))
                return false;
            out = Expr{};
            out.op = negate ? Expr::Op::negate : Expr::Op::minus;
            out.args.push_back(std::move(inner));
            return true;
        }
        return primary(out);
    }

    bool primary(Expr& out)
    {
        skip();
        if (at_ >= text_.size())
            return error("it ends too early");
        out = Expr{};
        const char c = text_[at_];
        if (c == '(') {
            ++at_;
            if (!ternary(out))
                return false;
            return take(")") || error("')' is missing");
        }
        // No escapes: the text runs to the next quote of the same kind.
        if (c == '\'' || c == '"') {
            const size_t end = text_.find(c, at_ + 1);
            if (end == std::string::npos)
                return error("a text is not closed");
            out.literal = Value::of_text(text_.substr(at_ + 1, end - at_ - 1));
            at_ = end + 1;
            return true;
        }
        // strtod decides how far the number runs, so "1.5e3" is read whole.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            char* end = nullptr;
            out.literal = Value::of_number(std::strtod(text_.c_str() + at_, &end));
            at_ = static_cast<size_t>(end - text_.c_str());
            return true;
        }
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_')
            return error(std::string("'") + c + "' is not understood");
        out.op = Expr::Op::path;
        // Names are separated by '.'; a '.' with no name after it fails.
        for (;;) {
            const size_t start = at_;
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
                ++at_;
            if (at_ == start)
                return error("a name is missing after '.'");
            out.path.push_back(text_.substr(start, at_ - start));
            if (at_ < text_.size() && text_[at_] == '.')
                ++at_;
            else
                break;
        }
        // Bare true and false become literals, so no model variable can be read under those names;
        // "true.x" stays a path.
        if (out.path.size() == 1 && (out.path[0] == "true" || out.path[0] == "false")) {
            out.op = Expr::Op::literal;
            out.literal = Value::of_bool(out.path[0] == "true");
            out.path.clear();
        }
        return true;
    }

    // Only the first error is kept, so the message names the innermost failure that was found
    // first.
    bool error(const std::string& what)
    {
        if (error_.empty())
            error_ = what;
        return false;
    }

    const std::string& text_;
    size_t at_ = 0;
    std::string error_;
};

// A text with {{expression}} parts.
struct Interpolated {
    std::vector<std::pair<bool, std::string>> parts; // (is expression, text)
    std::vector<Expr> exprs;

    // Splits the text into plain and expression parts, with exprs in the same order as the parts
    // marked true. Example: "a{{x}}b" gives (false,"a"), (true,""), (false,"b") and exprs [x]. A
    // "{{" without its "}}" fails the whole text.
    bool compile(const std::string& text, std::string& reason)
    {
        size_t at = 0;
        while (at < text.size()) {
            const size_t open = text.find("{{", at);
            if (open == std::string::npos) {
                parts.emplace_back(false, text.substr(at));
                break;
            }
            if (open > at)
                parts.emplace_back(false, text.substr(at, open - at));
            const size_t close = text.find("}}", open + 2);
            if (close == std::string::npos) {
                reason = "'{{' is not closed in '" + text + "'";
                return false;
            }
            Expr expr;
            if (!Parser(text.substr(open + 2, close - open - 2)).parse(expr, reason))
                return false;
            parts.emplace_back(true, std::string());
            exprs.push_back(std::move(expr));
            at = close + 2;
        }
        return true;
    }

    bool plain() const { return exprs.empty(); }

    // Relies on parts and exprs being in the same order, as compile builds them.
    std::string value(const Scope& scope) const
    {
        std::string out;
        size_t next_expr = 0;
        for (const auto& [is_expr, text] : parts)
            out += is_expr ? as_text(exprs[next_expr++].eval(scope)) : text;
        return out;
    }
};

// An empty tag marks a text node, whose content is in text.
struct TemplateNode {
    std::string tag;
    Interpolated text; // for a text node
    std::vector<std::pair<std::string, Interpolated>> attributes;
    bool has_if = false;
    Expr if_expr;
    bool has_for = false;
    std::string for_name, for_index;
    Expr for_list;
    std::vector<std::pair<std::string, Expr>> classes, attrs, styles;
    std::vector<TemplateNode> children;
};

// data-model is skipped because it only marks the root. Any other data- name that is not read here
// fails the whole compile, and ordinary attributes become interpolated texts.
bool compile_node(const MarkupNode& in, TemplateNode& out, std::string& reason)
{
    out.tag = in.tag;
    if (in.is_text())
        return out.text.compile(in.text, reason);
    for (const auto& attribute : in.attributes) {
        // Named references rather than a structured binding: clang 14 (the fuzzing build) cannot
        // capture a binding in a lambda.
        const std::string& name = attribute.first;
        const std::string& value = attribute.second;
        auto expression = [&](Expr& expr) { return Parser(value).parse(expr, reason); };
        if (name == "data-model") {
            continue;
        } else if (name == "data-if") {
            out.has_if = true;
            if (!expression(out.if_expr))
                return false;
        } else if (name == "data-for") {
            // "item, i : list" gives the loop name item and the index name i; with no comma the
            // index is named it_index. The list expression is everything after the first colon.
            const size_t colon = value.find(':');
            if (colon == std::string::npos) {
                reason = "data-for='" + value + "' is not 'name : list'";
                return false;
            }
            std::string names = value.substr(0, colon);
            const size_t comma = names.find(',');
            auto trim = [](std::string s) {
                const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
                return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
            };
            out.for_name = trim(names.substr(0, comma));
            out.for_index = comma == std::string::npos ? "it_index" : trim(names.substr(comma + 1));
            out.has_for = true;
            if (!Parser(value.substr(colon + 1)).parse(out.for_list, reason))
                return false;
        } else if (name.rfind("data-class-", 0) == 0 || name.rfind("data-attr-", 0) == 0 ||
                   name.rfind("data-style-", 0) == 0) {
            Expr expr;
            if (!expression(expr))
                return false;
            // The letter after "data-" picks the kind, and the prefix lengths are those of
            // "data-class-", "data-attr-" and "data-style-". Example: data-class-on binds the
            // class "on".
            auto& target = name[5] == 'c' ? out.classes : name[5] == 'a' ? out.attrs : out.styles;
            const size_t prefix = name[5] == 'c' ? 11 : name[5] == 'a' ? 10 : 11;
            target.emplace_back(name.substr(prefix), std::move(expr));
        } else if (name.rfind("data-", 0) == 0) {
            reason = "the binding " + name + " is not one the launcher reads";
            return false;
        } else {
            Interpolated text;
            if (!text.compile(value, reason))
                return false;
            out.attributes.emplace_back(name, std::move(text));
        }
    }
    out.children.resize(in.children.size());
    for (size_t i = 0; i < in.children.size(); ++i)
        if (!compile_node(in.children[i], out.children[i], reason))
            return false;
    return true;
}

void expand_node(const TemplateNode& node, Scope& scope, std::vector<MarkupNode>& out);

void expand_once(const TemplateNode& node, Scope& scope, std::vector<MarkupNode>& out)
{
    // data-if is evaluated on each expansion, so inside a data-for it sees that element's loop
    // names.
    if (node.has_if && !truthy(node.if_expr.eval(scope)))
        return;
    MarkupNode made;
    made.tag = node.tag;
    if (node.tag.empty()) {
        made.text = node.text.value(scope);
        // A text node that expands to nothing is dropped.
        if (!made.text.empty())
            out.push_back(std::move(made));
        return;
    }
    // Order: plain attributes first, then data-attr values set over them, then classes, then
    // styles appended to any existing style.
    for (const auto& [name, value] : node.attributes)
        made.attributes.emplace_back(name, value.value(scope));
    for (const auto& [name, expr] : node.attrs)
        made.set_attribute(name, as_text(expr.eval(scope)));
    for (const auto& [name, expr] : node.classes)
        made.set_class(name, truthy(expr.eval(scope)));
    if (!node.styles.empty()) {
        // Example: style "color:red" with data-style-width giving "10px" becomes
        // "color:red;width:10px".
        const std::string* old = made.attribute("style");
        std::string style = old ? *old : std::string();
        for (const auto& [name, expr] : node.styles) {
            if (!style.empty() && style.back() != ';')
                style += ';';
            style += name + ":" + as_text(expr.eval(scope));
        }
        made.set_attribute("style", style);
    }
    for (const TemplateNode& child : node.children)
        expand_node(child, scope, made.children);
    out.push_back(std::move(made));
}

void expand_node(const TemplateNode& node, Scope& scope, std::vector<MarkupNode>& out)
{
    if (!node.has_for) {
        expand_once(node, scope, out);
        return;
    }
    // The list is evaluated once. Its element and index names are pushed for each pass and popped
    // after it, so they are visible only to this node and its children.
    const Value list = node.for_list.eval(scope);
    const size_t count = list_size(list);
    for (size_t i = 0; i < count; ++i) {
        scope.names.push_back({node.for_name, element_of(list, i)});
        scope.names.push_back({node.for_index, Value::of_number(static_cast<double>(i))});
        expand_once(node, scope, out);
        scope.names.pop_back();
        scope.names.pop_back();
    }
}

// Depth-first, so the first match in document order wins; text nodes are skipped.
const MarkupNode* find_model_element(const std::vector<MarkupNode>& nodes)
{
    for (const MarkupNode& node : nodes) {
        if (node.is_text())
            continue;
        if (const std::string* model = node.attribute("data-model"); model != nullptr && *model == "launcher")
            return &node;
        if (const MarkupNode* found = find_model_element(node.children))
            return found;
    }
    return nullptr;
}

} // namespace

struct BoundDocument::Impl {
    TemplateNode root;
};

BoundDocument::BoundDocument() = default;
BoundDocument::~BoundDocument() = default;
BoundDocument::BoundDocument(BoundDocument&&) noexcept = default;
BoundDocument& BoundDocument::operator=(BoundDocument&&) noexcept = default;

bool BoundDocument::compile(const std::vector<MarkupNode>& document, std::string& reason)
{
    // impl_ is cleared first, so after a failed compile expand returns nothing instead of an older
    // template.
    impl_.reset();
    reason.clear();
    const MarkupNode* body = find_model_element(document);
    if (body == nullptr) {
        reason = "no element binds the data model \"launcher\"";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    if (!compile_node(*body, impl->root, reason))
        return false;
    impl_ = std::move(impl);
    return true;
}

std::vector<MarkupNode> BoundDocument::expand(const UiModel& model) const
{
    std::vector<MarkupNode> out;
    // Without a compiled template, the result is empty.
    if (!impl_)
        return out;
    Scope scope;
    scope.model = &model;
    expand_node(impl_->root, scope, out);
    return out;
}

bool evaluate_text(const std::string& expression, const UiModel& model, std::string& out, std::string& reason)
{
    // out is empty when the expression cannot be parsed.
    out.clear();
    reason.clear();
    Expr expr;
    if (!Parser(expression).parse(expr, reason))
        return false;
    Scope scope;
    scope.model = &model;
    out = as_text(expr.eval(scope));
    return true;
}

} // namespace sdlfe
