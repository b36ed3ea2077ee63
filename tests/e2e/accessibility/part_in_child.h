#pragma once

#include <functional>
#include <string>

namespace ov::testing {

// Runs the part in a child process forked from this one and gives back whether it held, with its
// message in `out`: whatever the part connects to (the accessibility bus) is let go when the
// child ends, so this process never becomes a reader of the programs it drives. Fork before any
// use of the accessibility bus: a process already connected to it (a child part that looked
// before it waits) runs a part itself, and the first process fails the test instead. A check
// that fails in the child fails the test here too. A part runs as long as it takes (its own waits
// say where they stand); every async::kWaitNoteAfter the child's pid is named on stderr.
bool runInChild(const std::function<bool(std::string&)>& part, std::string& out);

// Child processes this process has started so far.
int childrenRun();

}  // namespace ov::testing
