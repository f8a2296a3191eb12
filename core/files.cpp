// Reading whole files and replacing files safely.
#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define ORV_HAVE_MMAP 1
#endif

namespace orv {

std::string Describe_error(int err) {
    switch (err) {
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
#ifdef EDQUOT
        case EDQUOT:
            return "ディスクの使用量が上限に達しました。";
#endif
        default:
            return std::generic_category().message(err);
    }
}

namespace {
std::string file_message(const std::string& path, const char* what, int err) {
    std::string name = std::filesystem::path(path).filename().string();
    return "「" + name + "」を" + what + "ませんでした。\r\n" + Describe_error(err);
}

// The whole file (or its first max_bytes) into bytes through the C library; 0, or the errno
// value of the failure.
int read_file(const std::string& path, std::string& bytes, std::size_t max_bytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return EISDIR;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno;
    bytes.clear();
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) bytes.reserve(std::min(static_cast<std::size_t>(size), max_bytes));
        std::fseek(f, 0, SEEK_SET);
    }
    char buf[1 << 16];
    while (bytes.size() < max_bytes) {
        const std::size_t wanted = std::min(sizeof buf, max_bytes - bytes.size());
        std::size_t n = std::fread(buf, 1, wanted, f);
        bytes.append(buf, n);
        if (n < wanted) break;
    }
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    return failed ? (err ? err : EIO) : 0;
}

}  // namespace

bool Read_whole_file(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t max_bytes) {
    const int err = read_file(path, bytes, max_bytes);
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

FileBytes::~FileBytes() {
    release();
}

void FileBytes::release() {
#ifdef ORV_HAVE_MMAP
    if (map_) munmap(map_, map_size_);
#endif
    map_ = nullptr;
    map_size_ = 0;
    std::string().swap(read_);
    bytes_ = {};
}

bool FileBytes::open(const std::string& path, int& err) {
#ifdef ORV_HAVE_MMAP
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        err = EISDIR;
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) <= SIZE_MAX) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            // Read from front to back, by a few readers at once: the system may read ahead.
            madvise(map, size, MADV_WILLNEED);
            ::close(fd);
            map_ = map;
            map_size_ = size;
            bytes_ = std::string_view(static_cast<const char*>(map), size);
            return true;
        }
    }
    // An empty file, a file that is no regular file, or one that cannot be mapped: read it.
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        read_.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    bytes_ = read_;
    return true;
#else
    err = read_file(path, read_, static_cast<std::size_t>(-1));
    if (err != 0) return false;
    bytes_ = read_;
    return true;
#endif
}

ReplacingFile::ReplacingFile(std::string path)
    : path_(std::move(path)), temp_path_(path_ + ".tmp") {}

ReplacingFile::~ReplacingFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(temp_path_.c_str());
    }
}

bool ReplacingFile::fail(int err) {
    if (error_.empty()) error_ = file_message(path_, "書き込め", err ? err : EIO);
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::remove(temp_path_.c_str());
    return false;
}

bool ReplacingFile::open() {
    std::error_code ec;
    // A folder in the way of the final name would only make the last step fail: say so now.
    if (std::filesystem::is_directory(path_, ec)) return fail(EISDIR);
    file_ = std::fopen(temp_path_.c_str(), "wb");
    if (!file_) return fail(errno);
    return true;
}

bool ReplacingFile::write(std::string_view bytes) {
    if (!file_) return false;
    if (bytes.empty()) return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return fail(errno);
    return true;
}

bool ReplacingFile::commit() {
    if (!file_) return false;
    if (std::fflush(file_) != 0) return fail(errno);
    // No fsync: the host reads the file as soon as the tool has ended, from the same running
    // system, and the rename lets it see either the old content or the whole new one. Forcing
    // the data to the disk first would only guard against a power cut, at a cost of a good part
    // of the run on a large drawing; the host's batch file deletes "temp.txt" before each run,
    // so a result lost that way is never read back.
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) {
        int err = errno;
        std::remove(temp_path_.c_str());
        return fail(err);
    }
    std::error_code ec;
    std::filesystem::rename(temp_path_, path_, ec);
    if (ec) {
        std::remove(temp_path_.c_str());
        return fail(ec.value());
    }
    return true;
}

}  // namespace orv
