#include "catalog/catalog_rules.h"

#include "net/addresses.h"
#include "platform/environment.h"

namespace upgrades::update {
namespace {

// Any "..", even inside a name such as "a..b", refuses the address, so no parent-folder step can
// appear anywhere in the path.
bool is_local_file_address(const std::string& text)
{
    return text.starts_with("file:///") && text.find("..") == std::string::npos;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool is_catalog_address(const std::string& text)
{
    if (is_https_address(text))
        return true;
    // Either test variable opens local catalog addresses, while download addresses in
    // is_download_address need FL3_GAMES_API alone.
    bool tests_allow_files =
        qxkit::env::get("FL3_GAMES_API").has_value() || qxkit::env::get("FL3_SOURCES_FILE").has_value();
    return tests_allow_files && is_local_file_address(text);
}

bool is_download_address(const std::string& text)
{
    if (is_https_address(text))
        return true;
    return qxkit::env::get("FL3_GAMES_API").has_value() && is_local_file_address(text);
}

bool is_file_template(std::string_view text)
{
    if (text.size() < 2 || text.size() > 128)
        return false;
    // At least one placeholder is needed: "game-{tag}.zip" passes and "game.zip" fails.
    if (text.find("{version}") == std::string_view::npos && text.find("{tag}") == std::string_view::npos) {
        return false;
    }
    if (text.find("..") != std::string_view::npos)
        return false;
    // Control bytes below 0x20 and the separators '/', ':' and '\' are refused, so a template can
    // only name a file and never a path.
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == ':' || c == '\\')
            return false;
    }
    return true;
}

bool is_plain_file_name(std::string_view text)
{
    if (text.empty() || text.size() > 120)
        return false;
    if (text.front() == ' ' || text.front() == '.')
        return false;
    if (text.find("..") != std::string_view::npos)
        return false;
    for (char c : text) {
        if (is_ascii_letter_or_digit(c))
            continue;
        // Bytes above 0x7F fall through to this test and fail, as does any other punctuation such
        // as '/' or '&'.
        if (std::string_view(" -_.()',").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool is_dotted_version(std::string_view text)
{
    if (text.empty() || text.size() > 24)
        return false;
    if (text.front() == '.' || text.back() == '.')
        return false;
    if (text.find("..") != std::string_view::npos)
        return false;
    for (char c : text) {
        if (!is_digit(c) && c != '.')
            return false;
    }
    return true;
}

bool read_size_text(std::string_view text, std::uint64_t* out)
{
    // With at most twelve digits the value stays below 10^12, far inside 64 bits, so the loop
    // cannot overflow. "007" reads as 7, while "0" and "000" fail as zero.
    if (text.empty() || text.size() > 12)
        return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!is_digit(c))
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value == 0)
        return false;
    *out = value;
    return true;
}

} // namespace upgrades::update
