// The reader of the host's interface file "jwc_temp.txt".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace orv {

// How the reader shows its progress: ProgressBar1's maximum and value and the body count in
// Text1. at_line is called at a bounded rate (every few thousand lines) and for the line where
// reading ends: the last line, or the line of unexpected data, before the reader returns.
class ReadProgress {
  public:
    virtual ~ReadProgress() = default;
    virtual void line_count(std::int32_t lines) = 0;
    virtual void at_line(std::int32_t line_number, double body_count) = 0;
    // The end of reading hides the message window orvalinder_mes.
    virtual void finished() = 0;
};

enum class ReadStatus { Ok, UnexpectedData, FileError };

// How much of an offending line the result keeps: more than a message shows of it. A line can
// be as long as the file (a binary file under the interface file's name is often one line),
// and a copy of all of it would only double the run's memory.
inline constexpr std::size_t kBadLineKept = 1024;

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string bad_line;  // UnexpectedData: the start of the offending line as read, bytes:
                           // at most kBadLineKept of them
    std::size_t bad_line_bytes = 0;  // the length of the whole line
    std::string error;  // FileError: what went wrong, UTF-8, naming the file; UnexpectedData:
                        // the reason where the line does not show it (else empty)
};

// Reads Work_Path + "jwc_temp.txt" into the lists and Other_Text of the run state. A large file
// is read in parts in parallel as rs.Share allows; the lists, texts and messages are
// those of reading it line by line.
ReadResult Jwc_temp_read(RunState& rs, ReadProgress& progress);

// The same on bytes already in memory (tests, fuzzing).
ReadResult Read_interface_bytes(RunState& rs, std::string_view bytes, ReadProgress* progress);

}  // namespace orv
