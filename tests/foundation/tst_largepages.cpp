// While the program starts, a large block freed is kept for the next (no fresh page faulted
// again); once started, a long list's blocks go back to the system as they are freed.
#include <QtTest>
#include "vktest.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/largepages.h"

namespace {
// Every page of the block written, and kept so (not left out as a write never read).
void touch(char* block, std::size_t size, char value) {
    std::memset(block, value, size);
    asm volatile("" : : "r"(block) : "memory");
}
long faults() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}
// The freed memory the allocator holds, in MB.
double heldMb() { return double(mallinfo2().fordblks) / (1 << 20); }
}  // namespace

class TestLargePages : public QObject {
    Q_OBJECT
private slots:
    void whileStartingABlockIsKeptForReuse() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        largepages::keepFreedBlocksWhileStarting();
        constexpr std::size_t kSize = std::size_t(8) << 20;  // a million rows of 8 bytes
        char* block = static_cast<char*>(std::malloc(kSize));
        QVERIFY(block);
        touch(block, kSize, 1);
        std::free(block);
        block = static_cast<char*>(std::malloc(kSize));
        QVERIFY(block);
        const long before = faults();
        touch(block, kSize, 2);
        const long again = faults() - before;
        std::free(block);
        QVERIFY2(again < 16, qPrintable(QString::number(again)));
    }

    // Pages taken ahead (while the splash waits) are the next blocks' own: writing them
    // takes no fault.
    void pagesTakenAheadAreTheNextBlocks() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        largepages::keepFreedBlocksWhileStarting();
        largepages::takePagesAhead(24);
        constexpr std::size_t kSize = std::size_t(20) << 20;
        char* block = static_cast<char*>(std::malloc(kSize));
        QVERIFY(block);
        const long before = faults();
        touch(block, kSize, 3);
        const long taken = faults() - before;
        std::free(block);
        QVERIFY2(taken <= 1, qPrintable(QString::number(taken)));
    }

    // 100 MB of a long list's blocks (4 MB: 8 bytes a row of half a million), freed newest
    // first: none is held on to at any time, and what start-up kept is given back too.
    void onceStartedFreedBlocksAreGivenBack() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        largepages::keepFreedBlocksWhileStarting();
        char* startUp = static_cast<char*>(std::malloc(std::size_t(24) << 20));
        QVERIFY(startUp);
        touch(startUp, std::size_t(24) << 20, 1);
        std::free(startUp);
        largepages::giveBackAfterStartUp();
        const double before = heldMb();
        QVERIFY2(before < 8, qPrintable(QString("%1 MB of start-up's blocks kept").arg(before, 0, 'f', 1)));
        constexpr std::size_t kBlock = std::size_t(4) << 20;
        std::vector<char*> blocks;
        for (int i = 0; i < 25; ++i) {
            auto* b = static_cast<char*>(std::malloc(kBlock));
            QVERIFY(b);
            touch(b, kBlock, 2);
            blocks.push_back(b);
        }
        double most = 0;
        while (!blocks.empty()) {
            std::free(blocks.back());
            blocks.pop_back();
            most = std::max(most, heldMb() - before);
        }
        QVERIFY2(most < 8, qPrintable(QString("%1 MB of freed blocks kept").arg(most, 0, 'f', 1)));
    }
};

VK_TEST_MAIN(TestLargePages)
#include "tst_largepages.moc"
