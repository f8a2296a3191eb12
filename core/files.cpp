// Reading regular files whole, and replacing files through new files of their own.
//
// Everything that touches the system's files is here, for Linux (and other POSIX systems) and
// for Windows. Two habits hold on both:
// - An input is opened without waiting and read only when it is a regular file: a pipe or a
//   device under its name would hang the tool or feed it without end.
// - An output goes to a new file made under a name that nobody can have prepared (the process
//   number and a random part), created only where no entry of that name exists (O_EXCL,
//   CREATE_NEW), and is renamed over the target once complete. A link placed at any name is
//   then never written through, and two runs in one folder never share a file.
#include "core/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orv {

std::string Describe_error(int err) {
    switch (err) {
        case kNotRegularFile:
            return "通常のファイルではありません。";
        case kFileChanged:
            return "読み込みの途中でファイルの大きさが変わりました。";
        case kTempTaken:
            return "書き込み中のファイルが別のものに置き換えられました。";
        case ENOENT:
            return "ファイルが見つかりません。";
        case EACCES:
        case EPERM:
            return "アクセスが拒否されました。";
        case EISDIR:
            return "同じ名前のフォルダがあります。";
        case ENOSPC:
            return "ディスクの空き容量が足りません。";
        case EROFS:
            return "書き込みが禁止されています。";
        case EIO:
            return "入出力エラーが発生しました。";
        case EFBIG:
            return "ファイルが大きすぎます。";
        case ENOMEM:
            return "メモリが足りません。";
#ifdef EDQUOT
        case EDQUOT:
            return "ディスクの使用量が上限に達しました。";
#endif
        default:
            return std::generic_category().message(err);
    }
}

namespace {

// The name of a file without its folder.
std::string_view file_name(std::string_view path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder of a file, "." for a name alone.
std::string folder_of(std::string_view path) {
    const std::size_t name = path.size() - file_name(path).size();
    if (name == 0) return ".";
    return std::string(path.substr(0, name));
}

// The file is named as the caller gave it: the tool's own files are names alone, in the working
// folder, and a file named on the command line keeps its folder, which tells which one it was.
std::string file_message(const std::string& path, const char* what, int err) {
    return "「" + path + "」を" + what + "ませんでした。\r\n" + Describe_error(err);
}

// Small writes are gathered into one of this size.
constexpr std::size_t kGather = std::size_t{64} << 10;

// 64 random bits for a name. They need not be secret: the new file is created only where its
// name is free, so a guessed name only makes the next one be tried.
std::uint64_t random_bits() {
    static std::atomic<std::uint64_t> calls{0};
    std::uint64_t bits = 0;
    try {
        std::random_device device;
        bits = (std::uint64_t{device()} << 32) ^ device();
    } catch (...) {
        // No source of randomness: the clock and the count below still differ from call to
        // call.
    }
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return bits ^ (now * 0x9E3779B97F4A7C15u) ^ (++calls * 0xBF58476D1CE4E5B9u);
}

// The name of a new file for target: "<target name>.<process>-<16 hex digits>.tmp".
std::string temp_name(std::string_view target, unsigned long process) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(target);
    name += '.';
    name += std::to_string(process);
    name += '-';
    const std::uint64_t bits = random_bits();
    for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(bits >> shift) & 0xF];
    name += ".tmp";
    return name;
}

// Whether name is one of the new files of target, and of which process.
bool is_temp_name(std::string_view name, std::string_view target, unsigned long& process) {
    if (name.size() <= target.size() + 1 || !name.starts_with(target) ||
        name[target.size()] != '.' || !name.ends_with(".tmp"))
        return false;
    std::string_view middle = name.substr(target.size() + 1, name.size() - target.size() - 5);
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string_view::npos || middle.size() - dash - 1 != 16) return false;
    unsigned long n = 0;
    for (char c : middle.substr(0, dash)) {
        if (c < '0' || c > '9' || n > (ULONG_MAX - 9) / 10) return false;
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    for (char c : middle.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    process = n;
    return n > 0;
}

#ifdef _WIN32

// The system's paths are wide; the tool's are in the ANSI code page.
std::wstring wide(const std::string& path) {
    if (path.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), out.data(), n);
    return out;
}

// The errno value that tells the same as a system error.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        default:
            return EIO;
    }
}

bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool process_exists(unsigned long process) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
}

unsigned long this_process() {
    return GetCurrentProcessId();
}

// An open input file: 0, or the reason it cannot be read.
class InputFile {
  public:
    ~InputFile() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    int open(const std::string& path) {
        const std::wstring name = wide(path);
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return EISDIR;
        h_ = CreateFileW(name.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) return errno_of(GetLastError());
        if (GetFileType(h_) != FILE_TYPE_DISK) return kNotRegularFile;
        return 0;
    }
    int size(std::uint64_t& bytes) {
        LARGE_INTEGER n;
        if (!GetFileSizeEx(h_, &n)) return errno_of(GetLastError());
        bytes = static_cast<std::uint64_t>(n.QuadPart);
        return 0;
    }
    // Reads up to size bytes; n is how many were read (0 at the end of the file).
    int read(char* to, std::size_t size, std::size_t& n) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        if (!ReadFile(h_, to, want, &got, nullptr)) return errno_of(GetLastError());
        n = got;
        return 0;
    }

  private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

#else

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool process_exists(unsigned long process) {
    if (process > static_cast<unsigned long>(INT_MAX)) return false;
    // EPERM: it exists, under another user.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

unsigned long this_process() {
    return static_cast<unsigned long>(::getpid());
}

class InputFile {
  public:
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int open(const std::string& path) {
        // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return errno;
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return errno;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return kNotRegularFile;
        return 0;
    }
    int size(std::uint64_t& bytes) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return errno;
        bytes = static_cast<std::uint64_t>(st.st_size);
        return 0;
    }
    int fd() const { return fd_; }
    // The file stays open past the object.
    int take_fd() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    int read(char* to, std::size_t size, std::size_t& n) {
        for (;;) {
            const ssize_t got = ::read(fd_, to, std::min<std::size_t>(size, SSIZE_MAX));
            if (got >= 0) {
                n = static_cast<std::size_t>(got);
                return 0;
            }
            if (errno != EINTR) return errno;
        }
    }

  private:
    int fd_ = -1;
};

#endif

// Reads size bytes into to, and then finds the end of the file there: 0, or the reason why
// not; kFileChanged where the file ended before or went on after.
int read_exactly(InputFile& file, char* to, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t n = 0;
        if (const int err = file.read(to + done, size - done, n)) return err;
        if (n == 0) return kFileChanged;
        done += n;
    }
    char more;
    std::size_t n = 0;
    if (const int err = file.read(&more, 1, n)) return err;
    return n == 0 ? 0 : kFileChanged;
}

// The whole file (or its first max_bytes) into bytes; 0, or the reason of the failure.
int read_file(const std::string& path, std::string& bytes, std::size_t max_bytes) {
    InputFile file;
    if (const int err = file.open(path)) return err;
    std::uint64_t size = 0;
    if (const int err = file.size(size)) return err;
    bytes.clear();
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, max_bytes));
    try {
        bytes.resize(wanted);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    std::size_t done = 0;
    while (done < wanted) {
        std::size_t n = 0;
        if (const int err = file.read(bytes.data() + done, wanted - done, n)) return err;
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    return 0;
}

}  // namespace

bool Read_whole_file(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t max_bytes, int* reason) {
    const int err = read_file(path, bytes, max_bytes);
    if (reason) *reason = err;
    if (err != 0) {
        error = file_message(path, "読み込め", err);
        return false;
    }
    return true;
}

