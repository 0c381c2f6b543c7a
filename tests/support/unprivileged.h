// Runs a piece of a test as an ordinary user. File permissions do not bind the superuser, so a
// test of "this folder can't be written" run as root hands its temporary tree to the user
// "nobody" and does the work in a forked child that has given up root.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fl3test {

// Runs `work` as an ordinary user and answers what it answered. As root, `tree` (the test's
// temporary folder) is given to "nobody" first and the answer comes back from the child; the
// entries in `left_to_root` are given back to the superuser after that, as what a program run as
// the superuser made in the tree would be.
std::string as_unprivileged(const std::filesystem::path& tree, const std::function<std::string()>& work,
                            const std::vector<std::filesystem::path>& left_to_root = {});

// Runs `work` in a forked child that can make no new thread or process, whoever runs the test, and
// answers what it answered, or how the child ended when it did not end with code 0. A process limit
// does not bind the superuser, so as root the child gives up root first and `tree` (empty: none)
// is given to "nobody".
std::string without_new_threads(const std::filesystem::path& tree, const std::function<std::string()>& work);

} // namespace fl3test
