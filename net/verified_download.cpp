/*
 * Downloads one release file and keeps it only when its SHA-256 equals a trusted digest. Homes are
 * tried in order: the release's own asset list first, then each other asset list. VerifiedRun
 * holds the state of one call: the homes, a lazily filled SumsRecord per home, and the first
 * failure. For each home that lists the file, download_verified takes that home's digest, or else
 * one that all other homes agree on. It then downloads, hashes and compares. The first match wins;
 * otherwise dest is removed and the first failure is returned.
 */
#include "net/verified_download.h"

#include <optional>

#include "common/log_line.h"
#include "common/settings.h"
#include "common/sha256.h"
#include "net/download_texts.h"
#include "net/fetch.h"
#include "net/signature.h"
#include "net/sums.h"
#include "net/trusted_sources.h"
#include "platform/whole_file.h"

namespace sdlfe {

namespace {

using upgrades::update::Asset;
using upgrades::update::Release;

// One home's trusted digest for the file, found at most once per call.
struct SumsRecord {
    // Set before any fetch, so a home whose list failed is never fetched again in the same call.
    bool done = false;
    VerifiedDownload::Kind kind = VerifiedDownload::ok; // ok when the home gave a digest
    std::string digest;
    std::string detail;
};

// One asset list of the release with its unsigned-sums flag.
struct Home {
    const std::vector<Asset>* assets = nullptr;
    bool unsigned_sums_ok = false;
};

// The first asset of exactly this name with an address (an empty name matches an empty name).
const Asset* find_named(const std::vector<Asset>& assets, const std::string& name)
{
    for (const Asset& asset : assets)
        if (asset.name == name && !asset.url.empty())
            return &asset;
    return nullptr;
}

// The setting's value is truncated to whole seconds.
int whole_seconds(int index) { return static_cast<int>(setting(index)); }

class VerifiedRun {
public:
    VerifiedRun(const Release& release, const std::string& file_name, bool allow_file, const std::string& label)
        : file_name(file_name), allow_file(allow_file), label(label)
    {
        // Home 0 is the release's own list; home i+1 is other_assets[i].
        homes.push_back({&release.assets, release.unsigned_sums_ok});
        for (std::size_t i = 0; i < release.other_assets.size(); ++i) {
            // A flag list shorter than other_assets counts the missing flags as false.
            bool ok = i < release.other_unsigned_sums_ok.size() && release.other_unsigned_sums_ok[i];
            homes.push_back({&release.other_assets[i], ok});
        }
        // There is one record per home, under the same index.
        records.resize(homes.size());
    }

    std::size_t home_count() const { return homes.size(); }
    const Asset* file_in(std::size_t home) const { return find_named(*homes[home].assets, file_name); }

    // Fills the home's record on first need: the digest from its SHA256SUMS, kept only when a
    // trusted key signed the list or the home may serve it unsigned.
    const SumsRecord& home_sums(std::size_t home)
    {
        SumsRecord& record = records[home];
        if (record.done)
            return record;
        // Marked done first, so every return below leaves a finished record.
        record.done = true;
        const Asset* sums = find_named(*homes[home].assets, "SHA256SUMS");
        if (sums == nullptr) {
            record.kind = VerifiedDownload::no_sums;
            return record;
        }
        std::string sums_text;
        if (!fetch_text(sums->url, whole_seconds(setting_index::sums_seconds), TextKind::sums, sums_text, record.detail,
                        allow_file, NoCache::no)) {
            record.kind = VerifiedDownload::sums_not_fetched;
            return record;
        }
        // sums_digest gives the empty text when no line names the file.
        record.digest = upgrades::update::sums_digest(sums_text, file_name);
        if (record.digest.empty()) {
            record.kind = VerifiedDownload::no_sums_line;
            return record;
        }
        const Asset* signature = find_named(*homes[home].assets, "SHA256SUMS.sig");
        // If the signature cannot be fetched, verified stays false and the fetch error is dropped.
        // A non-empty result from check_signature counts as verified.
        bool verified = false;
        if (signature != nullptr) {
            std::string signature_text;
            std::string ignored;
            if (fetch_text(signature->url, whole_seconds(setting_index::sums_signature_seconds), TextKind::signature,
                           signature_text, ignored, allow_file, NoCache::no))
                verified =
                    !upgrades::update::check_signature(sums_text, signature_text, upgrades::update::trusted_keys())
                         .empty();
        }
        // The kind stays ok, and the digest is kept.
        if (verified)
            return record;
        const std::string host = address_host(sums->url);
        if (homes[home].unsigned_sums_ok) {
            log_line(label + ": " + file_name + "'s SHA256SUMS from " + host +
                     ": unsigned, taken (a home sources.json allows that of)");
            return record;
        }
        record.kind = VerifiedDownload::sums_not_trusted;
        // The digest is cleared so that the caller and borrowed_digest treat this home as having
        // none.
        record.digest.clear();
        record.detail = signature != nullptr ? "its SHA256SUMS.sig does not check against the launcher's keys"
                                             : "its SHA256SUMS is not signed";
        log_line(label + ": " + file_name + " from " + host + ": " + record.detail);
        return record;
    }

