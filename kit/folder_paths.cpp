/*
 * Converts paths to UTF-8 text and finds the install record above a path by climbing parent
 * folders.
 */
#include "kit/folder_paths.h"

#include "common/paths.h"
#include "kit/record_names.h"

namespace qxkit {

namespace {

constexpr int folders_looked_at = 8;

} // namespace

std::string path_text_or(const std::filesystem::path& path, const std::string& fallback)
{
    std::string text;
    return sdlfe::path_text(path, &text) ? text : fallback;
}

std::filesystem::path game_folder_above(const std::string& path)
{
    std::error_code ec;
    // The normalised real form; a trailing separator is dropped so the climb starts from the named
    // folder itself.
    std::filesystem::path at = std::filesystem::weakly_canonical(path, ec).lexically_normal();
    if (ec || at.empty())
        return {};
    if (!at.has_filename() && at.has_relative_path())
        at = at.parent_path();
    for (int i = 0; i < folders_looked_at; ++i) {
        if (!at.has_relative_path() || at.parent_path() == at)
            return {};
        // Moving up before looking means the folder `path` names is never checked, and reaching
        // the root stops the climb.
        at = at.parent_path();
        std::filesystem::path record = at / install_record_file;
        std::error_code record_ec;
        std::filesystem::file_status status = std::filesystem::status(record, record_ec);
        // A folder with the record's name does not count.
        if (!record_ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
            return record;
    }
    return {};
}

} // namespace qxkit
