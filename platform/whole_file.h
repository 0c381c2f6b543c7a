// The engine's records and markers are small text files, always read and written whole and
// never with line-end translation: what is read is the file's bytes, what is written the text's.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe {

// Appends the file's bytes to `bytes`. False when the file cannot be opened or a read fails.
[[nodiscard]] bool read_whole_file(const std::filesystem::path& file, std::string& bytes);

// The file's bytes; the empty text when it cannot be opened or is empty.
std::string read_whole_file(const std::filesystem::path& file);

// Creates or empties the file and writes the text's bytes. False when the file cannot be
// opened, a write fails or the close fails (a full disk may show only then).
[[nodiscard]] bool write_text_file(const std::filesystem::path& file, const std::string& text);

// Removes a temporary file (curl's output, a part file, a download that did not verify) where a
// failure changes nothing the caller could act on.
void remove_quietly(const std::string& path);

} // namespace sdlfe
