// The start-up heap: once set up, the start's allocations, small and large, come from the
// reserved span of huge pages (none from the small pages below its first huge page, none from
// mappings of their own); once the start-up is over, large allocations are mapped again.
// The test runs in a process of its own, so changing its heap touches no other test.
#include "platform/core/Memory.h"

#include "TestMain.h"

#include <QtTest>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

class TestMemory : public QObject {
    Q_OBJECT
    static std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
    static std::uintptr_t programBreak() { return address(sbrk(0)); }

private Q_SLOTS:
    void theStartUpAllocatesFromHugePages()
    {
        constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
        const std::uintptr_t firstHugePage = (programBreak() + hugePage - 1) & ~(hugePage - 1);
        platform::setUpProcessHeap();
        QVERIFY(programBreak() >= firstHugePage + platform::startUpHeapBytes / 2);

        // Pictures' pixels: 2 MB from the heap's huge pages, not a mapping of its own.
        void* large = std::malloc(2 * 1024 * 1024);
        QVERIFY(address(large) >= firstHugePage);
        QVERIFY(address(large) < programBreak());
        std::free(large);

        platform::endStartUpHeap();
        void* mapped = std::malloc(2 * 1024 * 1024);
        QVERIFY(address(mapped) >= programBreak() || address(mapped) < firstHugePage);
        std::free(mapped);
    }
};

MAVU_TEST_MAIN(TestMemory)
#include "tst_memory.moc"
