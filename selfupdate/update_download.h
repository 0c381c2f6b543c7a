// The launcher's own update: the release file for this copy (the portable zip, or the Setup),
// its verified download, and applying it (in place from the zip, or by starting the Setup). Both
// the download and the apply run on the job thread of the self-update job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/release.h"
#include "selfupdate/replace_in_place.h"
#include "selfupdate/update_asset.h"

namespace sdlfe::own {

struct UpdateDownload {
    bool ok = false;
    bool canceled = false;
    std::string path;    // the checked file; empty unless ok
    std::string message; // the player's sentence
    std::string detail;  // the verified download's own reason, for the log
    bool from_first_home = false;
};

// Fraction 0 to 1, bytes received so far, and whether the complete file is being checked; false
// cancels.
using UpdateProgress = std::function<bool(double fraction, std::uint64_t bytes, bool checking)>;

inline constexpr const char* system_managed_text = "This copy is managed by the system: update it through its package.";

UpdateDownload download_update(const upgrades::update::Release& release, const std::string& folder,
                               const UpdateProgress& progress);

// Applies the downloaded file: a ".zip" replaces this copy in place, anything else is started as
// the new Setup. The detail names the new program after an in-place update.
UpdateApplied apply_update(const std::string& path);

} // namespace sdlfe::own
