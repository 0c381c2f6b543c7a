// Mounts for tests of what the launcher does with folders where another file system is mounted.
// Mounting needs the superuser; where it is refused, the test says so with a skip. The test process
// takes a mount namespace of its own first where it can, so a mount never outlives it; a mount is
// also taken down when its Mount ends.
#pragma once

#include <filesystem>
#include <string>

namespace fl3test {

class Mount {
public:
    // Binds the folder `source` at the folder `target` (both must exist).
    static Mount bind(const std::filesystem::path& source, const std::filesystem::path& target);
    // Mounts a small, empty tmpfs at the folder `target`.
    static Mount tmpfs(const std::filesystem::path& target);

    Mount(Mount&& other) noexcept;
    Mount& operator=(Mount&&) = delete;
    Mount(const Mount&) = delete;
    ~Mount();

    // Whether the mount was made; when not, `refused` says why.
    explicit operator bool() const { return !at.empty(); }
    const std::string& refused() const { return why; }

private:
    Mount() = default;
    std::filesystem::path at;
    std::string why;
};

} // namespace fl3test

// Skips the test when the mount could not be made.
#define FL3_SKIP_UNLESS_MOUNTED(mount)                                                                                 \
    do {                                                                                                               \
        if (!(mount))                                                                                                  \
            GTEST_SKIP() << "mounting is refused here, so this row cannot run: " << (mount).refused();                 \
    } while (0)
