// The launcher keeps all text as UTF-8 and expects the process code page to be UTF-8. These
// functions deal with the cases where it is not, or where an older program wrote texts and file
// names in the legacy code page. FL3_OLD_WINDOWS (any value) makes the process count as not UTF-8.
#pragma once

#include <optional>
#include <string>

namespace sdlfe {

// True when the process runs with the UTF-8 code page and FL3_OLD_WINDOWS is not set.
bool utf8_process();

// A configuration text that an older program may have written in the legacy code page, as UTF-8:
// unchanged when the process is not UTF-8, the text is empty or it is already valid UTF-8.
std::string from_old_code_page(const std::string& text);

// The legacy code page as the registry records it, when the value could be read and parsed (a
// text that is no number parses as 0). Callers decide what 0 and a missing value mean.
std::optional<unsigned> registry_code_page();

// The legacy code page to convert from: the registry's, or 1252 when it is missing or 0.
unsigned legacy_code_page();

// The warning line for a process code page other than UTF-8; empty for 65001.
std::string code_page_warning(int code_page);
// The warning for the code page this process runs with (FL3_OLD_WINDOWS plays no part).
std::string process_code_page_warning();

} // namespace sdlfe
