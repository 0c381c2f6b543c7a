#include "net/text_limits.h"

#include "net/signature.h"

namespace sdlfe {

namespace {

std::string size_words(std::uint64_t bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

TextLimit text_limit(TextKind kind)
{
    switch (kind) {
    case TextKind::release_list:
        // 100 releases (the most a list is asked for) of ten files with long notes come to about
        // 2 MiB; the bodies of release notes are the part that varies.
        return {8 * 1024 * 1024, "a release list"};
    case TextKind::sums:
        // One line of about 100 bytes per file of a release.
        return {256 * 1024, "a SHA256SUMS list"};
    case TextKind::signature:
        // The signature check reads no more than this.
        return {upgrades::update::max_signature_text, "a signature"};
    case TextKind::catalog:
        // The built-in catalog of seven games takes about 10 KiB.
        return {2 * 1024 * 1024, "the games catalog"};
    case TextKind::art:
        // Badges take a few KiB; a card picture stays well under this.
        return {4 * 1024 * 1024, "a catalog picture"};
    case TextKind::counts:
        // The answer is not read.
        return {64 * 1024, "a usage-count answer"};
    }
    return {0, "an answer"};
}

std::string over_limit_text(TextKind kind)
{
    TextLimit limit = text_limit(kind);
    return "the answer is larger than " + size_words(limit.bytes) + ", the most " + limit.what + " may have";
}

} // namespace sdlfe
