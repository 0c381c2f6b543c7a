// The kit's only way into an archive file: a sequential view over libarchive (zip and every other
// format and filter it recognises). It steps from entry to entry and reads each entry's data in
// blocks; it decides nothing about where entries go or which names are allowed.
#pragma once

#include <cstdint>
#include <string>

struct archive;

namespace qxkit {

class ArchiveReader {
public:
    struct Entry {
        // The entry's name as the archive gives it with every '\' turned into '/'. Nothing else is
        // checked: a leading '/', ".." parts or a drive letter pass through for the caller to judge.
        std::string path;
        std::int64_t size = -1; // -1 when the archive records no size
        bool folder = false;
        // Anything but a plain file or folder: links (or an entry with a link target), devices,
        // pipes, sockets.
        bool special = false;
        unsigned mode = 0; // permission bits
    };

    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens the file, positioned before its first entry.
    [[nodiscard]] bool open(const std::string& path);
    // Reads the next entry's header. False at the end (with `error` empty) or on failure.
    [[nodiscard]] bool next(Entry* entry);
    // Reads the current entry's data: the bytes placed in the buffer, 0 at the end of the entry,
    // -1 on failure.
    [[nodiscard]] std::int64_t read(void* buffer, std::uint64_t size);
    // Reads the current entry's next piece of data without copying it: `data` points into the
    // reader's own memory and stays valid until the next call. The same bytes as `read` gives,
    // gaps of a sparse entry included (as zeros). The piece's size, 0 at the end of the entry, -1
    // on failure. Calls of `read` and `read_block` are not mixed within one entry.
    [[nodiscard]] std::int64_t read_block(const void** data);
    // Bytes consumed from the archive file so far (before decompression); 0 without an archive.
    std::int64_t bytes_read() const;

    // The last failure; a successful call never clears it.
    std::string error;

private:
    void close();

    struct archive* handle = nullptr;
    bool has_entry = false;
    // read_block's place in the current entry: the block the archive gave last, where it starts
    // and how much of it is still to be handed out, and how far the entry has been handed out.
    const void* block = nullptr;
    std::size_t block_left = 0;
    std::int64_t block_offset = 0;
    std::int64_t handed_out = 0;
};

} // namespace qxkit
