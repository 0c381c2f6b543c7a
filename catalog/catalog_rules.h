// The small tests that the catalog reader applies to single texts: addresses, file-name
// templates, download names, dotted versions and sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace upgrades::update {

// An ASCII letter or digit: the plain names of catalogs are ASCII only.
[[nodiscard]] inline bool is_ascii_letter_or_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An https address (path allowed) or, only while FL3_GAMES_API or FL3_SOURCES_FILE is set, a
// "file:///" address without "..": what a catalog may name as a release home, catalog source or
// counts address.
[[nodiscard]] bool is_catalog_address(const std::string& text);

// The address of an original or compact download: https, or a "file:///" address without ".."
// only while FL3_GAMES_API is set (test runs serve their downloads from disk).
[[nodiscard]] bool is_download_address(const std::string& text);

// A release-file name template of "files": 2 to 128 bytes holding "{version}" or "{tag}", no "..",
// no control byte and none of '/', ':' and '\'.
[[nodiscard]] bool is_file_template(std::string_view text);

// A download's file name: 1 to 120 bytes of ASCII letters, digits and " -_.()',", not beginning
// with a space or '.', without "..".
[[nodiscard]] bool is_plain_file_name(std::string_view text);

// A dotted version such as 1.7.0: 1 to 24 bytes of digits and '.', no '.' at either end, no "..".
[[nodiscard]] bool is_dotted_version(std::string_view text);

// A size in bytes as the catalog writes it: 1 to 12 digits only, not zero.
[[nodiscard]] bool read_size_text(std::string_view text, std::uint64_t* out);

} // namespace upgrades::update
