/*
 * Removes a file through the platform file operations and discards both the result and its error
 * text.
 */
#include "net/remove_quietly.h"

#include "platform/file_ops.h"

namespace sdlfe {

void remove_quietly(const std::string& path)
{
    std::string ignored;
    (void)qxkit::fileops::remove(path, ignored);
}

} // namespace sdlfe
