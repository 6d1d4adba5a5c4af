/*
 * Replaces a file through a temporary one in the same directory. The constructor resolves the
 * target, then opens an unnamed file or, where that is not supported, a hidden named one; writes
 * go through a buffered stream on a duplicate descriptor. The commit step flushes, syncs, gives
 * the file a name if it has none and renames it over the target, and the destructor undoes
 * whatever was not committed. The first recorded error number blocks later writes and the commit.
 * Signal masks belong to a thread, so an object must be made, committed and destroyed on the same
 * one.
 */
#include "platform/core/whole_file.h"

#include "platform/core/debug_channel.h"
#include "platform/core/last_error.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrel::core {

namespace {

// Constructing another WholeFile on this thread clears the text, so read it before starting the
// next file.
thread_local std::string g_lastFileError;

// Relaxed increments are enough, because only the distinctness of the values matters.
std::atomic<unsigned> g_nameCounter{0};

// Unlisted errors, EIO among them, come out as a write fault even when the failing step was not a
// write.
DWORD error_code_of(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// Meant for modes already known not to be regular; a symbolic link also ends up as "special file".
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "directory";
    }
    if (S_ISCHR(mode)) {
        return "character device";
    }
    if (S_ISBLK(mode)) {
        return "block device";
    }
    if (S_ISFIFO(mode)) {
        return "FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "socket";
    }
    return "special file";
}

// The text is logged before the move empties it, and the code is set last so that neither step can
// disturb it.
void set_failure(std::string text, DWORD code) {
    QUENDREL_DEBUG_LOG(File, "%s", text.c_str());
    g_lastFileError = std::move(text);
    SetLastError(code);
}

// A name beside the target that no other writer picks at the same moment.
std::string hidden_name(const std::string& directory, const std::string& target) {
    // For "/tmp/out.png" the result is "/tmp/.out.png." followed by process id, serial and clock
    // bits in hex.
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned serial = g_nameCounter.fetch_add(1, std::memory_order_relaxed);
    char suffix[48];
    // At most 8 + 8 + 6 hex digits, three dots and the terminator make 26 characters, well inside
    // the buffer.
    std::snprintf(suffix, sizeof suffix, ".%x.%x.%llx", static_cast<unsigned>(::getpid()), serial,
                  static_cast<unsigned long long>(now) & 0xFFFFFFu);
    return directory + "/." + base + suffix;
}

// Signals wait while the file of ours gets its name and replaces the target,
// so that a signal meanwhile never leaves that name behind.
class SignalsHeld {
public:
    // The former mask is saved, so this nests inside hold_signals and gives back exactly what was
    // blocked before. SIGKILL and SIGSTOP cannot be held.
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &m_previous);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

} // namespace

const std::string& last_file_error() {
    return g_lastFileError;
}

WholeFile::WholeFile(const std::string& path) : m_path(path) {
    g_lastFileError.clear();
    if (!open_target()) {
        return;
    }
    // False with no error number means unnamed files are unsupported here, and the named way is
    // tried; with an error number the failure is final.
    if (!open_unnamed() && m_errorNumber == 0) {
        open_named();
    }
    // The file replaced keeps its permissions.
    if (m_descriptor >= 0 && m_keptMode >= 0) {
        ::fchmod(m_descriptor, static_cast<mode_t>(m_keptMode));
    }
}

// The stream owns only its duplicate, so both descriptors are closed. The signals come back last,
// after the temporary name is gone.
WholeFile::~WholeFile() {
    if (m_stream != nullptr) {
        std::fclose(m_stream);
    }
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    if (!m_committed && !m_tempName.empty()) {
        ::unlink(m_tempName.c_str());
    }
    release_signals();
}

void WholeFile::hold_signals() {
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaddset(&stopping, signal);
    }
    // The flag is set only when the old mask was really saved, so release_signals never restores
    // an unfilled one.
    m_holdingSignals = pthread_sigmask(SIG_BLOCK, &stopping, &m_previousSignals) == 0;
}

// Clearing the flag makes a second call harmless: commit releases, and the destructor calls this
// again.
void WholeFile::release_signals() {
    if (m_holdingSignals) {
        pthread_sigmask(SIG_SETMASK, &m_previousSignals, nullptr);
        m_holdingSignals = false;
    }
}

void WholeFile::report(const char* what, int errorNumber) {
    char buffer[128];
    // The returned pointer is used, not the buffer, because the GNU form of strerror_r may return
    // a static string instead.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    set_failure(m_path + ": " + what + ": " + text, error_code_of(errorNumber));
}

