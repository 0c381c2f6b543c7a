// The full path of the running program file, as the system names it.
#pragma once

#include <string>

namespace qxkit {

// The program file's path in UTF-8, or the empty text when the system cannot tell or the path is
// longer than 4095 bytes.
std::string module_file_name();

} // namespace qxkit
