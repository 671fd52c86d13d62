// Linked into a test copy of the launcher in place of the global allocation
// functions, to make memory run out on cue. Once the program gets SIGUSR1
// (sent by the test when start-up is over), allocations are counted, and the
// one numbered MOSSBEAM_FAIL_ALLOCATION (the first is 1) fails as it would
// when memory is exhausted: a throwing form throws std::bad_alloc, a nothrow
// form returns null. The file named by MOSSBEAM_ALLOC_FAULTS_LOG gets the
// line "armed" when counting begins and "failed MS" when the fault is
// handed out (MS: milliseconds since 1970), so that a test can tell which
// of its trials met one, and when.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace {

std::atomic<bool> armed{false};
std::atomic<long> counted{0};
const long failing = [] {
    const char* text = std::getenv("MOSSBEAM_FAIL_ALLOCATION");
    return text ? std::strtol(text, nullptr, 10) : 0L;
}();
const char* const logPath = std::getenv("MOSSBEAM_ALLOC_FAULTS_LOG");

// Only calls that are safe in a signal handler.
void note(const char* line) {
    if (!logPath) return;
    int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, line, std::strlen(line));
    (void)written;
    close(fd);
}

void arm(int) {
    armed = true;
    note("armed\n");
}

const bool handlerInstalled = [] {
    struct sigaction action {};
    action.sa_handler = arm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGUSR1, &action, nullptr) == 0;
}();

bool failsNow() {
    if (!armed.load() || failing <= 0) return false;
    if (counted.fetch_add(1) + 1 != failing) return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char line[64];
    std::snprintf(line, sizeof line, "failed %lld\n",
                  static_cast<long long>(now.tv_sec) * 1000 + static_cast<long long>(now.tv_nsec / 1000000));
    note(line);
    return true;
}

void* allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    if (size == 0) size = 1;
    void* p = nullptr;
    if (!failsNow()) {
        if (alignment <= alignof(std::max_align_t)) {
            p = std::malloc(size);
        } else if (posix_memalign(&p, alignment, size) != 0) {
            p = nullptr;
        }
    }
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}

constexpr std::size_t plain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t n) { return allocate(n, plain, false); }
void* operator new[](std::size_t n) { return allocate(n, plain, false); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, plain, true); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, plain, true); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a), false); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a), false); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a), true);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
