// A record whose content is read back (not only its existence) is written through "<name>.part",
// flushed, renamed over the old one and flushed again under its name with its folder, so a stop
// never leaves a half-written record behind, and the clean-up that removes a stopped write's
// "<name>.part" never takes the record with it.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe::games {

[[nodiscard]] bool write_record_file(const std::filesystem::path& file, const std::string& text, std::string& error);

} // namespace sdlfe::games
