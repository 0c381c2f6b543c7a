// The job of a game's install or update (job kind 8): the offered release installed into the
// target folder, or a linked copy's own program asked to update itself; an older launcher copy is
// retired once the new one is in. Everything it uses is copied in on the main thread; it writes
// only the shared Done and the Work's meter counters.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/done.h"
#include "games/retire.h"
#include "launcher/work.h"
#include "net/release.h"

namespace sdlfe {

struct InstallJob {
    std::shared_ptr<games::Done> done; // the launcher's job_done, filled when the job ends
    int game = 0;
    upgrades::update::Release release;
    std::string target;   // the folder handed to the install
    Work* work = nullptr; // the job's own Work, for its meter; may be null in tests
    bool self_update = false;
    std::string program;                // the linked copy's program (self update only)
    std::vector<std::string> arguments; // the game's arguments (self update only)
    bool replacing = false;             // the target is the game's own folder holding its copy
    std::string older;                  // an older launcher copy to retire after success
    games::RepointFolder repoint;
};

own::Job install_job(InstallJob job);

// How long a linked copy's update may take after its program hands it to a helper:
// FL3_LAUNCHER_UPDATE_WAIT's leading decimal number when it is 1 to 599, else 600 seconds.
int update_wait_seconds(const std::optional<std::string>& value);

} // namespace sdlfe
