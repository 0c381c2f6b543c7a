// The handlers run on whichever thread crashed, possibly on a broken stack: they use fixed
// buffers filled at start, bounded formatting and an alternate signal stack.
#include "app/crash_reports.h"

#include <SDL3/SDL_messagebox.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <signal.h>
#include <string>
#include <ucontext.h>
#include <unistd.h>

#include "platform/environment.h"

namespace sdlfe {

namespace {

struct CrashState {
    char program_name[64] = "fl3";
    char details[1024] = "";
    bool show_box = false;
    bool crash_test = false;
};

CrashState crash_state;

// Room for the handlers to run when the crash was a stack overflow.
alignas(16) char alternate_stack[64 * 1024];

void write_error(const char* text)
{
    std::size_t size = std::strlen(text);
    while (size > 0) {
        ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The platform's code for each kind of fault, so reports read the same on every system.
unsigned long exception_code(int signal_number, const siginfo_t* info)
{
    switch (signal_number) {
    case SIGSEGV:
        return 0xc0000005UL; // access violation
    case SIGBUS:
        return 0xc0000006UL; // in-page error
    case SIGILL:
        return 0xc000001dUL; // illegal instruction
    case SIGFPE:
        switch (info != nullptr ? info->si_code : 0) {
        case FPE_INTDIV:
            return 0xc0000094UL;
        case FPE_INTOVF:
            return 0xc0000095UL;
        case FPE_FLTDIV:
            return 0xc000008eUL;
        case FPE_FLTOVF:
            return 0xc0000091UL;
        case FPE_FLTUND:
            return 0xc0000093UL;
        case FPE_FLTRES:
            return 0xc000008fUL;
        default:
            return 0xc0000090UL; // invalid floating-point operation
        }
    default:
        return 0xc0000005UL;
    }
}

void* fault_address(const siginfo_t* info, void* context)
{
#if defined(__x86_64__)
    if (context != nullptr)
        return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
    (void)context;
#endif
    return info != nullptr ? info->si_addr : nullptr;
}

// Flush, let the lines reach the log, then end a crash test or show the box.
void show_crash_box(const char* reason)
{
    std::fflush(stderr);
    usleep(100 * 1000);
    if (crash_state.crash_test)
        _exit(crash_test_exit_code);
    if (!crash_state.show_box)
        return;
    char message[1200];
    std::snprintf(message, sizeof message, "Ferrolance 3 crashed (%s)%s", reason, crash_state.details);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ferrolance 3", message, nullptr);
}

void on_terminate()
{
    const char* what = "";
    std::string text;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            text = error.what();
            what = text.c_str();
        } catch (...) {
        }
    }
    char line[1200];
    std::snprintf(line, sizeof line, "%s: uncaught exception: %s\n", crash_state.program_name, what);
    write_error(line);
    std::abort();
}

void on_fault(int signal_number, siginfo_t* info, void* context)
{
    unsigned long code = exception_code(signal_number, info);
    char line[256];
    std::snprintf(line, sizeof line, "%s: crashed: exception 0x%08lx at %p\n", crash_state.program_name, code,
                  fault_address(info, context));
    write_error(line);
    char reason[32];
    std::snprintf(reason, sizeof reason, "exception 0x%08lx", code);
    show_crash_box(reason);
    // End the way the system ends a process that dies of this fault.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void on_abort_signal(int)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s: crashed: aborted\n", crash_state.program_name);
    write_error(line);
    show_crash_box("aborted");
    _exit(aborted_exit_code);
}

// The write through a null pointer is the point: the checking build must let it fault rather than
// report it.
__attribute__((no_sanitize("undefined"))) void crash_now(const char* how)
{
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    volatile std::uintptr_t zero = 0;
    *reinterpret_cast<volatile int*>(zero) = 1;
}

} // namespace

void install_crash_handlers(const std::string& program_name, const std::string& log_path, bool show_box)
{
    std::snprintf(crash_state.program_name, sizeof crash_state.program_name, "%s", program_name.c_str());
    std::snprintf(crash_state.details, sizeof crash_state.details,
                  ".\n\nThe log is %s\nPlease include it if you report this.", log_path.c_str());
    crash_state.show_box = show_box && !qxkit::env::get("FL3_LAUNCHER_WATCHES");
    std::optional<std::string> crash_test = qxkit::env::get("FL3_CRASH_TEST");
    crash_state.crash_test = crash_test.has_value();

    std::set_terminate(on_terminate);

    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    struct sigaction fault {};
    fault.sa_sigaction = on_fault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    for (int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        sigaction(signal_number, &fault, nullptr);
    struct sigaction aborted {};
    aborted.sa_handler = on_abort_signal;
    aborted.sa_flags = SA_ONSTACK;
    sigemptyset(&aborted.sa_mask);
    sigaction(SIGABRT, &aborted, nullptr);

    if (crash_test)
        crash_now(crash_test->c_str());
}

} // namespace sdlfe
