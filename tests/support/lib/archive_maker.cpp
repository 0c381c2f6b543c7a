/*
 * Builds test archives with libarchive from a list of entries, in one of five zip or tar variants.
 * make_archive opens the output file and writes a header for each entry according to its kind. It
 * writes body bytes only for plain files. Every libarchive error becomes a non-fatal test failure,
 * and writing carries on with the next entry.
 */
#include "support/archive_maker.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fl3test {

namespace {

// zip_stored is zip with compression turned off. The three tar kinds share the restricted pax
// format and differ only in the compression filter added after it.
void set_format(struct archive* out, ArchiveFormat format)
{
    switch (format) {
    case ArchiveFormat::zip:
        archive_write_set_format_zip(out);
        break;
    case ArchiveFormat::zip_stored:
        archive_write_set_format_zip(out);
        archive_write_set_format_option(out, "zip", "compression", "store");
        break;
    case ArchiveFormat::tar:
        archive_write_set_format_pax_restricted(out);
        break;
    case ArchiveFormat::tar_gz:
        archive_write_set_format_pax_restricted(out);
        archive_write_add_filter_gzip(out);
        break;
    case ArchiveFormat::tar_xz:
        archive_write_set_format_pax_restricted(out);
        archive_write_add_filter_xz(out);
        break;
    }
}

} // namespace

void make_archive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries, ArchiveFormat format)
{
    struct archive* out = archive_write_new();
    set_format(out, format);
    // A failed open has written nothing, so the handle is freed and no entry is looked at.
    if (archive_write_open_filename(out, path.c_str()) != ARCHIVE_OK) {
        ADD_FAILURE() << "cannot write " << path << ": " << archive_error_string(out);
        archive_write_free(out);
        return;
    }
    for (const ArchiveEntry& item : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_copy_pathname(entry, item.name.c_str());
        archive_entry_set_perm(entry, item.mode);
        // Every entry gets the same fixed modification time, so archives made from equal entries
        // carry equal timestamps.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (item.kind) {
        case ArchiveEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, static_cast<la_int64_t>(item.data.size()));
            break;
        case ArchiveEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveEntry::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, item.data.c_str());
            break;
        // A hard link is a regular entry whose data field names the entry it links to. It gets no
        // size and no body.
        case ArchiveEntry::Kind::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, item.data.c_str());
            break;
        case ArchiveEntry::Kind::device:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        }
        // Only a header result below ARCHIVE_WARN counts as a failure, so warnings pass. Other
        // kinds keep their data in the header, so only a non-empty file writes a body.
        if (archive_write_header(out, entry) < ARCHIVE_WARN)
            ADD_FAILURE() << "cannot add " << item.name << ": " << archive_error_string(out);
        else if (item.kind == ArchiveEntry::Kind::file && !item.data.empty() &&
                 archive_write_data(out, item.data.data(), item.data.size()) < 0)
            ADD_FAILURE() << "cannot write " << item.name << ": " << archive_error_string(out);
        archive_entry_free(entry);
    }
    // Closing flushes the compression filter and the archive's end records, so a failure here can
    // still leave an incomplete file.
    if (archive_write_close(out) != ARCHIVE_OK)
        ADD_FAILURE() << "cannot finish " << path << ": " << archive_error_string(out);
    archive_write_free(out);
}

} // namespace fl3test