void Prefer_large_pages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The size of the large pages of x86-64 and of most other systems that have them; a
    // buffer of a few of them at least is worth the advice.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    if (bytes < 2 * kLargePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    // Advice only: where the system refuses it, the pages stay small.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void Prefer_whole_large_pages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Advice only: where the system refuses it, the pages stay small.
    madvise(const_cast<void*>(data), bytes, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

#ifndef _WIN32
namespace {

// Mappings of input files, guarded against the file shrinking: an access past the file's new
// end raises SIGBUS, whose handler puts zero pages in place of the rest of the mapping and
// notes the fault, so that the access goes on and the run finds out afterwards. Only a fixed
// number of slots, read by the handler without a lock.
struct Guard {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};
constexpr int kGuards = 8;
Guard g_guards[kGuards];
std::atomic<std::uint64_t> g_faults{0};
std::uintptr_t g_page = 4096;
struct sigaction g_previous {};

void on_bus_error(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guard& g : g_guards) {
        const std::uintptr_t start = g.start.load(std::memory_order_acquire);
        const std::uintptr_t end = g.end.load(std::memory_order_acquire);
        if (start == 0 || at < start || at >= end) continue;
        const std::uintptr_t page = at & ~(g_page - 1);
        mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        g.faulted.store(true, std::memory_order_release);
        g_faults.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // No mapping of an input: the fault goes as it would have gone (returning repeats it).
    sigaction(SIGBUS, &g_previous, nullptr);
}

bool install_guard() {
    static const bool installed = [] {
        g_page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_previous) == 0;
    }();
    return installed;
}

int guard(const void* data, std::size_t size) {
    if (!install_guard()) return -1;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = (start + size + g_page - 1) & ~(g_page - 1);
    for (int i = 0; i < kGuards; ++i) {
        std::uintptr_t free = 0;
        Guard& g = g_guards[i];
        if (g.start.compare_exchange_strong(free, start)) {
            g.faulted.store(false);
            g.end.store(end, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

}  // namespace
#endif

std::uint64_t Mapped_file_faults() {
#ifndef _WIN32
    return g_faults.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

FileBytes::~FileBytes() {
    release();
}

bool FileBytes::changed() const {
#ifndef _WIN32
    if (fd_ >= 0) {
        if (guard_ >= 0 && g_guards[guard_].faulted.load(std::memory_order_acquire)) return true;
        struct stat st {};
        return ::fstat(fd_, &st) != 0 || static_cast<std::size_t>(st.st_size) != size_;
    }
#endif
    return changed_;
}

void FileBytes::release() {
    if (fd_ >= 0) changed_ = changed();
    if (data_) {
#ifndef _WIN32
        if (own_pages_) {
            munmap(data_, capacity_);
        } else
#endif
        {
            delete[] data_;
        }
    }
#ifndef _WIN32
    if (guard_ >= 0) {
        g_guards[guard_].end.store(0, std::memory_order_release);
        g_guards[guard_].start.store(0, std::memory_order_release);
    }
    if (fd_ >= 0) ::close(fd_);
#endif
    guard_ = -1;
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    own_pages_ = false;
}

void FileBytes::let_go(std::string_view done) const {
#ifndef _WIN32
    if (fd_ < 0 || done.empty()) return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(done.data()) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(done.data()) + done.size()) & ~(page - 1);
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    if (first < start || last > start + size_ || last <= first) return;
    // A private mapping of a file that is only read: its pages come back from the file.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)done;
#endif
}

bool FileBytes::open(const std::string& path, int& err) {
    release();
    changed_ = false;
    InputFile file;
    std::uint64_t size = 0;
    err = file.open(path);
    if (err == 0) err = file.size(size);
    if (err != 0) return false;
    if (size > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        err = ENOMEM;
        return false;
    }
    const auto bytes = static_cast<std::size_t>(size);
#ifndef _WIN32
    // Mapped, the file is neither copied nor held twice.
    if (bytes > 0) {
        void* map = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, file.fd(), 0);
        if (map != MAP_FAILED) {
            const int slot = guard(map, bytes);
            if (slot >= 0) {
                // Read from front to back, by a few readers at once: the system may read ahead.
                madvise(map, bytes, MADV_WILLNEED);
                data_ = static_cast<char*>(map);
                size_ = capacity_ = bytes;
                own_pages_ = true;
                guard_ = slot;
                fd_ = file.take_fd();
                return true;
            }
            munmap(map, bytes);
        }
    }
#endif
    // One byte more than the file, for read_exactly to find its end.
    capacity_ = bytes + 1;
    data_ = new (std::nothrow) char[capacity_];
    if (!data_) {
        capacity_ = 0;
        err = ENOMEM;
        return false;
    }
    err = read_exactly(file, data_, bytes);
    // A file that grew or shrank between the size taken and the end of reading: the bytes are
    // some mixture of two versions of it.
    std::uint64_t after = 0;
    if (err == 0 && (err = file.size(after)) == 0 && after != size) err = kFileChanged;
    if (err != 0) {
        release();
        return false;
    }
    size_ = bytes;
    return true;
}

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::fail(int err) {
    if (error_.empty()) error_ = file_message(path_, "書き込め", err ? err : EIO);
    discard();
    return false;
}

#ifdef _WIN32

void ReplacingFile::close_handle() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

void ReplacingFile::discard() {
    if (handle_) {
        // Removed while it is still open, so that it is surely this file that goes.
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        if (SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileDispositionInfo,
                                       &disposition, sizeof disposition))
            created_ = false;
        close_handle();
    }
    if (created_) DeleteFileW(wide(temp_path_).c_str());
    created_ = false;
}

bool ReplacingFile::write_out(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        DWORD done = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), data, want, &done, nullptr))
            return fail(errno_of(GetLastError()));
        if (done == 0) return fail(EIO);
        data += done;
        size -= done;
    }
    return true;
}

