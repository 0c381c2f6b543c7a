/*
 * Writes a record through its sibling "<name>.part", leaving the replacement and its flushing to
 * the file layer.
 */
#include "games/record_file.h"

#include "games/to_path.h"
#include "platform/file_ops.h"

namespace sdlfe::games {

bool write_record_file(const std::filesystem::path& file, const std::string& text, std::string& error)
{
    return qxkit::fileops::replace_file(text_of(file), text_of(file) + ".part", text, error);
}

} // namespace sdlfe::games
