#include "catalog/catalog_files.h"

#include "platform/file_ops.h"

namespace sdlfe {

bool write_catalog_file(const std::string& path, std::string_view bytes, std::string& error)
{
    error.clear();
    const std::string part = path + ".part";
    std::string ignored;
    // A short write must never replace a good file: on a full disk the ".part" would hold a cut
    // catalog or a key list without its "revoked" lines.
    qxkit::fileops::Writer writer;
    if (!writer.open(part, error) || !writer.write(bytes.data(), bytes.size(), error) || !writer.close(error, true)) {
        writer.discard();
        (void)qxkit::fileops::remove(part, ignored);
        error = "Could not write " + part + ": " + error;
        return false;
    }
    if (!qxkit::fileops::rename(part, path, error)) {
        (void)qxkit::fileops::remove(part, ignored);
        error = "Could not put " + path + " in place: " + error;
        return false;
    }
    return true;
}

} // namespace sdlfe
