/*
 * Gets the original game files by trying up to three sources in order, each a request to the
 * game's program through kit_setup: another installed game's files (only when asked), the player's
 * own copy found by a search, then a download of the catalog's sources. Attempts ties every
 * request to the same program and progress callback, and a Relay maps one request's own progress
 * onto part of the job's bar. The first two steps answer true with a filled Done when they settled
 * the outcome, success or cancel, and false to hand over to the next step. The download step
 * removes the downloaded file whether or not the kit took it.
 */
#include "installed/get_original.h"

#include "common/log_line.h"
#include "games/setup_task.h"
#include "installed/original_downloads.h"
#include "installed/slow_rule.h"
#include "net/download_texts.h"

namespace sdlfe::games {

namespace {

constexpr const char* looking_for_copy = "Looking for your copy of the game";

Done canceled_done()
{
    Done done;
    // The text "canceled" matches what fetch_sources answers on a cancel.
    done.canceled = true;
    done.text = "canceled";
    return done;
}

Done ok_done(const std::string& text, const std::string& files_at)
{
    Done done;
    done.ok = true;
    done.text = text;
    done.files_at = files_at;
    return done;
}

std::vector<std::string> with_folder(std::vector<std::string> args, const std::string& folder)
{
    // An empty folder adds no "--folder" pair: {"--install", file} with folder "D:/G" becomes
    // {"--install", file, "--folder", "D:/G"}, and with "" it stays as it was.
    if (!folder.empty()) {
        args.push_back("--folder");
        args.push_back(folder);
    }
    return args;
}

std::vector<std::string> with_extra(std::vector<std::string> args, const std::vector<std::string>& extra)
{
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// How one kit request shows on the job's bar: its range and the words for a stage the kit leaves empty.
struct Relay {
    // The bar shows from + span × the kit's fraction: Relay{0.7, 0.3} turns a kit fraction of 0.5
    // into 0.85.
    double from = 0;
    double span = 0; // 0: the kit's own progress is not shown on the bar
    // Used as the stage text whenever the kit's message carries no stage of its own.
    const char* empty_stage = "";
};

// Holds references, so the program text and the progress callback must outlive it; get_original
// builds it from its own parameters, which live for the whole call.
class Attempts {
public:
    Attempts(const std::string& program, const OriginalProgress& progress) : program(program), progress(progress) {}

    // A report of the operation itself; false when the player canceled.
    bool report(double fraction, const std::string& stage) const { return !progress || progress(fraction, stage); }

    // Runs one kit request; true when the kit sent its final message, which is then in `last`.
    bool ask(const std::vector<std::string>& args, int seconds, const Relay& relay, qxkit::SetupMessage& last) const
    {
        // Each kit message becomes one report on the job's bar, and the report's answer (false on
        // a cancel) is handed back to kit_setup as its go-on answer.
        auto go_on = [&](const qxkit::SetupMessage& latest) {
            const std::string stage = latest.stage.empty() ? relay.empty_stage : latest.stage;
            return report(relay.from + relay.span * latest.at, stage);
        };
        return kit_setup(program, args, seconds, go_on, last, {});
    }

private:
    // References, not copies: see the constructor's rule on lifetimes.
    const std::string& program;
    const OriginalProgress& progress;
};

std::string summary_or(const qxkit::SetupMessage& message, const char* otherwise)
{
    return message.summary.empty() ? otherwise : message.summary;
}

// with_summary("its setup did not take the file", m) gives "its setup did not take the file: bad
// file" when m.summary is "bad file", and the bare text when the summary is empty.
std::string with_summary(const char* text, const qxkit::SetupMessage& message)
{
    return message.summary.empty() ? std::string(text) : std::string(text) + ": " + message.summary;
}

// Another installed game has the same files. Answers true with `done` when that settled it.
bool from_another_game(const Attempts& attempts, const std::string& folder, Done& done)
{
    // Reporting before the request lets a cancel that is already pending stop the job before the
    // kit is started.
    if (!attempts.report(0, "Looking for these game files in your other games")) {
        done = canceled_done();
        return true;
    }
    qxkit::SetupMessage last;
    // Relay{} has span 0, so the bar stays at 0 while the kit looks for shared files.
    const bool answered = attempts.ask(with_folder({"--shared"}, folder), 0, Relay{}, last);
    if (answered && last.ok) {
        log_linef("original: copied from another game's install at %s, nothing downloaded", last.where.c_str());
        done = ok_done(summary_or(last, "Copied from your other game's files."), last.where);
        return true;
    }
    // Checked even when the kit gave no final answer, since a cancel during the request is also a
    // result.
    if (last.cancelled) {
        done = canceled_done();
        return true;
    }
    // Answering false hands over to the search for the player's own copy.
    log_linef("original: not shared: %s", summary_or(last, "no answer").c_str());
    return false;
}

// The player's own copy, wherever the kit finds it. Answers true with `done` when that settled it.
bool from_players_copy(const Attempts& attempts, const std::vector<std::string>& extra, const std::string& folder,
                       int search_seconds, Done& done)
{
    if (!attempts.report(0, looking_for_copy)) {
        done = canceled_done();
        return true;
    }
    // Span 0 holds the bar at 0 during the search and the look, and the kit's empty stages read as
    // "Looking for your copy of the game".
    const Relay looking{0, 0, looking_for_copy};
    qxkit::SetupMessage found;
    const bool answered = attempts.ask({"--search"}, search_seconds, looking, found);
    if (found.cancelled) {
        done = canceled_done();
        return true;
    }
    // No answer within the time, or an answer without a path, means no copy; the kit's summary
    // goes into the log only when it did not answer.
    if (!answered || found.path.empty()) {
        const std::string why = answered ? "" : " (" + found.summary + ")";
        log_linef("original: no copy of yours found%s", why.c_str());
        return false;
    }
    const std::string copy = found.path;
    qxkit::SetupMessage look;
    if (attempts.ask(with_extra({"--look", copy}, extra), 0, looking, look) && look.ok) {
        // in_place: the kit will use the copy where it lies, so no install request is sent and the
        // copy's place becomes files_at.
        if (look.in_place) {
            log_linef("original: your own copy at %s, in use: nothing downloaded", look.where.c_str());
            done = ok_done(look.words, look.where);
            return true;
        }
        qxkit::SetupMessage install;
        // The install runs the bar across its full range, 0 to 1.
        if (attempts.ask(with_folder({"--install", copy}, folder), 0, Relay{0, 1, ""}, install) && install.ok) {
            log_linef("original: your own copy at %s set up: nothing downloaded", copy.c_str());
            done = ok_done(install.summary, install.where);
            return true;
        }
        if (install.cancelled) {
            done = canceled_done();
            return true;
        }
        // Answering false moves on to the download.
        log_linef("original: your copy at %s could not be set up (%s): downloaded instead", copy.c_str(),
                  install.summary.c_str());
        return false;
    }
    if (look.cancelled) {
        done = canceled_done();
        return true;
    }
    log_linef("original: the copy found at %s was not taken (%s)", copy.c_str(), look.summary.c_str());
    return false;
}

// The bar runs to 0.6 while the file arrives; the meter hears of bytes and of the check.
OriginalsProgress download_relay(const OriginalProgress& progress, const Meter* meter)
{
    // Captures the caller's progress by reference, so the returned function must not outlive it;
    // from_download uses it only inside its call to fetch_sources. A download fraction of 0.5
    // shows as 0.3 on the bar.
    return [&progress, meter](double fraction, std::uint64_t bytes, const char* label) {
        // A null label marks the end of one source's download: the meter hears of it through its
        // checking hook, and the bar is not touched.
        if (label == nullptr) {
            if (meter != nullptr && meter->checking)
                meter->checking();
            return true;
        }
        if (meter != nullptr && meter->bytes_received && bytes != 0)
            meter->bytes_received(bytes);
        return !progress || progress(0.6 * fraction, label);
    };
}

// Prepares the download folder, fetches one checked file, asks the kit to look at it (bar 0.6 to
// 0.7), then to install it (0.7 to 1), and removes the file and, where nothing else is left, the
// folder.
Done from_download(const Attempts& attempts, const std::vector<upgrades::update::CatalogGame::Original>& sources,
                   const std::vector<std::string>& extra, const std::string& folder, const OriginalProgress& progress,
                   const Meter* meter)
{
    Done done;
    const std::string downloads = originals_download_folder();
    done.text = prepare_originals_download(downloads);
    // The refusal sentence is returned with ok and canceled left as a fresh Done has them.
    if (!done.text.empty())
        return done;

    std::string file, notes;
    bool canceled = false;
    const std::string failure =
        fetch_sources(sources, downloads, slow_rule(), download_relay(progress, meter), file, canceled, notes);
    if (canceled)
        return canceled_done(); // the folder and its marker stay for a later download or the start-up clean-up
    if (!notes.empty())
        log_linef("original: left on the way: %s", notes.c_str());
    // No file: the folder is emptied of its marker and removed when nothing else is in it, and the
    // joined reasons become the player's text.
    if (file.empty()) {
        clean_originals_download("", downloads);
        done.text = download_trouble_text(failure);
        return done;
    }
    if (meter != nullptr && meter->setting_up)
        meter->setting_up();

    qxkit::SetupMessage look;
    const bool looked = attempts.ask(with_extra({"--look", file}, extra), 0, Relay{0.6, 0.1, ""}, look) && look.ok;
    if (!looked) {
        clean_originals_download(file, downloads);
        // A cancel during the look is passed on, so the job reads as canceled and not as a
        // failure.
        done.canceled = look.cancelled;
        done.text = with_summary("its setup did not take the file", look);
        return done;
    }
    // The downloaded file is removed right below, so a kit that would use it where it lies gets
    // the install request instead: the game must not be left pointing at a deleted file.
    if (look.in_place)
        log_linef("original: its setup would use the downloaded file where it lies: set up instead");
    qxkit::SetupMessage install;
    const bool installed =
        attempts.ask(with_extra(with_folder({"--install", file}, folder), extra), 0, Relay{0.7, 0.3, ""}, install) &&
        install.ok;
    // Removed before the result is read, whether the install worked or not.
    clean_originals_download(file, downloads);
    // Set from the install's message even on failure, so a canceled install reads as canceled.
    done.canceled = install.cancelled;
    if (installed) {
        done.ok = true;
        done.text = install.summary;
        done.files_at = install.where;
    } else {
        done.text = with_summary("its setup did not install the file", install);
    }
    return done;
}

} // namespace

// Tries another game's files only with AskShared::yes, then the player's copy, then the download;
// a cancel at any step returns at once.
Done get_original(const std::string& program, const std::vector<upgrades::update::CatalogGame::Original>& sources,
                  const std::vector<std::string>& extra, const std::string& folder, const OriginalProgress& progress,
                  const Meter* meter, int search_seconds, AskShared shared)
{
    const Attempts attempts(program, progress);
    Done done;
    if (shared == AskShared::yes && from_another_game(attempts, folder, done))
        return done;
    if (from_players_copy(attempts, extra, folder, search_seconds, done))
        return done;
    return from_download(attempts, sources, extra, folder, progress, meter);
}

} // namespace sdlfe::games
