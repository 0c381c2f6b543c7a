// The file operations on POSIX systems.
#include "platform/file_ops.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>
#include <vector>

namespace qxkit::fileops {

namespace {

bool fail_with(int error_number, std::string& error)
{
    error = error_text(error_number);
    return false;
}

bool write_all(int fd, const char* data, std::size_t size, std::string& error)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail_with(errno, error);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Unique per call, so two threads writing the same file never share a temporary file.
std::string temporary_beside(const std::string& path)
{
    static std::atomic<unsigned> serial{0};
    return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

// A file's move to another file system: copy beside the target, flush, rename into place, and
// only then remove the source, so an interruption leaves at least one whole copy.
bool move_file_across(const std::string& from, const std::string& to, std::string& error)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail_with(errno, error);
    struct stat info {};
    if (fstat(in, &info) != 0) {
        int saved = errno;
        ::close(in);
        return fail_with(saved, error);
    }
    std::string part = temporary_beside(to);
    int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        int saved = errno;
        ::close(in);
        return fail_with(saved, error);
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = fail_with(errno, error);
            break;
        }
        if (got == 0)
            break;
        if (!write_all(out, buffer.data(), static_cast<std::size_t>(got), error)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok && !before(Op::sync_file, part, error))
        ok = false;
    if (ok && !flushes_skipped() && fsync(out) != 0)
        ok = fail_with(errno, error);
    if (::close(out) != 0 && ok)
        ok = fail_with(errno, error);
    if (ok && ::rename(part.c_str(), to.c_str()) != 0)
        ok = fail_with(errno, error);
    if (!ok) {
        ::unlink(part.c_str());
        return false;
    }
    if (::unlink(from.c_str()) != 0)
        return fail_with(errno, error);
    return true;
}

// Flushes the file system that holds the open file.
int flush_file_system(int fd)
{
#ifdef __linux__
    struct statfs info {};
    struct stat file {};
    if (fstatfs(fd, &info) != 0 || fstat(fd, &file) != 0)
        return -1;
    // A file system without a block device has an anonymous device number, whose major is 0.
    const bool on_block_device = major(file.st_dev) != 0;
    return flush_file_system_as(whole_flush_for(static_cast<unsigned long>(info.f_type), on_block_device), fd, syncfs,
                                ::sync);
#else
    // No call flushes this one file system and reports its errors: all of them are flushed.
    (void)fd;
    ::sync();
    return 0;
#endif
}

// Shows the flush to the hook, then opens the path, hands it to `flush` (fsync, syncfs) and closes it.
bool flush_path(Op op, const std::string& path, int open_flags, int (*flush)(int), std::string& error)
{
    if (!before(op, path, error))
        return false;
    if (flushes_skipped())
        return true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | open_flags);
    if (fd < 0)
        return fail_with(errno, error);
    bool ok = flush(fd) == 0 || fail_with(errno, error);
    ::close(fd);
    return ok;
}

// One look at an entry, links not followed: its kind and its place among the mounts.
struct Seen {
    mode_t mode = 0;
    Place place;
};

bool see(const std::string& path, bool follow, Seen& seen, int& error_number)
{
#ifdef __linux__
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MNT_ID, &info) != 0) {
        error_number = errno;
        return false;
    }
    seen.mode = info.stx_mode;
    seen.place.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    seen.place.mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
#else
    struct stat info {};
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        error_number = errno;
        return false;
    }
    seen.mode = info.st_mode;
    seen.place.device = static_cast<unsigned long long>(info.st_dev);
#endif
    return true;
}

// The folder that holds `path`, as a lookup of it reaches it (a link on the way followed).
std::string parent_of(const std::string& path)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

bool remove_tree_inner(const std::string& path, const Place& parent, std::string& first_error)
{
    auto failed = [&](const std::string& why) {
        if (first_error.empty())
            first_error = why;
        return false;
    };
    Seen seen;
    int look_error = 0;
    if (!see(path, false, seen, look_error))
        return look_error == ENOENT ? true : failed(error_text(look_error));
    const bool folder = S_ISDIR(seen.mode);
    // What another file system holds is not ours to delete, nor is the mount point.
    if (other_mount(seen.place, folder, parent))
        return failed(other_mount_text);
    bool ok = true;
    std::string unreadable; // why the folder's entries could not be read
    if (folder) {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
        } else {
            // An empty folder goes without being read, so the removal is still tried.
            unreadable = error_text(errno);
        }
        for (const std::string& name : names)
            ok = remove_tree_inner(path + "/" + name, seen.place, first_error) && ok;
    }
    std::string error;
    if (!before(Op::remove, path, error))
        return failed(unreadable.empty() ? error : unreadable);
    int result = folder ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    if (result != 0 && errno != ENOENT)
        return failed(unreadable.empty() ? error_text(errno) : unreadable);
    return ok;
}

} // namespace

WholeFlush whole_flush_for(unsigned long file_system_type, bool on_block_device)
{
    constexpr unsigned long fuse_type = 0x65735546; // FUSE_SUPER_MAGIC, for "fuse" and "fuseblk" alike
    return file_system_type == fuse_type && !on_block_device ? WholeFlush::this_and_every_file_system
                                                             : WholeFlush::this_file_system;
}

int flush_file_system_as(WholeFlush how, int fd, int (*flush_one)(int), void (*flush_every)())
{
    const int answer = flush_one(fd);
    if (how == WholeFlush::this_and_every_file_system) {
        const int saved = errno;
        flush_every();
        errno = saved;
    }
    return answer;
}

