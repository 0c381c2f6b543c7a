/*
 * Tests the form of an https address and of a 64-digit hex key by scanning their characters;
 * nothing is looked up.
 */
#include "net/addresses.h"

namespace upgrades::update {

namespace {

// A ':' port, an '@' of user information or a '[' is not among these, so such a host fails.
bool is_host_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

bool is_https_address(const std::string& text)
{
    const std::string scheme = "https://";
    if (text.compare(0, scheme.size(), scheme) != 0)
        return false;
    std::size_t slash = text.find('/', scheme.size());
    std::string host =
        text.substr(scheme.size(), slash == std::string::npos ? std::string::npos : slash - scheme.size());
    if (host.empty() || host.size() > 253 || host.find('.') == std::string::npos ||
        host.find("..") != std::string::npos || host.front() == '.' || host.front() == '-' || host.back() == '.')
        return false;
    for (char c : host)
        if (!is_host_char(c))
            return false;
    if (slash == std::string::npos)
        return true;
    std::string path = text.substr(slash);
    if (path.find("..") != std::string::npos)
        return false;
    for (char c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7E || c == '\\')
            return false;
    }
    return true;
}

bool is_key_hex(std::string& text)
{
    if (text.size() != 64)
        return false;
    // All 64 are tested before any is lowered, so a failing text stays as it was.
    for (char c : text) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit)
            return false;
    }
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return true;
}

} // namespace upgrades::update
