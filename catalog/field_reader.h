// Reads the members of one JSON object of a catalog text, keeping only the first failure and
// putting where it happened ("games[3] (ewh)") in front of its message. Used by the catalog reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace upgrades::json {
struct Value;
}

namespace upgrades::update {

// A JSON number's text as a whole number: an optional sign and the digits after it, up to the
// first other character (2.9 reads as 2, 1e3 as 1), clamped to the 32-bit range.
std::int32_t whole_number(std::string_view number_text);

struct FieldReader {
    const upgrades::json::Value* object = nullptr;
    std::string context;          // for example "families[1]"
    std::string* error = nullptr; // the shared error slot; only its first text stays

    // Sets the error slot to the context, ": " and the message unless it holds a failure already.
    bool fail(const std::string& message);
    // The first member called `name`, as a whole number.
    [[nodiscard]] bool number(std::string_view name, std::int32_t* out);
    // The first member called `name`, as a text. A missing optional text leaves `out` unchanged.
    [[nodiscard]] bool text(std::string_view name, std::string* out, bool required);
};

} // namespace upgrades::update
