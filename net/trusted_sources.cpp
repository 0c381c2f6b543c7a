/*
 * Keeps one process-wide Store, whose mutex guards the active sources, the next keys and the
 * revoked keys. set_sources swaps in a fresh immutable copy, and active_sources loads the built-in
 * sources on first need. Readers hold a shared_ptr, so a later swap leaves their copy alive.
 * add_next_keys and revoke_keys edit the two lists, and trusted_keys merges the active keys with
 * the next keys.
 */
#include "net/trusted_sources.h"

#include <algorithm>
#include <mutex>

#include "net/addresses.h"

namespace upgrades::update {

namespace {

// Once eight next keys are held, every later one is skipped until a revocation frees a place.
constexpr std::size_t max_next_keys = 8;

struct Store {
    std::mutex lock;
    std::shared_ptr<const Sources> active;
    std::vector<std::string> next;
    std::vector<std::string> revoked;
};

Store& store()
{
    // A function-local static is built on its first call, and C++ makes that construction
    // thread-safe.
    static Store the_store;
    return the_store;
}

bool holds(const std::vector<std::string>& list, const std::string& key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

} // namespace

void set_sources(const Sources& sources)
{
    // The copy is made before the lock is taken, so the lock covers only the pointer swap.
    auto copy = std::make_shared<const Sources>(sources);
    std::lock_guard<std::mutex> guard(store().lock);
    store().active = std::move(copy);
}

std::shared_ptr<const Sources> active_sources()
{
    std::lock_guard<std::mutex> guard(store().lock);
    if (!store().active) {
        // Only the built-in text is read here, never a file, so the lock is held briefly.
        std::string note;
        store().active = std::make_shared<const Sources>(load_sources("", false, &note));
    }
    return store().active;
}

void add_next_keys(const std::vector<std::string>& keys)
{
    std::lock_guard<std::mutex> guard(store().lock);
    for (std::string key : keys) {
        if (!is_key_hex(key) || store().next.size() >= max_next_keys || holds(store().next, key) ||
            holds(store().revoked, key))
            continue;
        store().next.push_back(key);
    }
}

void revoke_keys(const std::vector<std::string>& keys)
{
    std::lock_guard<std::mutex> guard(store().lock);
    for (std::string key : keys) {
        if (!is_key_hex(key))
            continue;
        // A revoked key leaves the next keys too, and add_next_keys never takes it again.
        std::erase(store().next, key);
        if (!holds(store().revoked, key))
            store().revoked.push_back(key);
    }
}

std::vector<std::string> trusted_keys()
{
    // This runs before the guard below because active_sources takes the same std::mutex, which is
    // not recursive; taking it twice would deadlock.
    std::vector<std::string> listed = active_sources()->keys;
    std::vector<std::string> result;
    std::lock_guard<std::mutex> guard(store().lock);
    listed.insert(listed.end(), store().next.begin(), store().next.end());
    // The file's keys come first, then the next keys; the first copy of a duplicate is kept.
    for (const std::string& key : listed)
        if (!holds(result, key) && !holds(store().revoked, key))
            result.push_back(key);
    return result;
}

std::vector<std::string> next_keys()
{
    std::lock_guard<std::mutex> guard(store().lock);
    return store().next;
}

std::vector<std::string> revoked_keys()
{
    std::lock_guard<std::mutex> guard(store().lock);
    return store().revoked;
}

bool unsigned_sums_ok(const std::string& address)
{
    // The held pointer keeps these sources alive for the loop even if set_sources replaces them
    // meanwhile. An empty prefix matches every address.
    std::shared_ptr<const Sources> sources = active_sources();
    for (const std::string& prefix : sources->unsigned_sums)
        if (address.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

} // namespace upgrades::update
