// Progress made up for the makers' tools (the soak, the crash test, the benchmarks, the fuzz
// target of the save loader): the start-up's load of the store without the rest of start-up,
// and a store written as a player who has cleared a number of stages would have left it. Both
// work on the game's host, which the caller has set.
#pragma once

namespace quill {

// Loads the host's store into main as the start-up sequence does: stage states cleared, the
// daily-bonus moment at its start value, the version check, the load.
void load_as_startup();

// Saves, into the host's store, the progress of a player who has cleared stages 1 to cleared
// (the next one open), has seen the first launch's settings and every how-to panel;
// everything else is as the store held it.
void write_progress(int cleared);

}  // namespace quill
