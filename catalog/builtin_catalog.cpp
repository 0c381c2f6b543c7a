#include <string>

#include "catalog/build_catalog.h"
#include "catalog/run_games.h"
#include "platform/environment.h"
#include "platform/whole_file.h"

namespace upgrades::update {

const std::string& builtin_catalog_text()
{
    static const std::string text = [] {
        // A test or a maintainer may put another built-in catalog in place; a file that is missing,
        // unreadable or empty is no error, the compiled-in text serves then.
        std::string file = qxkit::env::get_or_empty("FL3_BUILTIN_CATALOG_FILE");
        if (!file.empty()) {
            std::string read = sdlfe::read_whole_file(file);
            if (!read.empty())
                return read;
        }
        return std::string(build::games_json);
    }();
    return text;
}

} // namespace upgrades::update
