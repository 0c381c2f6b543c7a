/*
 * Reads one JSON object into two flat maps keyed by path. Nested members get dotted keys such as
 * "a.b", strings, numbers and literals are kept as text in values, and the string elements of an
 * array go to lists under the array's key. read_object checks that the first byte is '{',
 * read_value recurses through the text with pos as its cursor, and read_string decodes escapes.
 * fail keeps only the first message, together with the byte offset where it happened.
 */
#include "kit/flat_json.h"

#include <limits>

#include "common/ascii.h"
#include "common/json.h"

namespace qxkit {

namespace {

// The top object is read at depth 0; a value nested 17 levels below it fails as too deep.
constexpr int too_deep = 17;

bool is_white(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool is_scalar_byte(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '+' || byte == '-' || byte == '.';
}

} // namespace

void FlatJson::skip_white_space()
{
    while (!at_end() && is_white(text[pos]))
        ++pos;
}

void FlatJson::fail(const std::string& message)
{
    if (error.empty())
        error = message + " at " + std::to_string(pos);
}

FlatJson::Outcome FlatJson::read_object()
{
    skip_white_space();
    if (at_end() || text[pos] != '{')
        return Outcome::not_an_object;
    // An empty key makes the top object's members keys of their own names, without a leading dot.
    if (!read_value("", 0))
        return Outcome::faulty;
    skip_white_space();
    // Text after the object is reported as more_after rather than as a failure, leaving the
    // decision to the caller.
    return at_end() ? Outcome::read : Outcome::more_after;
}

bool FlatJson::read_value(const std::string& key, int depth)
{
    if (depth >= too_deep) {
        fail("too deep");
        return false;
    }
    skip_white_space();
    if (at_end()) {
        fail("a value expected");
        return false;
    }
    char first = text[pos];
    if (first == '"') {
        std::string decoded;
        if (!read_string(decoded))
            return false;
        values[key] = decoded;
        return true;
    }
    if (first == '[') {
        ++pos;
        // A map's references stay valid while the elements add other keys.
        std::vector<std::string>& strings = lists[key];
        skip_white_space();
        if (!at_end() && text[pos] == ']') {
            ++pos;
            return true;
        }
        for (;;) {
            skip_white_space();
            if (!at_end() && text[pos] == '"') {
                std::string element;
                if (!read_string(element))
                    return false;
                strings.push_back(element);
            } else if (!read_value(key + "[]", depth + 1)) {
                return false;
            }
            skip_white_space();
            if (!at_end() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (!at_end() && text[pos] == ']') {
                ++pos;
                return true;
            }
            fail("',' or ']' expected");
            return false;
        }
    }
    if (first == '{') {
        ++pos;
        skip_white_space();
        if (!at_end() && text[pos] == '}') {
            ++pos;
            return true;
        }
        for (;;) {
            skip_white_space();
            std::string name;
            if (!read_string(name))
                return false;
            skip_white_space();
            if (at_end() || text[pos] != ':') {
                fail("':' expected");
                return false;
            }
            ++pos;
            // A member's key extends the parent's key with a dot; a repeated name replaces the
            // earlier value.
            if (!read_value(key.empty() ? name : key + "." + name, depth + 1))
                return false;
            skip_white_space();
            if (!at_end() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (!at_end() && text[pos] == '}') {
                ++pos;
                return true;
            }
            fail("',' or '}' expected");
            return false;
        }
    }
    // Anything else must be a run of scalar bytes, taken as is up to the first other byte.
    std::uint64_t end = pos;
    while (end < text.size() && is_scalar_byte(text[end]))
        ++end;
    if (end == pos) {
        fail("a value expected");
        return false;
    }
    values[key] = text.substr(pos, end - pos);
    pos = end;
    return true;
}

bool FlatJson::read_string(std::string& out)
{
    if (at_end() || text[pos] != '"') {
        fail("a string expected");
        return false;
    }
    ++pos;
    while (!at_end()) {
        // Bytes that are not escapes are copied unchanged, so UTF-8 text passes through byte for
        // byte.
        char byte = text[pos++];
        if (byte == '"')
            return true;
        if (byte != '\\') {
            out += byte;
            continue;
        }
        if (at_end()) {
            fail("a broken escape");
            return false;
        }
        char escaped = text[pos++];
        switch (escaped) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            std::uint32_t unit = 0;
            if (!read_hex4(unit)) {
                fail("a broken \\u");
                return false;
            }
            std::uint32_t point = unit;
            if (unit >= 0xD800 && unit <= 0xDBFF && text.size() - pos >= 6 && text[pos] == '\\' &&
                text[pos + 1] == 'u') {
                const std::uint64_t second_escape = pos;
                pos += 2;
                std::uint32_t second = 0;
                if (!read_hex4(second)) {
                    fail("a broken \\u");
                    return false;
                }
                // Only a low surrogate completes the pair. Joined with anything else the sum lands
                // on an unrelated character or beyond U+10FFFF, so the high one then stands alone
                // and the escape after it is read by itself.
                if (second >= 0xDC00 && second <= 0xDFFF)
                    point = unit * 1024 + second - 0x35FDC00;
                else
                    pos = second_escape;
            }
            upgrades::json::append_utf8(point, &out);
            break;
        }
        default:
            // Any other escaped byte, including the quote, the backslash and the slash, is kept as
            // that byte.
            out += escaped;
            break;
        }
    }
    fail("an unended string");
    return false;
}

bool FlatJson::read_hex4(std::uint32_t& out)
{
    // Needs four bytes left. The caller starts out at 0, since each digit shifts into it.
    if (text.size() - pos < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        int digit = sdlfe::hex_digit(text[pos++]);
        if (digit < 0)
            return false;
        out = out * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

std::string FlatJson::value(const std::string& key) const
{
    auto found = values.find(key);
    // A missing key reads as empty, the same as an empty string value.
    return found == values.end() ? std::string() : found->second;
}

std::vector<std::string> FlatJson::list(const std::string& key) const
{
    auto found = lists.find(key);
    return found == lists.end() ? std::vector<std::string>() : found->second;
}

std::int64_t integer_of(const std::string& value)
{
    // Reads only the leading digits, after optional white space and one sign: " 42kb" gives 42,
    // and both "" and "-" give 0.
    std::size_t at = 0;
    while (at < value.size() && is_white(value[at]))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) {
        negative = value[at] == '-';
        ++at;
    }
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t number = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        int digit = value[at] - '0';
        // The check before multiplying pins an overflowing number at the int64 maximum, so
        // "-99999999999999999999" gives the negative of that maximum.
        number = number > (limit - digit) / 10 ? limit : number * 10 + digit;
    }
    return negative ? -number : number;
}

int int_of(const std::string& value)
{
    std::int64_t number = integer_of(value);
    // Values outside the range of int are clamped to its nearest end.
    if (number > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (number < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

} // namespace qxkit
