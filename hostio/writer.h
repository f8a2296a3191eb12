// The writer of the result file "temp.txt" and of the stored elements' records.
#pragma once

#include <string>

#include "core/run_state.h"

namespace orv {

struct WriteResult {
    bool ok = true;
    std::string error;  // UTF-8, naming the file and the reason
};

// Writes Work_Path + "temp.txt": "hd", Other_Text, Out_Text, then the stored elements that are
// to stay. check17 and check18 are the values of those boxes. The file is written under a
// new name and replaces "temp.txt" only when complete.
WriteResult Temp_text_Write(const RunState& rs, int check17, int check18);

// The whole content that Temp_text_Write writes, in memory (tests).
std::string Result_text(const RunState& rs, int check17, int check18);

}  // namespace orv
