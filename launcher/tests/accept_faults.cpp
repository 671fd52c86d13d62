// Preloaded into the launcher by the integration tests: makes accept() fail
// with the errors listed in MOSSBEAM_ACCEPT_FAULTS (errno numbers separated
// by commas), one per call, while a connection is waiting. The connection
// stays queued, so once the list is used up the next accept takes it, as
// after a passing failure of the real system. Each error handed out is
// appended to the file named by MOSSBEAM_ACCEPT_FAULTS_LOG, so a test can
// tell that the faults really happened.

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> nextFault{0};

// The next listed error, or 0 when none is left (or none was asked for).
int takeFault() {
    const char* list = std::getenv("MOSSBEAM_ACCEPT_FAULTS");
    if (!list) return 0;
    int wanted = nextFault.fetch_add(1);
    for (int i = 0; *list; ++i) {
        char* end = nullptr;
        long value = std::strtol(list, &end, 10);
        if (end == list) return 0;
        if (i == wanted) return static_cast<int>(value);
        list = *end == ',' ? end + 1 : end;
    }
    return 0;
}

bool connectionWaiting(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void note(int error) {
    const char* path = std::getenv("MOSSBEAM_ACCEPT_FAULTS_LOG");
    if (!path) return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[32];
    int n = std::snprintf(line, sizeof line, "%d\n", error);
    if (n > 0) {
        ssize_t written = write(fd, line, static_cast<size_t>(n));
        (void)written;
    }
    close(fd);
}

// Fails this call if a fault is due; 0 lets the real accept run.
int injected(int fd) {
    if (!connectionWaiting(fd)) return 0;
    int error = takeFault();
    if (error == 0) return 0;
    note(error);
    return error;
}

}  // namespace

extern "C" int accept(int fd, sockaddr* addr, socklen_t* len) {
    if (int error = injected(fd)) {
        errno = error;
        return -1;
    }
    using Real = int (*)(int, sockaddr*, socklen_t*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "accept"));
    return real(fd, addr, len);
}

extern "C" int accept4(int fd, sockaddr* addr, socklen_t* len, int flags) {
    if (int error = injected(fd)) {
        errno = error;
        return -1;
    }
    using Real = int (*)(int, sockaddr*, socklen_t*, int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "accept4"));
    return real(fd, addr, len, flags);
}
