// The platform's code pages: which one the process runs with, and conversions between a legacy
// (single- or double-byte) code page and UTF-8. Code pages are named by their Windows numbers
// everywhere, so stored values and texts mean the same on every system.
#pragma once

#include <string>
#include <string_view>

namespace qxkit::codepage {

inline constexpr unsigned utf8 = 65001;

// The process code page (what the platform's narrow functions take). Always UTF-8 on systems
// whose file names are bytes.
unsigned process_code_page();

// Converts `bytes` written in `code_page` into UTF-8. A byte sequence without a mapping becomes
// the code page's default character '?'. False, with `out` untouched, when the code page is not
// known here.
[[nodiscard]] bool to_utf8(std::string_view bytes, unsigned code_page, std::string& out);

// Converts UTF-8 `text` into `code_page` exactly: no best-fit mapping and no default character.
// False, with `out` untouched, when any character has no form there, the text is not UTF-8 or
// the code page is not known here.
[[nodiscard]] bool from_utf8(std::string_view text, unsigned code_page, std::string& out);

} // namespace qxkit::codepage
