// The UI's system and file services: its clock, its path joining, its log, and its reading of the
// document and style sheets, all from the folder "ui" of the assets folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sdlfe {

class System {
public:
    enum class Message { always, error, assert, warning, info, debug };

    System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Seconds since this object was made.
    double elapsed_time() const;
    // Every name in the document is relative to the folder "ui" (style sheets) or to the picture
    // folders (pictures), so the document's own path plays no part.
    void join_path(std::string& translated, const std::string& document_path, const std::string& path) const;
    // Errors, assertions and warnings go to standard error; info and debug are dropped.
    bool log_message(Message type, const std::string& message) const;

    uint64_t created = 0;
};

class Files {
public:
    Files() = default;
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // A handle (an SDL stream) to base/"ui"/path read as bytes; 0 when it cannot be opened.
    uintptr_t open(const std::string& path);
    void close(uintptr_t file);
    size_t read(void* buffer, size_t size, uintptr_t file);
    // origin 0 from the start, 1 from the current position, any other from the end.
    bool seek(uintptr_t file, long offset, int origin);
    size_t tell(uintptr_t file);
    size_t length(uintptr_t file);
    // The whole file; false when it cannot be opened.
    [[nodiscard]] bool load_file(const std::string& path, std::string& out);

    std::string base;
};

} // namespace sdlfe
