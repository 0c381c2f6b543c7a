// A "sources.json" text, read with and without file addresses: a text that reads keeps every
// list within its limits and every element to its form.
#include <string>

#include "common/json.h"
#include "fuzz/fuzz_support.h"
#include "net/addresses.h"
#include "net/sources.h"

namespace {

// Exactly 64 characters, each 0-9 or a-f; a key with upper-case digits fails here even though it
// is hexadecimal.
bool is_lower_hex_key(const std::string& key)
{
    if (key.size() != 64)
        return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Whether the format number, read exactly from its sign and digits however many there are, is 1.
bool format_is_one(const std::string& text)
{
    // The text is read again with the JSON reader alone, so this check does not lean on
    // read_sources' own handling of the format.
    upgrades::json::Value top;
    std::string error;
    if (!upgrades::json::read_text(text, top, error))
        return false;
    // The format number is the top-level "sources" member; a text without it counts as not format
    // 1.
    const upgrades::json::Value* format = top.member("sources");
    if (format == nullptr)
        return false;
    // The number's text is checked rather than a converted value: "+001" steps over the sign and
    // the zeros, reaches '1' and then the end, and so counts as 1.
    const std::string& number = format->text;
    std::size_t at = 0;
    // A '-' rejects at once, and a '+' is stepped over.
    if (at < number.size() && (number[at] == '+' || number[at] == '-'))
        if (number[at++] == '-')
            return false;
    // Leading zeros are skipped, so "0" alone runs to the end and fails.
    while (at < number.size() && number[at] == '0')
        ++at;
    // After the 1 the text must end or go on with a non-digit, so "10" and "12" fail.
    return at < number.size() && number[at] == '1' &&
           (at + 1 == number.size() || number[at + 1] < '0' || number[at + 1] > '9');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);
    // The same rules must hold for both readings; a file address is let through only on the second
    // pass.
    for (bool allow_file : {false, true}) {
        upgrades::update::Sources sources;
        std::string error;
        if (!upgrades::update::read_sources(text, allow_file, &sources, &error)) {
            fl3fuzz::require(!error.empty(), "a refused text says why");
            continue;
        }
        // Any text that reads must carry format 1, however that number is written.
        fl3fuzz::require(format_is_one(text), "only format 1 is read");
        fl3fuzz::require(!sources.catalog.empty() && sources.catalog.size() <= 6, "one to six catalog addresses");
        fl3fuzz::require(sources.keys.size() <= 8, "at most eight keys");
        fl3fuzz::require(sources.unsigned_sums.size() <= 6, "at most six unsigned-sums prefixes");
        for (const std::string& key : sources.keys)
            fl3fuzz::require(is_lower_hex_key(key), "a key is 64 lower-case hexadecimal digits");
        for (const auto* list : {&sources.catalog, &sources.unsigned_sums})
            for (const std::string& address : *list)
                fl3fuzz::require(
                    upgrades::update::is_https_address(address) ||
                        (allow_file && address.rfind("file:///", 0) == 0 && address.find("..") == std::string::npos),
                    "an address is https, or a file address only where allowed");
    }
    return 0;
}
