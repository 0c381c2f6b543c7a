// The one way every file of the catalog folder is written: whole, to its name followed by
// ".part", then renamed over its name. A reader sees the old file or the whole new one.
#pragma once

#include <string>
#include <string_view>

namespace sdlfe {

// Every write, the flush and the close are checked; on any failure the ".part" file is removed
// and the old file stays. `error` names the file and the cause.
[[nodiscard]] bool write_catalog_file(const std::string& path, std::string_view bytes, std::string& error);

} // namespace sdlfe
