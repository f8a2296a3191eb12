// The reader of the host's interface file "jwc_temp.txt".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_state.h"

namespace orv {

// How the reader shows its progress: ProgressBar1's maximum and value and the body count in
// Text1. at_line is called at a bounded rate (every few thousand lines) and for the last line.
class ReadProgress {
public:
    virtual ~ReadProgress() = default;
    virtual void line_count(std::int32_t lines) = 0;
    virtual void at_line(std::int32_t line_number, double body_count) = 0;
    // The end of reading hides the message window orvalinder_mes.
    virtual void finished() = 0;
};

enum class ReadStatus { Ok, UnexpectedData, FileError };

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string bad_line;  // UnexpectedData: the offending line as read, bytes
    std::string error;     // FileError: what went wrong, UTF-8, naming the file; UnexpectedData:
                           // the reason where the line does not show it (else empty)
};

// How a file is read in parts beside each other: into at most `workers` parts of at least
// min_part_bytes each. The lists, texts and messages are those of reading it line by line.
struct ReadSplit {
    unsigned workers = 1;
    std::size_t min_part_bytes = std::size_t{4} << 20;
};
// As many parts as the processors this process may use, up to 8.
ReadSplit Default_read_split();

// Reads Work_Path + "jwc_temp.txt" into the lists and Other_Text of the run state.
ReadResult Jwc_temp_read(RunState& rs, ReadProgress& progress,
                         const ReadSplit& how = Default_read_split());

// The same on bytes already in memory (tests, fuzzing); in one part unless told otherwise.
ReadResult Read_interface_bytes(RunState& rs, std::string_view bytes, ReadProgress* progress,
                                const ReadSplit& how = {});

}  // namespace orv
