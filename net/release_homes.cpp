/*
 * Builds the list of release homes for a repository, asks each home once for its list and runs the
 * launcher's verdict on the answers. Homes come from the catalog, or from an override of one or
 * two addresses split by '|'.
 */
#include "net/release_homes.h"

#include "common/log_line.h"
#include "common/settings.h"
#include "common/version.h"
#include "net/fetch.h"
#include "net/placeholder.h"
#include "net/trusted_sources.h"
#include "net/versions.h"
#include "platform/environment.h"

namespace sdlfe {

using upgrades::update::Answer;
using upgrades::update::Home;

std::string fill_repo(const std::string& repo, std::string address)
{
    // Only the first "{repo}" is filled here, unlike catalog_homes.
    return fill_first(std::move(address), {"repo", repo});
}

std::vector<Home> update_homes(const char* override_list, const std::string& repo, int count,
                               const std::vector<upgrades::update::CatalogHome>& homes)
{
    if (override_list == nullptr)
        return catalog_homes(homes, repo, count);
    std::string text = override_list;
    std::size_t bar = text.find('|');
    if (bar == std::string::npos)
        return {{fill_repo(repo, text), true, true}};
    // The home after the '|' is the one that counts as first and may serve unsigned SHA256SUMS;
    // the one before it is asked first.
    return {{fill_repo(repo, text.substr(0, bar)), false, false}, {fill_repo(repo, text.substr(bar + 1)), true, true}};
}

std::vector<Home> catalog_homes(const std::vector<upgrades::update::CatalogHome>& homes, const std::string& repo,
                                int count)
{
    std::vector<Home> result;
    for (const upgrades::update::CatalogHome& home : homes) {
        // Every "{repo}" and "{count}" is filled, so a template may use each more than once.
        std::string url = fill_every(fill_every(home.releases, {"repo", repo}), {"count", std::to_string(count)});
        bool sums_ok = upgrades::update::unsigned_sums_ok(url);
        // Only the home listed first is marked first; the unsigned-sums permission comes from the
        // filled address.
        result.push_back({std::move(url), result.empty(), sums_ok});
    }
    return result;
}

std::vector<Answer> ask_homes(const std::vector<Home>& homes, int seconds, bool allow_file, const std::string& label)
{
    std::vector<Answer> answers;
    for (const Home& home : homes) {
        std::string text;
        std::string error;
        // Only whether a body came back counts; an empty body is no answer.
        (void)fetch_text(home.url, seconds, TextKind::release_list, text, error, allow_file, NoCache::no);
        log_line(label + " at " + home.url + ": " + (text.empty() ? error : std::string("answered")));
        // Failed homes still give an answer, with empty text and the fetch's reason, so the merge
        // can name the failure.
        answers.push_back({std::move(text), std::move(error), home.first, home.unsigned_sums_ok});
    }
    return answers;
}

upgrades::update::Verdict check_launcher_update(const std::string& current,
                                                const std::vector<upgrades::update::CatalogHome>& homes)
{
    const int count = static_cast<int>(setting(setting_index::update_check_count));
    const int seconds = static_cast<int>(setting(setting_index::update_check_seconds));
    std::vector<Answer> answers;
    if (std::optional<std::string> override_list = qxkit::env::get("FL3_UPDATE_API")) {
        answers = ask_homes(update_homes(override_list->c_str(), "", count, homes), seconds, true, "update check");
    } else {
        for (const char* repo : launcher_repositories) {
            // Every repository is asked at every home, and the answers are joined in repository
            // order.
            std::vector<Answer> more = ask_homes(catalog_homes(homes, repo, count), seconds, false, "update check");
            answers.insert(answers.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }
    // The verdict is always made for the Windows file.
    return upgrades::update::judge_windows(current, answers);
}

std::string launcher_version_text() { return upgrades::update::version_text(launcher_version); }

} // namespace sdlfe
