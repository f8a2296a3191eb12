// Files of the working folder: reading them whole, and replacing them only once a new content
// is complete, so that a reader never finds a half-written file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace orv {

// Reads a whole file as bytes, or its first max_bytes bytes when it is longer. On failure
// returns false and sets error to a message in Japanese (UTF-8) that names the file and the
// reason.
bool Read_whole_file(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t max_bytes = static_cast<std::size_t>(-1));

// The bytes of a whole file, mapped into memory where the system can map it and read otherwise:
// a large file is then neither copied nor held twice.
class FileBytes {
  public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False with an errno value in err when the file cannot be opened or read (EISDIR for a
    // folder).
    bool open(const std::string& path, int& err);
    std::string_view bytes() const { return bytes_; }
    // Lets the bytes go before the end of the object's life: views of them end here.
    void release();

  private:
    void* map_ = nullptr;
    std::size_t map_size_ = 0;
    std::string read_;
    std::string_view bytes_;
};

// Writes path through a new file beside it ("<path>.tmp") that replaces path on commit().
// Until commit() succeeds path is untouched; a failed or abandoned write removes the new file.
class ReplacingFile {
  public:
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    bool write(std::string_view bytes);
    bool commit();
    // Japanese message (UTF-8) naming the file and the reason of the first failure.
    const std::string& error() const { return error_; }

  private:
    bool fail(int err);
    std::string path_;
    std::string temp_path_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

// Asks the system to back a large buffer that is about to be written with large pages, where
// it has them: written a page at a time, a buffer of many megabytes costs a fault for every
// 4 KB. Only the whole large pages inside the buffer are concerned; elsewhere nothing happens.
void Prefer_large_pages(const void* data, std::size_t bytes);

// A Japanese text for an errno value (the common ones), else the C library's text.
std::string Describe_error(int err);

}  // namespace orv
