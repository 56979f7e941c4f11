#pragma once
// The window thread's large blocks (a long list's rows: a list view keeps a few bytes for
// each of a million rows) come from a heap kept in huge pages and kept for reuse: each
// 4 KB page touched the first time costs a fault, and a list of a million rows opened
// faulted thousands of them, longer than the rest of its opening together.
namespace largepages {

// Called once, first thing in main (before any thread). Without huge pages from the
// system it only keeps freed blocks for reuse.
void holdTheHeapInHugePages();

// Takes the pages of the heap's next `megabytes` now, for the work to come: each first
// touch of a page faults (a huge page is cleared 2 MB at a time). For idle time, such as
// the start-up splash's wait; the pages stay the program's.
void takePagesAhead(int megabytes);

}  // namespace largepages
