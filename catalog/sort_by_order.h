// Families, homes and games are kept sorted by their "order"; equal orders keep their places.
#pragma once

#include <algorithm>
#include <vector>

namespace upgrades::update {

template <typename Entry> void sort_by_order(std::vector<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

} // namespace upgrades::update
