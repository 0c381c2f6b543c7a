// The property set SDL creates a child process from: its arguments and how its standard streams
// meet the launcher's. Every start of a child builds its set here and hands it to process.h.
#pragma once

#include <string>
#include <vector>

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_properties.h>

namespace sdlfe {

// The child's working folder in a property set, as text (missing or empty: where the launcher is).
// SDL has no such property; the creation in process.cpp reads it.
inline constexpr const char* working_folder_property = "fl3.process.create.working_folder";

enum class ChildInput { none, piped };
enum class ChildOutput {
    none,             // output and errors dropped
    piped,            // output to a pipe the launcher reads; errors go where the launcher's go
    piped_and_errors, // output and errors joined into one pipe the launcher reads
    inherited,        // output and errors go where the launcher's go
};

// Owns the set and the argument array SDL reads at creation, and destroys both with itself, so it
// must outlive the creation call. `args` starts with the program.
class ProcessProperties {
public:
    ProcessProperties(const std::vector<std::string>& args, ChildInput input, ChildOutput output);
    // As above, with the child started in `working_folder` (empty: where the launcher is).
    ProcessProperties(const std::vector<std::string>& args, ChildInput input, ChildOutput output,
                      const std::string& working_folder);
    ProcessProperties(const std::string& program, const std::vector<std::string>& args, ChildInput input,
                      ChildOutput output);
    ~ProcessProperties();
    ProcessProperties(const ProcessProperties&) = delete;
    ProcessProperties& operator=(const ProcessProperties&) = delete;

    // 0 when SDL could not make the set (SDL's error text says why).
    SDL_PropertiesID id() const { return properties; }

    // Sends the child's output and errors to `stream` (which must carry its file descriptor and
    // stay open until the child was created) in place of what the constructor chose.
    void send_output_to(SDL_IOStream* stream);

private:
    std::vector<std::string> texts;
    std::vector<char*> argv;
    SDL_PropertiesID properties = 0;
};

} // namespace sdlfe
