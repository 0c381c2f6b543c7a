// The reader of every answer a game's program prints (status, setup lines, update lines). It builds
// no tree: one object is flattened into dotted keys ("files.state") holding the text of each scalar,
// and the strings of each array are kept as a list under the array's key. It is strict about
// structure and lenient about numbers and literals, and stops at the first fault.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qxkit {

class FlatJson {
public:
    enum class Outcome { read, not_an_object, faulty, more_after };

    explicit FlatJson(const std::string& answer) : text(answer) {}

    // Reads the one object that must make up the whole text (white space around it allowed).
    [[nodiscard]] Outcome read_object();
    // Reads one value at `pos` under `key`; `depth` counts the objects and arrays around it.
    [[nodiscard]] bool read_value(const std::string& key, int depth);
    // Reads one string at `pos` and appends its decoded bytes to `out`.
    [[nodiscard]] bool read_string(std::string& out);
    // Reads the four hexadecimal digits of a \u escape into `out` (which it multiplies up).
    [[nodiscard]] bool read_hex4(std::uint32_t& out);
    // Records the first fault with its byte position; later faults change nothing.
    void fail(const std::string& message);

    // The value text under `key`, "" when there is none.
    std::string value(const std::string& key) const;
    // Whether some scalar or string was read under `key`.
    bool has_value(const std::string& key) const { return values.count(key) != 0; }
    // The strings of the arrays under `key`, empty when there are none.
    std::vector<std::string> list(const std::string& key) const;

    const std::string& text;
    std::uint64_t pos = 0;
    std::string error;
    std::map<std::string, std::string> values;
    std::map<std::string, std::vector<std::string>> lists;

private:
    void skip_white_space();
    bool at_end() const { return pos >= text.size(); }
};

// A value text read as a decimal integer: leading white space and one sign allowed, reading stops
// at the first byte that is not a digit, 0 without digits ("1.9" gives 1, "true" gives 0).
// Values beyond the range of the type are held at its limit.
std::int64_t integer_of(const std::string& value);
// The same, held within a 32-bit int.
int int_of(const std::string& value);
// A flag is set only by the exact text "true" (the literal or the string).
inline bool flag_of(const std::string& value) { return value == "true"; }

} // namespace qxkit
