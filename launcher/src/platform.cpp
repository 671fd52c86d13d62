#include "platform.hpp"

#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;
#endif

#include "search_path.hpp"

namespace mossbeam::platform {

namespace {

bool toLocal(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

bool toUtc(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return gmtime_s(&out, &t) == 0;
#else
    return gmtime_r(&t, &out) != nullptr;
#endif
}

}  // namespace

std::string localTimestamp(std::time_t when) {
    std::tm tm{};
    if (!toLocal(when, tm)) return "0000/00/00 00:00:00";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string httpDate(std::time_t when) {
    // Fixed English names: strftime would follow the C locale setting.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    if (!toUtc(when, tm)) return "Thu, 01 Jan 1970 00:00:00 GMT";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday % 7], tm.tm_mday,
                  months[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

#ifdef _WIN32

bool keepFromChildren(NativeSocket socket) {
    return SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0) != 0;
}

namespace {

// rundll32 from the system folder, where Windows keeps it. PATH and the
// current folder are not searched: the program may be started from a
// downloads folder, and a planted rundll32.exe there or on a folder of PATH
// must not run in our name.
std::wstring findRundll32() {
    UINT need = GetSystemDirectoryW(nullptr, 0);
    if (need == 0) return {};
    std::wstring folder(need, L'\0');
    UINT got = GetSystemDirectoryW(folder.data(), need);
    if (got == 0 || got >= need) return {};
    folder.resize(got);
    return programInFolder(folder, L"rundll32.exe");
}

}  // namespace

void openBrowser(const std::string& url, std::function<void()> failed) {
    // The URL protocol handler opens the address in the user's default
    // browser. Neither argument holds spaces or quotes (the address is
    // ours), so the command line needs no quoting.
    std::wstring program = findRundll32();
    if (program.empty()) return failed();
    std::wstring cmd = L"rundll32 url.dll,FileProtocolHandler ";
    cmd.append(url.begin(), url.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return failed();
    CloseHandle(pi.hThread);
    // rundll32 reports a handler it could not load or run by its status.
    HANDLE process = pi.hProcess;
    try {
        std::thread([process, failed = std::move(failed)] {
            DWORD code = 1;
            bool done = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
            CloseHandle(process);
            if (done && code != 0) failed();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to wait on it, how the handler ends goes unheard.
        CloseHandle(process);
    }
}

#else

bool keepFromChildren(NativeSocket socket) {
    int flags = fcntl(socket, F_GETFD);
    return flags != -1 && fcntl(socket, F_SETFD, flags | FD_CLOEXEC) != -1;
}

namespace {

// The opener by its full name, from the absolute entries of PATH alone.
std::string findOpener(const char* name) {
    const char* path = std::getenv("PATH");
    for (const auto& candidate : searchPath(path ? path : "/usr/bin:/bin", name)) {
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

void openBrowser(const std::string& url, std::function<void()> failed) {
#ifdef __APPLE__
    const char* name = "open";
#else
    const char* name = "xdg-open";
#endif
    std::string program = findOpener(name);
    if (program.empty()) return failed();

    // Browsers and helpers like to chat on stdout, which must stay ours and
    // silent; their stderr is left alone for diagnostics.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return failed();
    posix_spawnattr_t attrs;
    if (posix_spawnattr_init(&attrs) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return failed();
    }
    bool ready = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0;
    // Nothing but the three standard streams goes to the child. Our sockets
    // are marked close-on-exec, but a connection accepted on another thread
    // is open for a moment before it is marked; and a descriptor that we
    // were given ourselves is no business of the browser either.
#if defined(__APPLE__)
    ready = ready && posix_spawn_file_actions_addinherit_np(&actions, 0) == 0 &&
            posix_spawn_file_actions_addinherit_np(&actions, 2) == 0 &&
            posix_spawnattr_setflags(&attrs, POSIX_SPAWN_CLOEXEC_DEFAULT) == 0;
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    ready = ready && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
#endif

    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ready ? posix_spawn(&pid, program.c_str(), &actions, &attrs, argv, environ) : -1;
    posix_spawnattr_destroy(&attrs);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return failed();

    // Reap the child whenever it ends, so it never lingers as a zombie, and
    // hear how it ended: an opener that finds no browser says so only by
    // its status (xdg-open's is 3). The serving threads do not wait for it.
    try {
        std::thread([pid, failed = std::move(failed)] {
            int status = 0;
            pid_t got = 0;
            while ((got = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {}
            if (got == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to wait on it, how the opener ends goes unheard.
    }
}

#endif

}  // namespace mossbeam::platform
