// The job that gets a game's original game files: its body runs on the job thread and fills the
// shared outcome that the handling of the finished job reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "games/done.h"
#include "installed/get_original.h"
#include "launcher/work.h"

namespace sdlfe {

struct OriginalFilesJob {
    std::shared_ptr<games::Done> done; // its `game` is kept; everything else is the attempt's outcome
    std::string program;
    std::vector<upgrades::update::CatalogGame::Original> sources;
    std::vector<std::string> arguments; // the game's arguments, on the kit requests that take them
    std::string folder;                 // where the files go; may be empty
    Work* work = nullptr;               // for its meter; may be null
    int search_seconds = 0;
    games::AskShared shared = games::AskShared::no;
};

own::Job original_files_job(OriginalFilesJob job);

} // namespace sdlfe
