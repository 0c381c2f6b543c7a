#include "screens/seen_file.h"

#include "common/split_text.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe {

SeenMap read_seen_file(const std::string& folder)
{
    SeenMap seen;
    const std::string text = read_whole_file(folder + "/" + seen_file_name);
    // A file written on a system whose text line end is CR LF reads back the same.
    for (std::string_view line : text_lines(text)) {
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        seen[std::string(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return seen;
}

bool write_seen_file(const std::string& folder, const SeenMap& seen, std::string& error)
{
    std::string text;
    for (const auto& [key, version] : seen) {
        if (!version.empty())
            text += key + "\t" + version + "\n";
    }
    if (!qxkit::fileops::create_folder(folder, error))
        return false;
    return qxkit::fileops::write_file_atomic(folder + "/" + seen_file_name, text, error);
}

} // namespace sdlfe
