/*
 * Turns the members of one JSON object into catalog fields, recording only the first failure,
 * prefixed with where it happened.
 */
#include "catalog/field_reader.h"

#include <limits>

#include "common/json.h"

namespace upgrades::update {

std::int32_t whole_number(std::string_view number_text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < number_text.size() && (number_text[at] == '-' || number_text[at] == '+')) {
        negative = number_text[at] == '-';
        ++at;
    }
    // Counting past the 32-bit range in 64 bits and stopping there clamps without overflow.
    constexpr std::int64_t beyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // Example: "-9999999999" stops adding digits once the value passes 2^31. It is then negated
    // and clamped to the 32-bit minimum.
    std::int64_t value = 0;
    for (; at < number_text.size() && number_text[at] >= '0' && number_text[at] <= '9'; ++at) {
        if (value <= beyond)
            value = value * 10 + (number_text[at] - '0');
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool FieldReader::fail(const std::string& message)
{
    // Only an empty slot takes the message, so the earliest failure in a chain of reads is the one
    // reported. The answer is false either way, so callers can return it directly.
    if (error != nullptr && error->empty())
        *error = context + ": " + message;
    return false;
}

bool FieldReader::number(std::string_view name, std::int32_t* out)
{
    const upgrades::json::Value* value = object->member(name);
    // A number written as text, such as "3", fails here.
    if (value == nullptr || value->type != upgrades::json::kind::number) {
        return fail("no " + std::string(name) + " number");
    }
    *out = whole_number(value->text);
    return true;
}

bool FieldReader::text(std::string_view name, std::string* out, bool required)
{
    const upgrades::json::Value* value = object->member(name);
    if (value == nullptr) {
        if (required)
            return fail("no " + std::string(name));
        return true;
    }
    // A present but empty required text fails, while an empty optional text is copied in.
    if (value->type != upgrades::json::kind::string || (required && value->text.empty())) {
        return fail(std::string(name) + " is not a text");
    }
    *out = value->text;
    return true;
}

} // namespace upgrades::update
