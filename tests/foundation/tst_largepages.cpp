// A long list's large blocks (a view keeps a few bytes for each of a million rows) come
// from memory marked for huge pages (faulted 2 MB at a time, not 4 KB) and are kept for
// reuse: a block freed and taken again takes no page fault.
#include <QFile>
#include <QtTest>
#include "vktest.h"

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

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
// The mapping holding the address may be given huge pages (the system's own word for it).
bool hugePagesMarked(const char* at) {
    QFile f("/proc/self/smaps");
    if (!f.open(QIODevice::ReadOnly)) return false;
    const quintptr a = quintptr(at);
    bool in = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("THP")) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                in = a >= from && a < to;
                continue;
            }
        }
        if (in && line.startsWith("THPeligible:")) return line.simplified().endsWith(" 1");
    }
    return false;
}
// The system gives huge pages to a program that asks for them ("always" or "madvise").
bool hugePagesOffered() {
    QFile f("/sys/kernel/mm/transparent_hugepage/enabled");
    return f.open(QIODevice::ReadOnly) && !f.readAll().contains("[never]");
}
}  // namespace

class TestLargePages : public QObject {
    Q_OBJECT
private slots:
    void aListsBlockIsHeldInHugePagesForReuse() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        largepages::holdTheHeapInHugePages();
        constexpr std::size_t kSize = std::size_t(8) << 20;  // a million rows of 8 bytes
        char* block = static_cast<char*>(std::malloc(kSize));
        QVERIFY(block);
        touch(block, kSize, 1);
        const bool huge = hugePagesMarked(block + kSize - 1);
        std::free(block);
        block = static_cast<char*>(std::malloc(kSize));
        QVERIFY(block);
        const long before = faults();
        touch(block, kSize, 2);
        const long again = faults() - before;
        std::free(block);
        // Kept for reuse whatever the system offers.
        QVERIFY2(again < 16, qPrintable(QString::number(again)));
        if (!hugePagesOffered()) QSKIP("this system gives no huge pages");
        QVERIFY(huge);
    }

    // Pages taken ahead (while the splash waits) are the next blocks' own: writing them
    // takes no fault.
    void pagesTakenAheadAreTheNextBlocks() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        largepages::holdTheHeapInHugePages();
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
};

VK_TEST_MAIN(TestLargePages)
#include "tst_largepages.moc"