bool WholeFile::open_target() {
    if (m_path.empty()) {
        m_errorNumber = ENOENT;
        report("no path", ENOENT);
        return false;
    }
    m_target = m_path;
    struct stat status {};
    if (::lstat(m_path.c_str(), &status) != 0) {
        // A missing target is fine: the file will be new and m_keptMode stays -1.
        if (errno != ENOENT) {
            m_errorNumber = errno;
            report("looking at it", m_errorNumber);
            return false;
        }
    } else {
        if (S_ISLNK(status.st_mode)) {
            // Only what the link finally names is replaced, never the link.
            char* real = ::realpath(m_path.c_str(), nullptr);
            // A dangling link fails here, so it is refused. errno is saved before the free below.
            if (real == nullptr || ::lstat(real, &status) != 0) {
                m_errorNumber = errno;
                std::free(real);
                report("following its link", m_errorNumber);
                return false;
            }
            m_target = real;
            std::free(real);
        }
        if (!S_ISREG(status.st_mode)) {
            m_errorNumber = EINVAL;
            set_failure(m_path + ": not a regular file (" + kind_of(status.st_mode) + ")",
                        ERROR_BAD_FILE_TYPE);
            return false;
        }
        // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file
        // type.
        m_keptMode = static_cast<int>(status.st_mode & 07777);
    }
    const std::size_t slash = m_target.rfind('/');
    // "out.csv" gives ".", "/out.csv" gives "/" and "/tmp/out.csv" gives "/tmp". Staying in the
    // target's directory matters because rename cannot cross file systems.
    m_directory = slash == std::string::npos ? "." : slash == 0 ? "/" : m_target.substr(0, slash);
    return true;
}

bool WholeFile::open_unnamed() {
    // Its name is given later through /proc, so without /proc it cannot get one.
    if (::access("/proc/self/fd", X_OK) != 0) {
        return false;
    }
    // O_EXCL must not be added: with O_TMPFILE it forbids linking the file into a directory later.
    m_descriptor = ::open(m_directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_descriptor >= 0) {
        m_unnamed = true;
        return true;
    }
    // These three errors mean that the kernel or file system lacks unnamed files, so m_errorNumber
    // stays 0 and the caller falls back.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        m_errorNumber = errno;
        report("making a file beside it", m_errorNumber);
    }
    return false;
}

bool WholeFile::open_named() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hidden_name(m_directory, m_target);
        // O_EXCL makes the creation fail on an existing name, so another writer's file is never
        // opened; only that collision is retried.
        m_descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_descriptor >= 0) {
            m_tempName = std::move(name);
            // A named file would outlast a signal that ends the process, so
            // the signals that stop a program wait until it is gone or in place.
            hold_signals();
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    m_errorNumber = errno;
    report("making a file beside it", m_errorNumber);
    return false;
}

std::FILE* WholeFile::stream() {
    if (m_stream == nullptr && is_open()) {
        // Closing the stream in commit must leave m_descriptor open for the sync and the naming,
        // hence the duplicate.
        const int copy = ::dup(m_descriptor);
        m_stream = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
        if (m_stream == nullptr) {
            fail(errno);
            if (copy >= 0) {
                ::close(copy);
            }
        }
    }
    // After a recorded failure this is null even though the stream still exists, which stops
    // further writes.
    return is_open() ? m_stream : nullptr;
}

bool WholeFile::write(const void* data, std::size_t size) {
    std::FILE* out = stream();
    if (out == nullptr) {
        return false;
    }
    // Success may mean only that the bytes are buffered; a full disk can first show at the flush
    // in commit.
    if (std::fwrite(data, 1, size, out) != size) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

void WholeFile::fail(int errorNumber) {
    if (m_errorNumber == 0) {
        m_errorNumber = errorNumber != 0 ? errorNumber : EIO;
        report("writing", m_errorNumber);
    }
}

bool WholeFile::give_name(std::string& name) {
    const std::string source = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = hidden_name(m_directory, m_target);
        // AT_SYMLINK_FOLLOW links the open file behind the /proc entry rather than the entry
        // itself. linkat cannot overwrite, so the target is reached by a hidden name and a rename.
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // An empty name keeps the destructor from unlinking a file that belongs to someone else.
    name.clear();
    return false;
}

bool WholeFile::commit() {
    if (m_descriptor < 0 || m_committed) {
        return false;
    }
    if (m_stream != nullptr) {
        // ferror may report an older failure without setting errno; starting from 0 lets fail()
        // turn that into EIO instead of a stale reason.
        errno = 0;
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream) != 0) {
            fail(errno);
        }
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_errorNumber != 0) {
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(m_descriptor) != 0) {
        m_errorNumber = errno;
        report("syncing", m_errorNumber);
        return false;
    }
    {
        const SignalsHeld held;
        if (m_unnamed && !give_name(m_tempName)) {
            m_errorNumber = errno;
            report("naming the new file", m_errorNumber);
            return false;
        }
        // Looked at again: something else may have taken the path meanwhile.
        struct stat status {};
        // lstat does not follow links, so a link put there meanwhile is refused too.
        if (::lstat(m_target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            m_errorNumber = EINVAL;
            set_failure(m_path + ": not a regular file (" + kind_of(status.st_mode) + ")",
                        ERROR_BAD_FILE_TYPE);
            return false;
        }
        if (::rename(m_tempName.c_str(), m_target.c_str()) != 0) {
            m_errorNumber = errno;
            report("replacing it", m_errorNumber);
            return false;
        }
        // Set while signals are still held; from here the destructor has no temporary name to
        // remove.
        m_committed = true;
    }
    // The new name lasts only once the directory is on disk too.
    const int directory = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    release_signals();
    g_lastFileError.clear();
    return true;
}

} // namespace quendrel::core