    // Logs a home's failure; the first one of the call is what the caller gets.
    void note_home_failure(const VerifiedDownload& attempt, std::size_t home, const std::string& message)
    {
        const Asset* file = file_in(home);
        log_line(label + ": " + file_name + " from " + address_host(file != nullptr ? file->url : "") + ": " + message +
                 (home + 1 < homes.size() ? "; trying the next home" : ""));
        // Later failures are only logged; the caller gets the first one.
        if (!first_failure)
            first_failure = attempt;
    }

    // A digest every other home with one agrees on; empty with `message` when there is none.
    std::string borrowed_digest(std::size_t home, std::string& message)
    {
        // Each other home's SHA256SUMS may be fetched here, once at most. For example, if home 0
        // has no digest and homes 1 and 2 both give "ab…", then "ab…" is used. If home 2 gives
        // "cd…" instead, the result is empty and the message says they disagree. A single other
        // home with a digest is enough.
        std::string common;
        bool disagree = false;
        for (std::size_t other = 0; other < homes.size(); ++other) {
            if (other == home)
                continue;
            const std::string& digest = home_sums(other).digest;
            if (digest.empty())
                continue;
            // Compared with the digest seen before it, so the first digest found can never count
            // as a disagreement.
            disagree = disagree || (!common.empty() && digest != common);
            common = digest;
        }
        if (common.empty())
            message = "no SHA256SUMS line for it";
        else if (disagree)
            message = "the other homes' SHA256SUMS disagree";
        return disagree ? std::string() : common;
    }

    std::optional<VerifiedDownload> first_failure;

private:
    std::string file_name;
    bool allow_file = false;
    std::string label;
    std::vector<Home> homes;
    std::vector<SumsRecord> records;
};

VerifiedDownload canceled_result()
{
    VerifiedDownload result;
    result.kind = VerifiedDownload::canceled;
    return result;
}

} // namespace

VerifiedDownload download_verified(const Release& release, const Asset& asset, const std::string& dest,
                                   const DownloadProgress& progress, bool allow_file, const std::string& label)
{
    VerifiedRun run(release, asset.name, allow_file, label);
    for (std::size_t home = 0; home < run.home_count(); ++home) {
        const Asset* file = run.file_in(home);
        // A home that does not list the file is skipped without a failure. If no home lists it,
        // the result is a default VerifiedDownload whose kind is stopped.
        if (file == nullptr)
            continue;
        VerifiedDownload attempt;
        // home_sums fetches only on its first call for a home; repeated calls read the record.
        std::string expected = run.home_sums(home).digest;
        if (expected.empty()) {
            // If no digest can be borrowed, the failure keeps this home's own kind and detail; the
            // message goes only to the log.
            attempt.kind = run.home_sums(home).kind;
            attempt.detail = run.home_sums(home).detail;
            std::string message;
            expected = run.borrowed_digest(home, message);
            if (expected.empty()) {
                run.note_home_failure(attempt, home, message);
                continue;
            }
        }

        std::string error;
        bool canceled = false;
        std::string arrived;
        if (!download_file(file->url, dest, file->size, progress, error, canceled, allow_file, &arrived)) {
            // A cancel ends the whole call; no later home is tried.
            if (canceled)
                return canceled_result();
            attempt.kind = VerifiedDownload::stopped;
            attempt.detail = error;
            run.note_home_failure(attempt, home, "the download stopped: " + error);
            continue;
        }
        // The final progress call, with done set, can still cancel; the finished file is then
        // removed.
        if (progress && !progress(1.0, file->size, true)) {
            remove_quietly(dest);
            return canceled_result();
        }
        // Hashed while it arrived; only a file that could not be followed to its end is read again.
        std::string actual = arrived.empty() ? sha256_file(dest) : arrived;
        // The digests are compared as text, so both must be in the same case; sums_digest gives
        // lower case.
        if (actual != expected) {
            // Removed before the next home, so no later home resumes or reuses a wrong file.
            remove_quietly(dest);
            attempt.kind = VerifiedDownload::mismatch;
            attempt.expected_sha256 = expected;
            attempt.actual_sha256 = actual;
            run.note_home_failure(attempt, home, "it is " + actual + ", SHA256SUMS says " + expected);
            continue;
        }
        // Only a download from a later home is logged as a fallback.
        if (home > 0)
            log_line(label + ": " + asset.name + " downloaded from " + address_host(file->url));
        VerifiedDownload done;
        done.kind = VerifiedDownload::ok;
        done.sha256 = actual;
        // True only when home 0 served the file and the release itself says it came from the first
        // home.
        done.from_first_home = home == 0 && release.from_first_home;
        return done;
    }
    // Also covers homes whose download stopped, so no unverified file stays at dest.
    remove_quietly(dest);
    return run.first_failure.value_or(VerifiedDownload());
}

} // namespace sdlfe
