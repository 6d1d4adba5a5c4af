#pragma once
// CWholeFile: a file a program writes whole or not at all, in the framework's
// manner. The bytes go to a file beside the path, which takes its place only
// when Commit succeeds; a failure, or a signal meanwhile, leaves what was
// there. Only a regular file is ever replaced: a device, a FIFO, a directory,
// or a link to one, is refused (ERROR_BAD_FILE_TYPE) and left as it is. This
// is the writer the chart's SaveImage and ExportHistory use.
//
// AfxGetLastFileError gives why the calling thread's last whole-file write
// (its own, or a chart's) failed, with the system's text
// ("out.png: not a regular file (character device)"); empty after a success.
//
// Threads: a CWholeFile is for the thread that made it.

#include "platform/core/afx_string.h"
#include "platform/core/win_types.h"

#include <cstddef>
#include <memory>

namespace quendrel::core {
class WholeFile;
}

class CWholeFile {
public:
    explicit CWholeFile(LPCSTR lpszPath);
    // Without a successful Commit, the file beside the path goes.
    ~CWholeFile();
    CWholeFile(const CWholeFile&) = delete;
    CWholeFile& operator=(const CWholeFile&) = delete;

    BOOL IsOpen() const;
    BOOL Write(const void* data, std::size_t size);
    // Flushes, syncs and puts the file in the path's place; FALSE, with the
    // reason kept for AfxGetLastFileError, when anything failed.
    BOOL Commit();

private:
    std::unique_ptr<quendrel::core::WholeFile> m_file;
};

CString AfxGetLastFileError();
