// A record whose content is read back (not only its existence) is written through "<name>.part",
// flushed and renamed over the old one, so a stop never leaves a half-written record behind.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe::games {

[[nodiscard]] bool write_record_file(const std::filesystem::path& file, const std::string& text, std::string& error);

} // namespace sdlfe::games
