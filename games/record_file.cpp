#include "games/record_file.h"

#include "games/to_path.h"
#include "platform/file_ops.h"

namespace sdlfe::games {

bool write_record_file(const std::filesystem::path& file, const std::string& text, std::string& error)
{
    std::string part = text_of(file) + ".part";
    qxkit::fileops::Writer writer;
    if (!writer.open(part, error) || !writer.write(text.data(), text.size(), error) || !writer.close(error, true))
        return false;
    if (qxkit::fileops::rename(part, text_of(file), error))
        return true;
    std::string ignored;
    (void)qxkit::fileops::remove(part, ignored);
    return false;
}

} // namespace sdlfe::games
