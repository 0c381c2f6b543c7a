// The one JSON reader of the launcher: settings, trusted sources, release lists and the games
// catalog all go through it. It turns a whole text into a tree and reports only the first fault,
// as a short message followed by " at byte " and the zero-based offset. It knows no format: each
// format's reader walks the tree and applies its own rules.
//
// Numbers stay the text they were written as; object members keep text order, duplicates
// included. The reader is lenient in a few fixed places (six white-space bytes, unknown escapes
// stand for themselves, number runs are not validated) and never checks UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace upgrades::json {

// The kinds of node, as the `type` field holds them; scoped so that `kind::string` and the others
// do not clash with the library's names of the same spelling.
enum class kind : std::int32_t { null = 0, boolean = 1, number = 2, string = 3, array = 4, object = 5 };

struct Member;

// One node of the tree. A fresh node is null. The fields are declared so that destruction takes
// the members first, then the items, then the text.
struct Value {
    kind type = kind::null;
    bool flag = false;           // a boolean's value
    std::string text;            // a string's contents (escapes resolved) or a number's text as written
    std::vector<Value> items;    // an array's elements in text order
    std::vector<Member> members; // an object's members in text order

    // The first member with this key, or null (also when this is not an object).
    const Value* member(std::string_view key) const;
};

struct Member {
    std::string key;
    Value value;
};

// The deepest a value may sit: the top value is at depth 0, and a value at this depth is refused.
inline constexpr int max_depth = 65;

// The most values one text may hold. A node takes about 90 bytes however short its text, so a
// text of small values would need about 45 times its size; the limit keeps any tree under about
// 35 MB. The largest texts read are release lists: 100 releases of 10 files each hold about
// 40,000 values.
inline constexpr std::uint64_t max_values = 250000;

// The state of one read. The operations answer true on success; on failure they answer false and
// the first failure's message stays in `error`. After a failure the node being filled may hold a
// partial tree and must not be used.
struct Reader {
    explicit Reader(std::string_view whole_text) : text(whole_text) {}

    std::string error;        // empty until the first failure
    std::string_view text;    // not owned: it must outlive the reader
    std::uint64_t pos = 0;    // the next byte to read
    std::uint64_t values = 0; // values begun so far, checked against max_values

    // One value of any kind at `pos`; users call it with depth 0.
    [[nodiscard]] bool value(Value* out, int depth);
    [[nodiscard]] bool object(Value* out, int depth);
    [[nodiscard]] bool array(Value* out, int depth);
    // A string at `pos` (which is at the opening quote); also reads object keys.
    [[nodiscard]] bool string(std::string* out);
    // True, with `pos` past the word, when the text at `pos` begins with it; otherwise false with
    // `pos` unchanged and no error set.
    [[nodiscard]] bool literal(const char* word);
    // The four hexadecimal digits of a \u escape.
    [[nodiscard]] bool hex4(int* out);
    // Records the message (only the first one stays) and answers false.
    bool fail(const char* message);
    void skip_space();
    bool at_end() const { return pos >= text.size(); }
};

// Appends one code point as UTF-8 (a lone surrogate gets its three-byte form).
void append_utf8(std::uint32_t code_point, std::string* out);

// Reads a whole text: one value, then only white space. On failure `out` must not be used and
// `error` holds the reader's message with its position ("text after the value" for trailing bytes).
[[nodiscard]] bool read_text(std::string_view text, Value& out, std::string& error);

} // namespace upgrades::json
