#pragma once
// Writing a file whole or not at all. The bytes go to a file of our own beside
// the target, which takes the target's place only once everything is written
// and synced; a failure removes only that file of ours, and the target is
// what it was. Only a regular file is ever replaced: a device, a FIFO, a
// socket or a directory at the path, or a symbolic link to one, is refused
// before anything is opened. A symbolic link to a regular file is followed,
// and the file it names is replaced.
//
// Where the file system allows it, the file of ours has no name until it is
// complete, so a process killed while writing leaves nothing behind; its name
// and the rename over the target happen with signals blocked. Elsewhere it is
// a hidden file named after the target, removed on failure, and SIGTERM,
// SIGINT, SIGHUP and SIGQUIT wait on the writing thread until it is removed
// or in place.
//
// A failure sets the thread's last error (ERROR_BAD_FILE_TYPE for a target
// that is not a regular file, ERROR_DISK_FULL, ERROR_FILE_TOO_LARGE, ...),
// keeps the reason with the system's error text for last_file_error(), and
// says it on the debug channel's "file" room.
//
// Threads: a WholeFile is for one thread; last_file_error is per thread.

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>

namespace quendrel::core {

class WholeFile {
public:
    // Checks the target and opens the file the bytes go to; on failure
    // is_open() is false and nothing exists that did not before.
    explicit WholeFile(const std::string& path);
    // Without a successful commit, the file of ours goes and the target stays.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool is_open() const { return m_descriptor >= 0 && m_errorNumber == 0; }
    // A buffered stream of the file, made on first use and owned here; null
    // when the file is not open.
    std::FILE* stream();
    bool write(const void* data, std::size_t size);
    // Records a failure of the writing (an errno value; the first one counts),
    // so that commit fails with its reason.
    void fail(int errorNumber);
    // Flushes, syncs and puts the file in the target's place. False, with the
    // reason recorded, when anything went wrong before or here.
    bool commit();

private:
    bool open_target();
    bool open_unnamed();
    bool open_named();
    bool give_name(std::string& name);
    void hold_signals();
    void release_signals();
    void report(const char* what, int errorNumber);

    std::string m_path;   // as given
    std::string m_target; // the regular file to replace (a link followed)
    std::string m_directory;
    std::string m_tempName; // the named file of ours; empty while it has no name
    int m_keptMode = -1;    // of the target replaced; -1 for a new file
    int m_descriptor = -1;
    std::FILE* m_stream = nullptr;
    bool m_unnamed = false;
    bool m_committed = false;
    bool m_holdingSignals = false;
    sigset_t m_previousSignals{};
    int m_errorNumber = 0;
};

// Why the calling thread's last WholeFile failed: the path, what was done and
// the system's text ("out.png: not a regular file (character device)",
// "out.csv: writing: File too large"); empty after a success.
const std::string& last_file_error();

} // namespace quendrel::core
