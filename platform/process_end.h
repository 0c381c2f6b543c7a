// Waiting for a process that is not the launcher's own child to end: a restarted launcher waits
// for the one that started it. A process that has ended but that its parent has not reaped yet
// still answers signals, so "answers a signal" cannot tell an ended process from a running one.
#pragma once

namespace sdlfe {

// Whether a process with this id exists at all, ended-but-not-reaped ones included (also one of
// another user).
bool process_exists(int pid);

// Whether the process has ended (reaped or not) or is gone, from its state as the system shows it
// now; no wait.
bool process_ended(int pid);

// Waits at most `limit_ms` (0: not at all) for the process to end. True once it has ended or is
// gone, without waiting for an ended one; false while it still runs when the limit is reached.
bool wait_for_end(int pid, int limit_ms);

} // namespace sdlfe
