/*
 * Turns download and program outcomes into the player's sentences and log lines.
 * download_outcome_text logs the result's kind and detail, then picks a sentence by kind, handing
 * a stopped download's detail to download_trouble_text, which sorts an error by the words it
 * contains; address_host gives an address's host part and exit_code_text describes how a program
 * ended.
 */
#include "net/download_texts.h"

#include <cstring>

#include "common/log_line.h"
#include "net/verified_download.h"

namespace sdlfe {

namespace {

const char* kind_log_text(std::int32_t kind)
{
    switch (kind) {
    case VerifiedDownload::ok:
        return "ok";
    case VerifiedDownload::canceled:
        return "canceled";
    case VerifiedDownload::no_sums:
        return "no SHA256SUMS";
    case VerifiedDownload::sums_not_fetched:
        return "SHA256SUMS not fetched";
    case VerifiedDownload::no_sums_line:
        return "no SHA256SUMS line";
    case VerifiedDownload::stopped:
        return "stopped";
    case VerifiedDownload::mismatch:
        return "does not match its SHA256SUMS line";
    case VerifiedDownload::sums_not_trusted:
        return "SHA256SUMS not trusted";
    default:
        return "unknown";
    }
}

bool contains_any(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (contains_word(text, word))
            return true;
    return false;
}

} // namespace

std::string address_host(const std::string& address)
{
    if (address.compare(0, 7, "file://") == 0)
        return "file";
    std::size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    std::size_t start = scheme + 3;
    std::size_t slash = address.find('/', start);
    return address.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
}

std::string download_outcome_text(const VerifiedDownload& result, const std::string& file_name)
{
    // The kind and detail are logged before the sentence is chosen, whatever the kind.
    log_line("download of " + file_name + ": " + kind_log_text(result.kind) + (result.detail.empty() ? "" : ": ") +
             result.detail);
    switch (result.kind) {
    case VerifiedDownload::canceled:
        return "The download was canceled. Nothing was installed.";
    case VerifiedDownload::sums_not_fetched:
        return "It can't be downloaded right now (check the internet connection). Nothing was installed.";
    case VerifiedDownload::stopped:
        return download_trouble_text(result.detail) + ". Nothing was installed.";
    case VerifiedDownload::mismatch:
        return "The download arrived damaged, so nothing was installed. Try again.";
    // Every kind not named above, among them no_sums, no_sums_line and sums_not_trusted, gets this
    // sentence.
    default:
        return "This release can't be checked, so nothing was downloaded. Try again later.";
    }
}

std::string download_trouble_text(const std::string& error)
{
    std::string lower = error;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The first match wins: "No space left on device" lowers to text with "space" and gets the
    // no-room sentence, while text containing "sha" is called damaged even if it says "denied".
    if (contains_any(lower, {"sha", "match", "bytes, not", "damaged", "checksum"}))
        return "The file arrived damaged";
    if (contains_any(lower, {"space", "disk full", "enospc"}))
        return "There is no room for it on the disk";
    if (contains_any(lower, {"permission", "denied", "read-only"}))
        return "Its folder can't be written";
    if (contains_word(lower, "cancel"))
        return "It was canceled";
    return "It can't be downloaded right now (check the internet connection)";
}

bool contains_word(const std::string& text, const char* word)
{
    // A plain substring test: "match" is found inside "mismatch" too.
    return std::strlen(word) <= text.size() && text.find(word) != std::string::npos;
}

std::string exit_code_text(std::uint32_t code)
{
    // Codes 1 to 255 are ordinary error exits; 0 and every other code not named below fall through
    // to the last sentence.
    if (code >= 1 && code <= 255)
        return "closed with an error";
    // A program, or a library it needs, that cannot be loaded.
    if (code == 0xC000007Bu || code == 0xC0000135u)
        return "is missing a file it needs; reinstalling it may help";
    return "stopped unexpectedly";
}

} // namespace sdlfe
