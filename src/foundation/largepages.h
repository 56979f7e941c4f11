#pragma once
// Start-up's large blocks (the home page's list of names, its first paints) come from a
// heap marked for huge pages and a block freed is kept for the next: each fresh 4 KB page touched costs a fault,
// and a block mapped on its own is faulted anew each time. Once started, the allocator goes
// back to its own measure, so that what a long list frees when it closes is given back.
namespace largepages {

// Called once, first thing in main (before any thread).
void keepFreedBlocksWhileStarting();

// Takes the pages of the heap's next `megabytes` now, for start-up's work to come: each
// first touch of a page faults. For idle time, such as the start-up splash's wait; only
// between the two calls below (else they would be given back as soon as taken).
void takePagesAhead(int megabytes);

// Called once start-up's work has run: later large blocks are mapped on their own and
// given back when freed, and what start-up freed is given back now.
void giveBackAfterStartUp();

}  // namespace largepages
