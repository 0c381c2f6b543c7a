/*
 * Parses a whole JSON text by recursive descent. read_text makes a Reader and calls value at depth
 * 0, which picks string, array, object, a literal or a number run from the first byte. Array and
 * object call value again at depth + 1 for each element. All calls share pos, the running count of
 * values and the first error message, so a failure anywhere unwinds with false and leaves its
 * position in the message.
 */
#include "common/json.h"

#include "common/ascii.h"

namespace upgrades::json {

namespace {

bool is_space(unsigned char c)
{
    // JSON's four plus vertical tab and form feed; bytes of 0x80 and above never are.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const std::string& too_many_values()
{
    // Built once and kept, so the pointer handed to fail stays valid.
    static const std::string message = "more than " + std::to_string(max_values) + " values";
    return message;
}

// A number run ends at the first byte outside this set: in "12,3" the run is "12".
bool is_number_byte(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

} // namespace

const Value* Value::member(std::string_view key) const
{
    // A linear scan that stops at the first match, so a later duplicate key is never returned.
    for (const Member& m : members)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

void Reader::skip_space()
{
    while (!at_end() && is_space(static_cast<unsigned char>(text[pos])))
        ++pos;
}

bool Reader::fail(const char* message)
{
    // Only the first failure is recorded; outer levels that call fail again keep the inner
    // message.
    if (error.empty())
        error = std::string(message) + " at byte " + std::to_string(pos);
    return false;
}

bool Reader::literal(const char* word)
{
    std::string_view w(word);
    // The second substr clips at the text's end, so a short remainder like "tru" simply compares
    // unequal.
    if (text.substr(pos).substr(0, w.size()) != w)
        return false;
    pos += w.size();
    return true;
}

bool Reader::value(Value* out, int depth)
{
    // The limit bounds the recursion, so no input can exhaust the stack.
    if (depth >= max_depth)
        return fail("nested too deep");
    skip_space();
    if (at_end())
        return fail("ends early");
    // Counted before dispatch, so a container counts itself and its contents: "[1,2]" counts
    // three.
    if (++values > max_values)
        return fail(too_many_values().c_str());
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == '"') {
        out->type = kind::string;
        return string(&out->text);
    }
    if (c == '[')
        return array(out, depth);
    if (c == '{')
        return object(out, depth);
    // A literal only needs to begin the remainder: "trueX" reads true and leaves "X" for the
    // caller to refuse.
    if (literal("true")) {
        out->type = kind::boolean;
        out->flag = true;
        return true;
    }
    if (literal("false")) {
        out->type = kind::boolean;
        out->flag = false;
        return true;
    }
    if (literal("null")) {
        out->type = kind::null;
        return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        std::uint64_t start = pos;
        while (!at_end() && is_number_byte(static_cast<unsigned char>(text[pos])))
            ++pos;
        out->type = kind::number;
        out->text.assign(text.substr(start, pos - start));
        return true;
    }
    return fail("not JSON");
}

bool Reader::object(Value* out, int depth)
{
    out->type = kind::object;
    // value reached here only with pos on '{'.
    ++pos; // '{'
    skip_space();
    if (!at_end() && text[pos] == '}') {
        ++pos;
        return true;
    }
    for (;;) {
        skip_space();
        // A trailing comma, as in {"a":1,}, fails here.
        if (at_end() || text[pos] != '"')
            return fail("a key expected");
        Member member;
        if (!string(&member.key))
            return false;
        skip_space();
        if (at_end() || text[pos] != ':')
            return fail("':' expected");
        ++pos;
        // value skips the white space after the colon itself.
        if (!value(&member.value, depth + 1))
            return false;
        // Added only once complete; earlier members stay in `out` after a later failure.
        out->members.push_back(std::move(member));
        skip_space();
        if (!at_end() && text[pos] == ',') {
            ++pos;
            continue;
        }
        if (!at_end() && text[pos] == '}') {
            ++pos;
            return true;
        }
        return fail("',' or '}' expected");
    }
}

bool Reader::array(Value* out, int depth)
{
    out->type = kind::array;
    ++pos; // '['
    skip_space();
    if (!at_end() && text[pos] == ']') {
        ++pos;
        return true;
    }
    for (;;) {
        Value item;
        // "[1,]" fails inside this call with "not JSON" at the ']'.
        if (!value(&item, depth + 1))
            return false;
        out->items.push_back(std::move(item));
        skip_space();
        if (!at_end() && text[pos] == ',') {
            ++pos;
            continue;
        }
        if (!at_end() && text[pos] == ']') {
            ++pos;
            return true;
        }
        return fail("',' or ']' expected");
    }
}

bool Reader::hex4(int* out)
{
    // pos never passes the text's size, so the unsigned subtraction cannot wrap.
    if (text.size() - pos < 4)
        return fail("a short \\u");
    int result = 0;
    for (int i = 0; i < 4; ++i) {
        // The position passes each byte before it is judged, so a bad digit is reported after it.
        int digit = sdlfe::hex_digit(text[pos++]);
        if (digit < 0)
            return fail("a bad \\u");
        // "00e9" gives 0xE9, that is 233.
        result = result * 16 + digit;
    }
    *out = result;
    return true;
}

bool Reader::string(std::string* out)
{
    ++pos; // the opening quote
    out->clear();
    for (;;) {
        if (at_end())
            return fail("a string not closed");
        // Copy the run of plain bytes at once; control bytes and non-UTF-8 bytes pass unchanged.
        std::uint64_t run = pos;
        // Stops at the next quote or backslash, whichever comes first.
        while (run < text.size() && text[run] != '"' && text[run] != '\\')
            ++run;
        out->append(text.substr(pos, run - pos));
        pos = run;
        if (at_end())
            return fail("a string not closed");
        // c is the closing quote or a backslash, the only bytes that end the run.
        char c = text[pos++];
        if (c == '"')
            return true;
        // A backslash.
        if (at_end())
            return fail("a string not closed");
        char letter = text[pos++];
        switch (letter) {
        case 'b':
            out->push_back('\b');
            break;
        case 'f':
            out->push_back('\f');
            break;
        case 'n':
            out->push_back('\n');
            break;
        case 'r':
            out->push_back('\r');
            break;
        case 't':
            out->push_back('\t');
            break;
        case 'u': {
            int unit = 0;
            if (!hex4(&unit))
                return false;
            std::uint32_t code_point = static_cast<std::uint32_t>(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF && text.size() - pos >= 2 && text[pos] == '\\' &&
                text[pos + 1] == 'u') {
                // Join a high surrogate with the low one that follows; anything else after it is
                // left to be read by itself.
                std::uint64_t second = pos;
                pos += 2;
                int low = 0;
                // A malformed second escape fails the whole read rather than being left alone.
                if (!hex4(&low))
                    return false;
                if (low >= 0xDC00 && low <= 0xDFFF)
                    code_point = 0x10000 + (static_cast<std::uint32_t>(unit) - 0xD800) * 0x400 +
                                 (static_cast<std::uint32_t>(low) - 0xDC00);
                else
                    pos = second;
            }
            append_utf8(code_point, out);
            break;
        }
        // Covers the quote, the backslash and the slash, as well as every other letter.
        default:
            out->push_back(letter);
            break;
        }
    }
}

void append_utf8(std::uint32_t cp, std::string* out)
{
    // 0xE9 falls in the next branch: 0xC0 | 0x03 and 0x80 | 0x29 give C3 A9.
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp <= 0xFFFF) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool read_text(std::string_view text, Value& out, std::string& error)
{
    // Reset first, so a reused Value starts as null and an earlier error is gone.
    out = Value();
    error.clear();
    Reader reader(text);
    if (!reader.value(&out, 0)) {
        error = reader.error;
        return false;
    }
    // White space after the value is allowed; anything else is refused.
    reader.skip_space();
    if (!reader.at_end()) {
        reader.fail("text after the value");
        error = reader.error;
        return false;
    }
    return true;
}

} // namespace upgrades::json
