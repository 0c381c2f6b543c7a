/*
 * Wraps one libarchive read handle that walks an archive front to back. open allocates the handle
 * with every filter and format enabled, next reads each header into an Entry and resets the block
 * position, and read or read_block then pull that entry's data. read_block turns the offset-tagged
 * pieces libarchive returns into one gapless stream: wherever the next piece starts past what was
 * already handed out, it hands out zeros from a static buffer. close, which open and the
 * destructor also run, frees the handle and forgets the entry.
 */
#include "kit/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

namespace qxkit {

namespace {

constexpr std::size_t block_size = 65536;
constexpr unsigned type_bits = 0170000;
constexpr unsigned type_folder = 0040000;
constexpr unsigned type_file = 0100000;

// Gives libarchive's own message when it has one and the fallback otherwise, so a failure never
// leaves error as an empty text.
std::string text_or(struct archive* handle, const char* fallback)
{
    const char* text = archive_error_string(handle);
    return text != nullptr && *text != '\0' ? std::string(text) : std::string(fallback);
}

} // namespace

ArchiveReader::~ArchiveReader() { close(); }

void ArchiveReader::close()
{
    if (handle != nullptr)
        archive_read_free(handle);
    handle = nullptr;
    has_entry = false;
}

bool ArchiveReader::open(const std::string& path)
{
    // Reopening frees any earlier handle first, so one reader can go through several archives in
    // turn.
    close();
    handle = archive_read_new();
    if (handle == nullptr) {
        error = "cannot open";
        return false;
    }
    archive_read_support_filter_all(handle);
    archive_read_support_format_all(handle);
    if (archive_read_open_filename(handle, path.c_str(), block_size) == ARCHIVE_OK)
        return true;
    error = text_or(handle, "cannot open");
    return false;
}

bool ArchiveReader::next(Entry* entry)
{
    if (handle == nullptr)
        return false;
    struct archive_entry* header = nullptr;
    int result = archive_read_next_header(handle, &header);
    if (result == ARCHIVE_EOF) {
        has_entry = false;
        return false;
    }
    // Warnings (a name that cannot be converted, an unknown extension) still give a usable entry.
    if (result < ARCHIVE_WARN || header == nullptr) {
        // In libarchive's ordering, results below ARCHIVE_WARN are failures; clearing has_entry
        // makes read and read_block refuse until a header reads well again.
        has_entry = false;
        error = text_or(handle, "damaged archive");
        return false;
    }
    const char* name = archive_entry_pathname(header);
    if (name == nullptr)
        name = archive_entry_pathname_utf8(header);
    entry->path = name != nullptr ? name : "";
    for (char& byte : entry->path)
        if (byte == '\\')
            byte = '/';
    entry->size = archive_entry_size_is_set(header) ? archive_entry_size(header) : -1;
    unsigned type = static_cast<unsigned>(archive_entry_filetype(header)) & type_bits;
    entry->folder = type == type_folder;
    // Hard links and symbolic links count as special even when their type bits read as a plain
    // file.
    entry->special = (!entry->folder && type != type_file) || archive_entry_hardlink(header) != nullptr ||
                     archive_entry_symlink(header) != nullptr;
    entry->mode = static_cast<unsigned>(archive_entry_perm(header)) & 07777;
    has_entry = true;
    // A new entry starts read_block from its beginning, with nothing pending and nothing handed
    // out.
    block = nullptr;
    block_left = 0;
    block_offset = 0;
    handed_out = 0;
    return true;
}

std::int64_t ArchiveReader::read(void* buffer, std::uint64_t size)
{
    if (handle == nullptr || !has_entry)
        return -1;
    la_ssize_t got = archive_read_data(handle, buffer, static_cast<std::size_t>(size));
    if (got >= 0)
        return got;
    error = text_or(handle, "damaged entry");
    return -1;
}

std::int64_t ArchiveReader::read_block(const void** data)
{
    static const char zeros[65536] = {};
    if (handle == nullptr || !has_entry)
        return -1;
    for (;;) {
        // A piece that starts past handed_out is preceded by zeros, at most 65536 per call. For
        // example, a piece at offset 100000, with nothing handed out yet, gives 65536 zeros, then
        // 34464, then the piece itself.
        if (handed_out < block_offset) {
            const std::int64_t gap = block_offset - handed_out;
            const std::int64_t size = gap < static_cast<std::int64_t>(sizeof zeros) ? gap : sizeof zeros;
            *data = zeros;
            handed_out += size;
            return size;
        }
        if (block_left > 0) {
            *data = block;
            const std::size_t size = block_left;
            block_left = 0;
            handed_out += static_cast<std::int64_t>(size);
            return static_cast<std::int64_t>(size);
        }
        const void* next_block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(handle, &next_block, &size, &offset);
        // The end can still lie past the last piece: a sparse entry's final gap comes as zeros.
        if (result == ARCHIVE_EOF && offset <= handed_out)
            return 0;
        // As in `read`: a warning ends the data as well.
        if (result != ARCHIVE_OK && result != ARCHIVE_EOF) {
            error = text_or(handle, "damaged entry");
            return -1;
        }
        if (offset < handed_out) {
            error = "damaged entry (its pieces are out of order)";
            return -1;
        }
        // At the end with offset past handed_out, this stores an empty piece at the entry's end.
        // The loop then pays out the final gap as zeros, and the next call returns 0.
        block = next_block;
        block_left = size;
        block_offset = offset;
    }
}

// Passing -1 asks for the outermost filter's count, which is the compressed bytes taken from the
// file.
std::int64_t ArchiveReader::bytes_read() const { return handle != nullptr ? archive_filter_bytes(handle, -1) : 0; }

} // namespace qxkit
