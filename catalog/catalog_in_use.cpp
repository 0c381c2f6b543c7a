/*
 * Keeps the fetched catalog text in use behind a mutex and its revision in an atomic. Both live in
 * function-local statics, built on first use and shared by every thread.
 */
#include "catalog/catalog_in_use.h"

#include <mutex>

namespace sdlfe {
namespace {

struct TextInUse {
    std::mutex mutex;
    std::string text;
};

TextInUse& text_in_use()
{
    static TextInUse in_use;
    return in_use;
}

} // namespace

std::string catalog_text_in_use()
{
    TextInUse& in_use = text_in_use();
    std::lock_guard<std::mutex> lock(in_use.mutex);
    return in_use.text;
}

void set_catalog_text_in_use(const std::string& text)
{
    TextInUse& in_use = text_in_use();
    std::lock_guard<std::mutex> lock(in_use.mutex);
    in_use.text = text;
}

std::atomic<std::int32_t>& catalog_revision_in_use()
{
    // Starts at zero until a revision is exchanged in.
    static std::atomic<std::int32_t> revision{0};
    return revision;
}

} // namespace sdlfe
