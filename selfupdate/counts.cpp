#include "selfupdate/counts.h"

#include <cstddef>

#include "common/log_line.h"
#include "common/version.h"
#include "net/fetch.h"
#include "net/versions.h"

namespace sdlfe::own {

namespace {

constexpr std::size_t longest_value = 40;
// The counter's answer is not read; a slow counter must not keep a thread for long.
constexpr int counts_seconds = 3;

bool plain_byte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

} // namespace

std::string counts_value(const std::string& value)
{
    std::string cleaned = value.substr(0, longest_value);
    for (char& c : cleaned)
        if (!plain_byte(c))
            c = '_';
    return cleaned.empty() ? "unknown" : cleaned;
}

std::string counts_url(const std::string& base, const CountsReport& report)
{
    std::string url = base;
    url += base.find('?') == std::string::npos ? "?" : "&";
    url += "kind=" + counts_value(report.kind);
    url += "&game=" + counts_value(report.game);
    // An install has no version before it; the empty value says so rather than "unknown".
    url += "&from=" + (report.kind == "install" ? std::string() : counts_value(report.from));
    url += "&to=" + counts_value(report.to);
    url += "&launcher=" + counts_value(upgrades::update::version_text(launcher_version));
    url += "&via=" + counts_value(report.via);
    url += "&src=" + counts_value(report.src);
    return url;
}

void deliver_counts(const std::string& address)
{
    std::string text;
    std::string error;
    if (fetch_text(address, counts_seconds, TextKind::counts, text, error, false, NoCache::no))
        log_line("counts: sent " + address);
    else
        log_line("counts: not sent (" + error + "): " + address);
}

} // namespace sdlfe::own
