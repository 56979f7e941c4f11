#pragma once
// The window thread's large blocks (a long list's rows: a list view keeps a few bytes for
// each of a million rows) come from a heap kept in huge pages and kept for reuse: each
// 4 KB page touched the first time costs a fault, and a list of a million rows opened
// faulted thousands of them, longer than the rest of its opening together.
namespace largepages {

// Called once, first thing in main (before any thread). Without huge pages from the
// system it only keeps freed blocks for reuse.
void holdTheHeapInHugePages();

}  // namespace largepages
