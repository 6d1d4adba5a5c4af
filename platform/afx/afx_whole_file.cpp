/*
 * Forwards whole-file writing to the core writer, turning its bool results into BOOL.
 */
#include "platform/afx/afx_whole_file.h"

#include "platform/core/whole_file.h"

CWholeFile::CWholeFile(LPCSTR lpszPath)
    : m_file(std::make_unique<quendrel::core::WholeFile>(lpszPath != nullptr ? lpszPath : "")) {}

// Defined here, where WholeFile is a complete type, as the deleter of unique_ptr requires.
CWholeFile::~CWholeFile() = default;

BOOL CWholeFile::IsOpen() const {
    return m_file->is_open() ? TRUE : FALSE;
}

BOOL CWholeFile::Write(const void* data, std::size_t size) {
    return m_file->write(data, size) ? TRUE : FALSE;
}

BOOL CWholeFile::Commit() {
    return m_file->commit() ? TRUE : FALSE;
}

CString AfxGetLastFileError() {
    return CString(quendrel::core::last_file_error());
}
