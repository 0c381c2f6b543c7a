#include "common/code_pages.h"

#include "common/utf8.h"
#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/registry.h"

namespace sdlfe {

namespace {

constexpr unsigned fallback_code_page = 1252;
// The registry value is read into a buffer of this many bytes, its terminator included.
constexpr std::size_t code_page_buffer = 32;

} // namespace

bool utf8_process()
{
    return qxkit::codepage::process_code_page() == qxkit::codepage::utf8 && !qxkit::env::get("FL3_OLD_WINDOWS");
}

std::optional<unsigned> registry_code_page()
{
    std::optional<std::string> text = qxkit::registry::read_text(
        qxkit::registry::Root::local_machine, "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP");
    if (!text || text->size() >= code_page_buffer)
        return std::nullopt;
    // Leading decimal digits; anything else (or a number too large) parses as 0.
    unsigned long long value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 0xFFFFFFFFull)
            return 0u;
    }
    return static_cast<unsigned>(value);
}

unsigned legacy_code_page()
{
    std::optional<unsigned> value = registry_code_page();
    return (!value || *value == 0) ? fallback_code_page : *value;
}

std::string from_old_code_page(const std::string& text)
{
    if (!utf8_process() || text.empty() || is_valid_utf8(text))
        return text;
    std::string converted;
    if (!qxkit::codepage::to_utf8(text, legacy_code_page(), converted))
        return text; // a code page unknown here: the bytes stay as they are
    return converted;
}

std::string code_page_warning(int code_page)
{
    if (code_page == static_cast<int>(qxkit::codepage::utf8))
        return std::string();
    return "Windows is not using UTF-8 for this program (code page " + std::to_string(code_page) +
           "; Windows 10 version 1903 or later reads the program's own setting): a folder or file name "
           "outside that code page, such as the user's own name, will not work";
}

std::string process_code_page_warning()
{
    return code_page_warning(static_cast<int>(qxkit::codepage::process_code_page()));
}

} // namespace sdlfe
