// Files of the working folder: reading regular files whole, and replacing files only once a new
// content is complete, through a new file that no one else can have made or linked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Reasons of a failure besides the errno values, for Describe_error.
inline constexpr int kNotRegularFile = -1001;  // a pipe, a device or the like under the name
inline constexpr int kFileChanged = -1002;     // the file changed size while it was read
inline constexpr int kTempTaken = -1003;       // another entry took the new file's name

// Reads the first max_bytes bytes of a file (all of it when it is shorter). Only a regular file
// is read, and opening it never waits (a pipe under the name is refused, not waited on). On
// failure returns false, sets error to a message in Japanese (UTF-8) that names the file and
// the reason, and reason (where given) to the errno value or kNotRegularFile.
bool Read_whole_file(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t max_bytes = static_cast<std::size_t>(-1), int* reason = nullptr);

// The bytes of a whole regular file. Under Linux they are a mapping of the file, guarded
// against the file being shortened while it is mapped: the pages past its new end then read as
// zeros instead of faulting, and changed() says so. Elsewhere, and where the file cannot be
// mapped, they are read into memory of the object's own. Either way a file whose size changed
// while it was read or mapped is found by changed(), and its bytes are not to be used.
class FileBytes {
  public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False with the reason in err when the file cannot be opened or read: an errno value
    // (EISDIR for a folder, ENOMEM when there is no memory for it), kNotRegularFile or
    // kFileChanged.
    bool open(const std::string& path, int& err);
    std::string_view bytes() const { return {data_, size_}; }
    // Whether the file's size is no longer what it was when it was opened, or it shrank under
    // the mapping; after release(), whether it was so then.
    bool changed() const;
    // Lets the bytes go before the end of the object's life: views of them end here.
    void release();
    // Lets the whole pages inside done, bytes that the caller has read and keeps no view of, go
    // from the run's memory where the bytes are a mapping of the file: a reader that has passed
    // them on holds less. The bytes stay readable (from the file again). Elsewhere nothing
    // happens.
    void let_go(std::string_view done) const;

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // the bytes allocated or mapped
    bool own_pages_ = false;    // capacity_ bytes of pages of the system's, mapped or anonymous
    int fd_ = -1;               // the mapped file, kept open to look at its size
    int guard_ = -1;            // the slot of the mapping among those guarded
    bool changed_ = false;
};

// How many times a mapped file has been found shortened under its mapping in this process: a
// run that looks before reading and after its last use of the bytes knows whether they held.
std::uint64_t Mapped_file_faults();

// Writes path through a new file beside it that replaces path on commit(). The new file has a
// name of its own ("<path>.<process>-<random>.tmp") and is created only where no entry of that
// name exists, so that nothing is ever written through a link or into a file that someone else
// made; two runs in one folder each write their own. Until commit() succeeds path is untouched;
// a failed or abandoned write removes the new file, and nothing else. open() also removes the
// new files of this pattern that a run which no longer exists left behind (a killed run).
//
// Removing a file of many megabytes takes a while: the system frees its cached pages then (some
// 0.1 ms per megabyte). hold_old_file(), called early while this process is small,
// lets a keeper take that off the run: a small process of this one's that holds the old file
// open, so that commit() only removes its name and the pages go when the keeper lets go of the
// file, once commit() or the end of this object tells it to (or this process ends, killed or
// not). The keeper touches nothing, holds no descriptor but the file and its pipe, and runs
// only when a processor has nothing else to do.
class ReplacingFile {
  public:
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts a keeper for the file under path where it is a regular file of at least
    // kKeptFileBytes with no other name, and this process's own memory (own_bytes, else
    // Own_memory_bytes()) is at most a sixteenth of it; else (and under Windows) does nothing.
    // Starting a process copies this one's map of its memory and makes each of its pages that
    // is written later be copied once: in a large process that costs more than it saves, and
    // it is why this is called early in a run.
    void hold_old_file(std::optional<std::uint64_t> own_bytes = std::nullopt);
    bool open();
    bool write(std::string_view bytes);
    bool commit();
    // Japanese message (UTF-8) naming the file and the reason of the first failure.
    const std::string& error() const { return error_; }
    // The name of the new file while it is written.
    const std::string& temp_path() const { return temp_path_; }
    // The keeper's process number while it holds the old file, else 0.
    long keeper() const { return keeper_; }

  private:
    bool fail(int err);
    bool flush();
    bool write_out(const char* data, std::size_t size);
    void close_handle();
    void discard();
    void let_keeper_go();

    std::string path_;
    std::string temp_path_;
    std::string buffer_;  // small writes, gathered into one
    std::string error_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    // The identity of the new file, so that only it is ever removed.
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    int keeper_pipe_ = -1;  // the end of the keeper's pipe whose closing lets it go
#endif
    long keeper_ = 0;
    bool created_ = false;
};

// The size from which an old file is worth a keeper: starting one costs about as much as
// removing a file of a few megabytes, and below this the saving would be small beside it.
inline constexpr std::uint64_t kKeptFileBytes = std::uint64_t{16} << 20;

// The memory in use of this process's own, without the pages of mapped files; UINT64_MAX where
// the system does not say (then no keeper starts).
std::uint64_t Own_memory_bytes();

// Waits until every keeper that this process started has ended, and lets the system forget
// them. The keepers that have ended are otherwise forgotten when the next one starts.
void Wait_for_keepers();

// Asks the system to back a large buffer that is about to be written with large pages, where
// it has them: written a page at a time, a buffer of many megabytes costs a fault for every
// 4 KB. Only the whole large pages inside the buffer are concerned; elsewhere nothing happens.
void Prefer_large_pages(const void* data, std::size_t bytes);
// The same for a buffer made of whole large pages from a large-page boundary on: every page of
// it is concerned, however few they are.
void Prefer_whole_large_pages(const void* data, std::size_t bytes);

// A Japanese text for an errno value (the common ones) or one of the reasons above, else the C
// library's text.
std::string Describe_error(int err);

}  // namespace orv