namespace {

// Removes the new files of target's pattern whose process has ended.
void remove_stale(const std::string& target) {
    const std::string folder = folder_of(target);
    const std::string name(file_name(target));
    const std::wstring pattern = wide(folder + "\\" + name + ".*.tmp");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        char entry[MAX_PATH * 2];
        const int n = WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, entry, sizeof entry,
                                          nullptr, nullptr);
        if (n <= 1) continue;
        unsigned long process = 0;
        if (!is_temp_name(std::string_view(entry, static_cast<std::size_t>(n - 1)), name,
                          process) ||
            process == this_process() || process_exists(process))
            continue;
        // A run still writing it holds it open without sharing its removal: this then fails.
        DeleteFileW((wide(folder) + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

bool ReplacingFile::open() {
    // A folder in the way of the final name would only make the last step fail: say so now.
    if (is_folder(path_)) return fail(EISDIR);
    remove_stale(path_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path_ = temp_name(path_, this_process());
        HANDLE h = CreateFileW(wide(temp_path_).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = h;
            created_ = true;
            buffer_.reserve(kGather);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            temp_path_.clear();
            return fail(errno_of(error));
        }
    }
    temp_path_.clear();
    return fail(EEXIST);
}

void ReplacingFile::hold_old_file(std::optional<std::uint64_t>) {}

void ReplacingFile::let_keeper_go() {}

void Wait_for_keepers() {}

std::uint64_t Own_memory_bytes() {
    return UINT64_MAX;
}

bool ReplacingFile::commit() {
    if (!handle_ || !flush()) return false;
    close_handle();
    if (!MoveFileExW(wide(temp_path_).c_str(), wide(path_).c_str(), MOVEFILE_REPLACE_EXISTING))
        return fail(errno_of(GetLastError()));
    created_ = false;
    return true;
}

#else

void ReplacingFile::close_handle() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ReplacingFile::discard() {
    close_handle();
    // The old file stays: the keeper ends without having touched it.
    let_keeper_go();
    if (!created_) return;
    created_ = false;
    // Only the file this run made goes: an entry that someone put in its place stays.
    struct stat st {};
    if (::lstat(temp_path_.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == device_ &&
        static_cast<std::uint64_t>(st.st_ino) == inode_)
        ::unlink(temp_path_.c_str());
}

bool ReplacingFile::write_out(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, std::min<std::size_t>(size, SSIZE_MAX));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) return fail(EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// Swaps the entries under a and b in one step; false where the system or the file system
// cannot.
bool exchange(const char* a, const char* b) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    return false;
#endif
}

// Removes the new files of target's pattern whose process has ended. Only regular files go:
// a killed run leaves nothing else, and a link or a folder of such a name is no run's.
void remove_stale(const std::string& target) {
    const std::string folder = folder_of(target);
    const std::string_view name = file_name(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dir_fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        unsigned long process = 0;
        if (!is_temp_name(entry->d_name, name, process) || process == this_process() ||
            process_exists(process))
            continue;
        struct stat st {};
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dir_fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// The keepers of old files (see ReplacingFile) that this process started and has not yet seen
// end. An ended keeper stays in the system's table until it is waited for.
std::mutex keepers_mutex;
std::vector<pid_t> keepers;

// Forgets the keepers that have ended; with wait, waits for each to end first.
void reap_keepers(bool wait) {
    std::lock_guard<std::mutex> lock(keepers_mutex);
    std::erase_if(keepers, [wait](pid_t pid) {
        for (;;) {
            int status = 0;
            const pid_t got = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
            if (got == 0) return false;
            if (got < 0 && errno == EINTR) continue;
            // Ended, or waited for by someone else (ECHILD): either way no longer ours.
            return true;
        }
    });
}

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
#define ORV_HAVE_CLOSE_RANGE 1
constexpr bool kHaveCloseRange = true;
#else
constexpr bool kHaveCloseRange = false;
#endif

// Closes the descriptors from up to (not including) to: at once where the system can, else one
// by one below limit, above which none is open.
void close_descriptors(unsigned from, unsigned to, unsigned limit) {
    if (from >= to) return;
#ifdef ORV_HAVE_CLOSE_RANGE
    if (::close_range(from, to - 1, 0) == 0) return;
#endif
    for (unsigned fd = from; fd < to && fd < limit; ++fd) ::close(static_cast<int>(fd));
}

// The keeper, in the child between fork() and _exit(). A child of a process with threads may
// only make calls that are safe in a signal handler (no memory, no locks): closing, reading
// and ending are. It keeps none of the run's descriptors but file and pipe_end, above all not
// a pipe of the run's standard output or error, whose reader would otherwise wait for the
// keeper as well as for the run; ready_end goes last, which tells the run that the keeper holds
// nothing else. It then holds file until the other end of pipe_end closes.
[[noreturn]] void keep(int pipe_end, int file, int ready_end, unsigned limit) {
    int kept[3] = {pipe_end, file, ready_end};
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && kept[j - 1] > kept[j]; --j) std::swap(kept[j - 1], kept[j]);
    unsigned from = 0;
    for (const int fd : kept) {
        close_descriptors(from, static_cast<unsigned>(fd), limit);
        from = static_cast<unsigned>(fd) + 1;
    }
    close_descriptors(from, UINT_MAX, limit);
    ::close(ready_end);
    char byte;
    while (::read(pipe_end, &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

}  // namespace

void Wait_for_keepers() {
    reap_keepers(true);
}

std::uint64_t Own_memory_bytes() {
    constexpr std::uint64_t kUnknown = UINT64_MAX;
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return kUnknown;
    char text[256];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    if (n <= 0) return kUnknown;
    // Pages: total, resident, resident of files and shared memory, ...
    std::uint64_t fields[3] = {};
    const char* at = text;
    const char* end = text + n;
    for (std::uint64_t& field : fields) {
        while (at < end && *at == ' ') ++at;
        const auto [next, error] = std::from_chars(at, end, field);
        if (error != std::errc()) return kUnknown;
        at = next;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || fields[2] > fields[1]) return kUnknown;
    return (fields[1] - fields[2]) * static_cast<std::uint64_t>(page);
}

void ReplacingFile::hold_old_file(std::optional<std::uint64_t> own_bytes) {
    if (keeper_) return;
    struct stat old {};
    if (::lstat(path_.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 ||
        static_cast<std::uint64_t>(old.st_size) < kKeptFileBytes)
        return;
    // A new process costs with this one's own memory: its map is copied, and each of its
    // pages that is written while the keeper lives is copied once. Per megabyte the copy of the
    // map alone costs some three times what removing a megabyte of a file costs.
    if (!own_bytes) own_bytes = Own_memory_bytes();
    if (*own_bytes > static_cast<std::uint64_t>(old.st_size) / 16) return;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    const unsigned limit =
        files.rlim_cur > UINT_MAX ? UINT_MAX : static_cast<unsigned>(files.rlim_cur);
    // Closing descriptors one by one up to a high limit would keep the keeper busy for long.
    if (!kHaveCloseRange && limit > 65536) return;
    reap_keepers(false);

    // Opened without following a link and without waiting; only the file seen above is held.
    const int file =
        ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return;
    struct stat held {};
    int ends[2];
    if (::fstat(file, &held) != 0 || held.st_dev != old.st_dev || held.st_ino != old.st_ino ||
        ::pipe2(ends, O_CLOEXEC) != 0) {
        ::close(file);
        return;
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(file);
        return;
    }
    std::lock_guard<std::mutex> lock(keepers_mutex);
    pid_t pid = -1;
    try {
        // Room first: a keeper once started is never forgotten.
        keepers.reserve(keepers.size() + 1);
        pid = ::fork();
    } catch (const std::bad_alloc&) {
    }
    if (pid == 0) keep(ends[0], file, ready[1], limit);
    ::close(ends[0]);
    ::close(file);
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        ::close(ends[1]);
        return;
    }
    // Until the keeper has closed the run's descriptors it holds them too: should the run end
    // before, a reader of its output would wait for the keeper. The end of ready says it has.
    char byte;
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    keepers.push_back(pid);
#ifdef SCHED_IDLE
    // Freeing the pages can wait for an idle processor: on a single one, the keeper would
    // otherwise take turns with the end of the run.
    const sched_param idle{};
    ::sched_setscheduler(pid, SCHED_IDLE, &idle);
#endif
    keeper_pipe_ = ends[1];
    keeper_ = pid;
}

void ReplacingFile::let_keeper_go() {
    if (keeper_pipe_ < 0) return;
    ::close(keeper_pipe_);
    keeper_pipe_ = -1;
    keeper_ = 0;
}

bool ReplacingFile::open() {
    // A folder in the way of the final name would only make the last step fail: say so now.
    if (is_folder(path_)) return fail(EISDIR);
    remove_stale(path_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path_ = temp_name(path_, this_process());
        // O_EXCL: made here and now, never an entry that was there, link or not.
        const int fd =
            ::open(temp_path_.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int err = errno;
                ::close(fd);
                ::unlink(temp_path_.c_str());
                return fail(err);
            }
            fd_ = fd;
            device_ = static_cast<std::uint64_t>(st.st_dev);
            inode_ = static_cast<std::uint64_t>(st.st_ino);
            created_ = true;
            buffer_.reserve(kGather);
            return true;
        }
        if (errno != EEXIST) {
            const int err = errno;
            temp_path_.clear();
            return fail(err);
        }
    }
    temp_path_.clear();
    return fail(EEXIST);
}

bool ReplacingFile::commit() {
    if (fd_ < 0 || !flush()) return false;
    // No fsync: the host reads the file as soon as the tool has ended, from the same running
    // system, and the rename lets it see either the old content or the whole new one. Forcing
    // the data to the disk first would only guard against a power cut, at a cost of a good part
    // of the run on a large drawing; the host's batch file deletes "temp.txt" before each run,
    // so a result lost that way is never read back.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return fail(errno);
    // Whatever stands under the new file's name is what the rename puts in place: it must still
    // be the file written, not an entry that another program put there meanwhile.
    struct stat st {};
    if (::lstat(temp_path_.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != device_ ||
        static_cast<std::uint64_t>(st.st_ino) != inode_)
        return fail(kTempTaken);
    // Renaming a new file over an existing one makes ext4 (with its default auto_da_alloc)
    // write the new file's data to the disk before the rename returns: on a large result a
    // good part of the run, on every run after the first. So an old regular file under the
    // target's name is exchanged with the new file in one step, which writes nothing, and then
    // goes under the new file's name (a run killed meanwhile leaves it for the next run's
    // open() to remove). The name never stands empty: a second run in the folder reads either
    // the old file or the new one. Where no regular file stands there, or where the system or
    // the file system cannot exchange, the new file is renamed over whatever does.
    struct stat old {};
    const bool exchanged = ::lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
                           exchange(temp_path_.c_str(), path_.c_str());
    if (!exchanged && ::rename(temp_path_.c_str(), path_.c_str()) != 0) return fail(errno);
    created_ = false;
    // Quick where a keeper holds the old file: the keeper frees its pages once let go.
    if (exchanged) ::unlink(temp_path_.c_str());
    let_keeper_go();
    return true;
}

#endif

bool ReplacingFile::flush() {
    if (buffer_.empty()) return true;
    const bool ok = write_out(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool ReplacingFile::write(std::string_view bytes) {
    if (!created_) return false;
    if (bytes.empty()) return true;
    if (buffer_.size() + bytes.size() <= kGather) {
        buffer_.append(bytes);
        return true;
    }
    if (!flush()) return false;
    if (bytes.size() < kGather) {
        buffer_.append(bytes);
        return true;
    }
    return write_out(bytes.data(), bytes.size());
}

}  // namespace orv
