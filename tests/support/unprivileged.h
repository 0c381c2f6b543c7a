// Runs a piece of a test as an ordinary user. File permissions do not bind the superuser, so a
// test of "this folder can't be written" run as root hands its temporary tree to the user
// "nobody" and does the work in a forked child that has given up root.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace fl3test {

// Runs `work` as an ordinary user and answers what it answered. As root, `tree` (the test's
// temporary folder) is given to "nobody" first and the answer comes back from the child.
std::string as_unprivileged(const std::filesystem::path& tree, const std::function<std::string()>& work);

// Runs `work` in a forked child that can make no new thread or process, whoever runs the test, and
// answers what it answered, or how the child ended when it did not end with code 0. A process limit
// does not bind the superuser, so as root the child gives up root first and `tree` (empty: none)
// is given to "nobody".
std::string without_new_threads(const std::filesystem::path& tree, const std::function<std::string()>& work);

} // namespace fl3test
