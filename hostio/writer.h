// The writer of the result file "temp.txt" and of the stored elements' records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/files.h"
#include "core/run_state.h"

namespace orv {

struct WriteResult {
    bool ok = true;
    std::string error;  // UTF-8, naming the file and the reason
    // By Kind, the stored elements written back: from their lists, and as the reader kept them.
    std::array<std::int64_t, 6> elements{};
};

// The result file "temp.txt" of a run, written as the run goes: "hd", then whatever the run
// hands over (the passed records, then the generated figures), and at finish() the rest of
// Other_Text and Out_Text and the stored elements that are to stay. It is written under a new
// name and replaces "temp.txt" only when finish() has written all of it; a run that ends
// otherwise leaves the old "temp.txt" as it was.
class WriteQueue;

class ResultWriter : public ResultSink {
  public:
    explicit ResultWriter(const std::string& work_path);
    ~ResultWriter() override;
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;
    void take(std::string& text) override;
    void take_buffer(std::string&& text) override;
    std::string buffer() override;
    // check17 and check18 are the values of those boxes.
    WriteResult finish(const RunState& rs, int check17, int check18);

  private:
    bool open();
    ReplacingFile file_;
    std::unique_ptr<WriteQueue> queue_;  // after file_: it is closed before the file is
    std::mutex open_mutex_;
    bool opened_ = false;
    bool ok_ = true;
};

// The whole result at once: "hd", Other_Text, Out_Text, then the stored elements that are to
// stay.
WriteResult Temp_text_Write(const RunState& rs, int check17, int check18);

// The whole content that Temp_text_Write writes, in memory (tests).
std::string Result_text(const RunState& rs, int check17, int check18);

}  // namespace orv
