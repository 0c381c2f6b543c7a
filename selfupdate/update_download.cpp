/*
 * Downloads and applies the launcher's own update. download_update stops early for a
 * system-managed copy, a release without a matching asset, or an asset name that is not a plain
 * file name. Otherwise it runs a verified download into the folder and turns the outcome into the
 * player's sentence. apply_update replaces the copy in place for a ".zip". Any other file is
 * started detached as the Setup, with arguments from FL3_UPDATE_SETUP_ARGS, with silent arguments
 * when the install has a Setup scope, or with none.
 */
#include "selfupdate/update_download.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "catalog/catalog_rules.h"
#include "common/log_line.h"
#include "common/process.h"
#include "net/download_texts.h"
#include "net/verified_download.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "selfupdate/install_scope.h"
#include "selfupdate/launcher_folder.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

namespace {

const char* const new_setup_text = "The new Setup is running: follow it, and the Ironmark launcher opens again at its "
                                   "end (its last page's Launch box).";

// On systems without uninstallers a copy is updated by this launcher only when it is portable or
// a Setup registered it; any other copy belongs to the system's package manager.
bool managed_by_the_system()
{
#ifdef _WIN32
    return false;
#else
    return !is_portable_copy() && setup_install_scope() == nullptr;
#endif
}

std::string cut_separators(std::string folder)
{
    while (folder.size() >= 4 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

UpdateApplied start_setup(const std::string& path, const std::vector<std::string>& args, const std::string& message)
{
    // Success only means the Setup process started; the failure message gives the path to run by
    // hand.
    if (!start_detached(path, args))
        return UpdateApplied{false, "The new Setup could not be started: run it yourself from " + path + ".", ""};
    return UpdateApplied{true, message, ""};
}

} // namespace

UpdateDownload download_update(const upgrades::update::Release& release, const std::string& folder,
                               const UpdateProgress& progress)
{
    UpdateDownload result;
    // FL3_UPDATE_API being set at all, even empty, is passed to download_verified as allow_file.
    const bool allow_file = qxkit::env::get("FL3_UPDATE_API").has_value();
    if (managed_by_the_system()) {
        result.message = system_managed_text;
        return result;
    }
    const upgrades::update::Asset* asset = update_asset(release);
    if (asset == nullptr) {
        result.message = std::string("This release has no ") + (is_portable_copy() ? "Windows zip" : "Windows Setup") +
                         " to download.";
        return result;
    }
    // The name comes from a release list that nobody signed: it may only name a file in the folder.
    if (!upgrades::update::is_plain_file_name(asset->name)) {
        result.message = "This release's file name cannot be used (" + asset->name + "). Nothing was installed.";
        return result;
    }
    std::string ignored;
    (void)qxkit::fileops::create_folder(folder, ignored);
    const std::string target = (fs::path(folder) / asset->name).string();
    VerifiedDownload fetched = download_verified(release, *asset, target, progress, allow_file, "update download");
    switch (fetched.kind) {
    case VerifiedDownload::ok:
        result.ok = true;
        result.path = target;
        result.from_first_home = fetched.from_first_home;
        result.message = "Downloaded and checked: " + asset->name + ".";
        break;
    case VerifiedDownload::canceled:
        result.canceled = true;
        result.message = "The download was canceled. Nothing was installed.";
        break;
    case VerifiedDownload::mismatch:
        result.message = "The download arrived damaged, so nothing was installed. Try again; if it happens again, "
                         "download it from the release's page.";
        break;
    // Other outcomes take their sentence from download_outcome_text and keep the download's own
    // reason in detail.
    default:
        result.message = download_outcome_text(fetched, asset->name);
        result.detail = fetched.detail;
        break;
    }
    return result;
}

UpdateApplied apply_update(const std::string& path)
{
    std::error_code ec;
    // A status that cannot be read counts as a missing file.
    if (!fs::is_regular_file(fs::status(path, ec)) || ec)
        return UpdateApplied{false, "The downloaded file is gone: nothing was installed.", ""};
    if (ends_with_nocase(path, ".zip"))
        return replace_in_place(path, launcher_folder());

    std::vector<std::string> args;
    const std::string given = qxkit::env::get_or_empty("FL3_UPDATE_SETUP_ARGS");
    if (!given.empty()) {
        // Splits on newlines and drops empty lines, so "/SILENT", an empty line and "/DIR=x" give
        // two arguments.
        for (std::size_t start = 0; start <= given.size();) {
            std::size_t end = given.find('\n', start);
            if (end == std::string::npos)
                end = given.size();
            if (end > start)
                args.push_back(given.substr(start, end - start));
            start = end + 1;
        }
        log_linef("update: the Setup started with %zu arguments (FL3_UPDATE_SETUP_ARGS)", args.size());
        // When the variable holds only empty lines, args stays empty and the choice below applies.
        if (!args.empty())
            return start_setup(path, args, new_setup_text);
    }
    const std::string folder = cut_separators(launcher_folder());
    if (folder.empty())
        return start_setup(path, {}, new_setup_text);
    // With a Setup scope, the Setup runs without its pages into this same folder and then starts
    // the launcher again.
    if (const char* scope = setup_install_scope()) {
        args = {"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART", scope, "/DIR=" + folder, "/RELAUNCH"};
        log_linef("update: the Setup runs without its pages (%s, into %s), then this launcher opens again", scope,
                  folder.c_str());
        return start_setup(path, args, "The update is installing: the Ironmark launcher opens again when it is done.");
    }
    // This is reached only without a scope, so off Windows it refuses any copy that is not
    // portable.
    if (managed_by_the_system())
        return UpdateApplied{false, system_managed_text, ""};
    log_linef("update: this copy (%s) is not a Setup's registered install: the Setup shows its pages", folder.c_str());
    return start_setup(path, {}, new_setup_text);
}

} // namespace sdlfe::own
