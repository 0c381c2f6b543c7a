/*
 * Finds a file's SHA-256 digest in SHA256SUMS text: a line of 64 hex digits, a space, an optional
 * '*' or space marker and the name is matched against `file_name`, and its digest is returned in
 * lower case.
 */
#include "net/sums.h"

#include "common/ascii.h"
#include "common/split_text.h"

namespace upgrades::update {

namespace {

bool is_hex_digit(char c) { return sdlfe::hex_digit(c) >= 0; }

} // namespace

std::string sums_digest(const std::string& sums, const std::string& file_name)
{
    for (std::string_view line : sdlfe::text_lines(sums)) {
        // Length 66 or more guarantees at least one byte after the space; e.g. digits, two spaces,
        // "app.zip" yields the name "app.zip".
        if (line.size() >= 66 && line[64] == ' ') {
            std::string digest(line.substr(0, 64));
            bool hex = true;
            for (char& c : digest) {
                c = sdlfe::lower_ascii(c);
                hex = hex && is_hex_digit(c);
            }
            std::string_view name = line.substr(65);
            if (name[0] == '*' || name[0] == ' ')
                name.remove_prefix(1);
            if (hex && name == file_name)
                return digest;
        }
    }
    // Empty when no line with valid hex digits names the file.
    return {};
}

} // namespace upgrades::update