bool rename(const std::string& from, const std::string& to, std::string& error)
{
    if (!before(Op::rename, from, error, to))
        return false;
    struct stat target {};
    if (lstat(to.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        // POSIX would let a folder replace an empty folder; the callers count on never replacing one.
        struct stat source {};
        if (lstat(from.c_str(), &source) != 0)
            return fail_with(errno, error);
        return fail_with(S_ISDIR(source.st_mode) ? EEXIST : EISDIR, error);
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    int saved = errno;
    if (saved == EXDEV) {
        struct stat source {};
        if (lstat(from.c_str(), &source) == 0 && S_ISREG(source.st_mode))
            return move_file_across(from, to, error);
    }
    return fail_with(saved, error);
}

bool symlink(const std::string& target, const std::string& path, std::string& error)
{
    if (!before(Op::symlink, path, error))
        return false;
    if (::symlink(target.c_str(), path.c_str()) != 0)
        return fail_with(errno, error);
    return true;
}

bool link(const std::string& from, const std::string& to, std::string& error)
{
    if (!before(Op::link, from, error, to))
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return fail_with(errno, error);
    return true;
}

bool sync_file(const std::string& path, std::string& error) { return flush_path(Op::sync_file, path, 0, fsync, error); }

bool sync_folder(const std::string& path, std::string& error)
{
    return flush_path(Op::sync_folder, path, O_DIRECTORY, fsync, error);
}

bool sync_file_system(const std::string& path, std::string& error)
{
    return flush_path(Op::sync_file_system, path, 0, flush_file_system, error);
}

Found look(const std::string& path, std::string& error)
{
    Place ignored;
    return place_of(path, Links::not_followed, ignored, error);
}

bool other_mount(const Place& own, bool folder, const Place& parent)
{
    // Files on an overlay file system may show the device of the layer they come from, so a file
    // counts as mounted only by its mount; a folder shows the overlay's own device.
    return own.mount != parent.mount || (folder && own.device != parent.device);
}

Mounted mounted_at(const std::string& path, std::string& error)
{
    Seen seen;
    Seen parent;
    int error_number = look_failure(path);
    if (error_number != 0 || !see(path, false, seen, error_number)) {
        if (error_number == ENOENT || error_number == ENOTDIR)
            return Mounted::no;
        error = error_text(error_number);
        return Mounted::unknown;
    }
    if (S_ISLNK(seen.mode))
        return Mounted::no;
    if (!see(parent_of(path), true, parent, error_number)) {
        error = error_text(error_number);
        return Mounted::unknown;
    }
    return other_mount(seen.place, S_ISDIR(seen.mode), parent.place) ? Mounted::yes : Mounted::no;
}

Found place_of(const std::string& path, Links links, Place& place, std::string& error)
{
    Seen seen;
    int error_number = look_failure(path);
    if (error_number == 0 && see(path, links == Links::followed, seen, error_number)) {
        place = seen.place;
        return S_ISDIR(seen.mode) ? Found::folder : Found::other;
    }
    if (error_number == ENOENT || error_number == ENOTDIR)
        return Found::nothing;
    error = error_text(error_number);
    return Found::unknown;
}

bool set_mode(const std::string& path, unsigned mode, std::string& error)
{
    if (!before(Op::set_mode, path, error))
        return false;
    if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0)
        return fail_with(errno, error);
    return true;
}

bool remove(const std::string& path, std::string& error)
{
    if (!before(Op::remove, path, error))
        return false;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? true : fail_with(errno, error);
    int result = S_ISDIR(info.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    if (result != 0 && errno != ENOENT)
        return fail_with(errno, error);
    return true;
}

bool remove_tree(const std::string& path, std::string& error)
{
    std::string first_error;
    // The top is compared with the folder that holds it; where that folder is missing, so is the top.
    Seen parent;
    int look_error = 0;
    if (!see(parent_of(path), true, parent, look_error)) {
        if (look_error == ENOENT)
            return true;
        error = error_text(look_error);
        return false;
    }
    if (remove_tree_inner(path, parent.place, first_error))
        return true;
    error = first_error;
    return false;
}

bool create_folder(const std::string& path, std::string& error)
{
    if (!before(Op::create_folder, path, error))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return fail_with(ENOTDIR, error);
    return true;
}

bool write_file(const std::string& path, std::string_view bytes, std::string& error)
{
    Writer writer;
    if (!writer.open(path, error) || !writer.write(bytes.data(), bytes.size(), error))
        return false;
    return writer.close(error);
}

bool write_file_atomic(const std::string& path, std::string_view bytes, std::string& error)
{
    // A file the player closed to others stays closed after it is rewritten.
    unsigned mode = 0644;
    struct stat old {};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    return replace_file(path, temporary_beside(path), bytes, error, mode);
}

Writer::~Writer() { discard(); }

bool Writer::open(const std::string& target, std::string& error, unsigned mode)
{
    discard();
    if (!before(Op::write, target, error))
        return false;
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return fail_with(errno, error);
    path = target;
    return true;
}

bool Writer::write(const void* data, std::size_t size, std::string& error)
{
    if (fd < 0)
        return fail_with(EBADF, error);
    if (!before(Op::write_data, path, error))
        return false;
    return write_all(fd, static_cast<const char*>(data), size, error);
}

bool Writer::close(std::string& error, bool sync)
{
    if (fd < 0)
        return fail_with(EBADF, error);
    bool ok = true;
    if (sync && !before(Op::sync_file, path, error))
        ok = false;
    else if (sync && !flushes_skipped() && fsync(fd) != 0)
        ok = fail_with(errno, error);
    if (::close(fd) != 0 && ok)
        ok = fail_with(errno, error);
    fd = -1;
    if (!ok) {
        ::unlink(path.c_str());
        path.clear();
        return false;
    }
    path.clear();
    return true;
}

void Writer::discard()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
        ::unlink(path.c_str());
    }
    path.clear();
}

} // namespace qxkit::fileops
