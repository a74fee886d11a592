#include "core/memory/module_counters.h"

#include <atomic>
#include <mutex>
#include <new>

#include "core/framework/spin_lock.h"

namespace Kestrova::Accounting {
namespace {

// One thread's books. Only their thread writes them, so a booking is a plain load and store
// with no lock and no shared cache line; a snapshot reads them while they change and sees each
// number whole, which is all a report needs.
struct ThreadBooks {
    std::array<std::atomic<uint32_t>, kModuleCount> allocs{};
    std::array<std::atomic<uint32_t>, kModuleCount> deallocs{};
    std::array<std::atomic<int64_t>, kModuleCount> sizes{};
    ThreadBooks* next = nullptr;
};

template <class T>
void add(std::atomic<T>& cell, T amount) {
    cell.store(cell.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

constinit SpinLock registryLock;
// The books of every thread that has booked and not ended.
constinit ThreadBooks* liveBooks = nullptr;
// What ended threads booked, and what a thread books after its own books are gone.
constinit CounterTable settled{};

constinit thread_local ThreadBooks* ownBooks = nullptr;
constinit thread_local bool threadEnded = false;

// At thread exit the thread's books are settled into the shared table and freed.
struct BooksRetirer {
    ~BooksRetirer() {
        ThreadBooks* books = ownBooks;
        if (!books) return;
        {
            std::lock_guard guard(registryLock);
            for (ThreadBooks** link = &liveBooks; *link; link = &(*link)->next) {
                if (*link == books) {
                    *link = books->next;
                    break;
                }
            }
            for (unsigned m = 0; m < kModuleCount; ++m) {
                settled[m].allocs += books->allocs[m].load(std::memory_order_relaxed);
                settled[m].deallocs += books->deallocs[m].load(std::memory_order_relaxed);
                settled[m].allocSize += books->sizes[m].load(std::memory_order_relaxed);
            }
        }
        ownBooks = nullptr;
        threadEnded = true;
        delete books;
    }
};

// The calling thread's books, made on its first booking; null once the thread is ending or
// when the C runtime's heap has no room for them.
ThreadBooks* booksOfThisThread() {
    if (ownBooks) [[likely]]
        return ownBooks;
    if (threadEnded) return nullptr;
    auto* books = new (std::nothrow) ThreadBooks;
    if (!books) return nullptr;
    thread_local BooksRetirer retirer;
    (void)retirer;
    std::lock_guard guard(registryLock);
    books->next = liveBooks;
    liveBooks = books;
    ownBooks = books;
    return books;
}

void book(unsigned module, int64_t size, bool allocation) {
    if (ThreadBooks* books = booksOfThisThread()) [[likely]] {
        add(allocation ? books->allocs[module] : books->deallocs[module], 1u);
        add(books->sizes[module], allocation ? size : -size);
        return;
    }
    std::lock_guard guard(registryLock);
    ++(allocation ? settled[module].allocs : settled[module].deallocs);
    settled[module].allocSize += allocation ? size : -size;
}

}  // namespace

void bookAlloc(unsigned module, size_t size) { book(module, int64_t(size), true); }

void bookFree(unsigned module, size_t size) { book(module, int64_t(size), false); }

CounterTable countersSnapshot() {
    std::lock_guard guard(registryLock);
    CounterTable table = settled;
    for (const ThreadBooks* books = liveBooks; books; books = books->next) {
        for (unsigned m = 0; m < kModuleCount; ++m) {
            table[m].allocs += books->allocs[m].load(std::memory_order_relaxed);
            table[m].deallocs += books->deallocs[m].load(std::memory_order_relaxed);
            table[m].allocSize += books->sizes[m].load(std::memory_order_relaxed);
        }
    }
    return table;
}

bool anyAllocBooked() {
    for (const ModuleCounters& module : countersSnapshot()) {
        if (module.allocs) return true;
    }
    return false;
}

}  // namespace Kestrova::Accounting
