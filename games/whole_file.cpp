/*
 * Reads a file's bytes whole, or writes text through the file-operations layer. A file that cannot
 * be opened reads as empty.
 */
#include "games/whole_file.h"

#include <cstdio>

#include "platform/file_ops.h"

namespace sdlfe {

std::string read_whole_file(const std::filesystem::path& file)
{
    std::string bytes;
    // The "e" flag asks the C library for close-on-exec where it supports it.
    std::FILE* in = std::fopen(file.c_str(), "rbe");
    if (in == nullptr)
        return bytes;
    char buffer[65536];
    std::size_t got = 0;
    // A read error ends the loop like the end of the file does, so the result can be partial.
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    std::fclose(in);
    return bytes;
}

bool write_text_file(const std::filesystem::path& file, const std::string& text)
{
    std::string error;
    return qxkit::fileops::write_file(file.string(), text, error);
}

} // namespace sdlfe
