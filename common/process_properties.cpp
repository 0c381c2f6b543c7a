/*
 * Builds the SDL property set a child process is created from, together with the argument strings
 * and pointer array that the set points to. The first constructor does all the work: it copies the
 * arguments, builds a null-ended `char*` array into those copies, creates the set and records the
 * arguments and the standard-stream choices. The other two constructors delegate to it, one adding
 * the working-folder property and one putting the program ahead of the arguments. `send_output_to`
 * may then replace the output choice, and the destructor frees the set.
 */
#include "common/process_properties.h"

#include <SDL3/SDL_process.h>

namespace sdlfe {

namespace {

// Puts the program first, so the delegating constructor receives it as args[0].
std::vector<std::string> program_first(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> all;
    all.reserve(args.size() + 1);
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

} // namespace

ProcessProperties::ProcessProperties(const std::vector<std::string>& args, ChildInput input, ChildOutput output)
    : texts(args)
{
    // The pointers aim into the strings of `texts`, which is not changed after this loop, so they
    // stay valid for as long as the object lives.
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts)
        argv.push_back(text.data());
    // SDL reads arguments up to a null entry: {"curl", "-s"} becomes {"curl", "-s", nullptr}.
    argv.push_back(nullptr);

    properties = SDL_CreateProperties();
    // On failure `id()` answers 0 and nothing is recorded; callers check `id()` before starting.
    if (properties == 0)
        return;
    SDL_SetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, argv.data());
    SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER,
                          input == ChildInput::piped ? SDL_PROCESS_STDIO_APP : SDL_PROCESS_STDIO_NULL);
    switch (output) {
    case ChildOutput::none:
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_NULL);
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER, SDL_PROCESS_STDIO_NULL);
        break;
    // Only the output is set here; the errors property stays unset, so SDL's own choice applies to
    // them.
    case ChildOutput::piped:
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_APP);
        break;
    case ChildOutput::piped_and_errors:
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_APP);
        SDL_SetBooleanProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_TO_STDOUT_BOOLEAN, true);
        break;
    case ChildOutput::inherited:
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_INHERITED);
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER, SDL_PROCESS_STDIO_INHERITED);
        break;
    }
}

void ProcessProperties::send_output_to(SDL_IOStream* stream)
{
    if (properties == 0 || stream == nullptr)
        return;
    // Replaces whatever output choice the constructor recorded.
    SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_REDIRECT);
    SDL_SetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_POINTER, stream);
    // SDL joins the errors to the output only while no choice of its own is set for them.
    SDL_ClearProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER);
    SDL_SetBooleanProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_TO_STDOUT_BOOLEAN, true);
}

ProcessProperties::ProcessProperties(const std::vector<std::string>& args, ChildInput input, ChildOutput output,
                                     const std::string& working_folder)
    : ProcessProperties(args, input, output)
{
    // An empty folder records nothing, so creation reads the default "" and starts the child where
    // the launcher is.
    if (properties != 0 && !working_folder.empty())
        SDL_SetStringProperty(properties, working_folder_property, working_folder.c_str());
}

ProcessProperties::ProcessProperties(const std::string& program, const std::vector<std::string>& args, ChildInput input,
                                     ChildOutput output)
    : ProcessProperties(program_first(program, args), input, output)
{
}

ProcessProperties::~ProcessProperties()
{
    // Destroys only a set that was created; the strings and the argument array go with their own
    // members afterwards.
    if (properties != 0)
        SDL_DestroyProperties(properties);
}

} // namespace sdlfe
