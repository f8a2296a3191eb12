// Shared test helpers: a view that records every call, temporary working folders, file bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dialog/view.h"

namespace orv::test {

// Records every call of the model and the run as one line of text, e.g. "beep",
// "focus Text11(0)", "caret Text11(0)", "message <text>", "colour", "close". changed() and
// paint_now() are counted, not recorded, since they are many and carry no decision.
class RecordingView : public DialogView {
  public:
    void message_box(const Message& message) override;
    std::optional<std::int32_t> choose_colour(std::int32_t current) override;
    void beep() override;
    void set_focus(ControlId control) override;
    void caret_to_end(ControlId control) override;
    void changed(ControlId control) override;
    void paint_now() override;
    void close_window() override;

    std::vector<std::string> calls;
    std::vector<Message> messages;
    std::vector<ControlId> changes;
    int paints = 0;
    // The answers of the colour dialog, in order; nothing (cancel) once they run out.
    std::deque<std::optional<std::int32_t>> colour_answers;

    int count(const std::string& call) const;
    void clear();
};

std::string Control_name(ControlId control);

// A fresh temporary folder that is the current folder while the object lives.
class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The entries whose names end in ".tmp", sorted: the new files of a writer, which none
    // leaves behind.
    std::vector<std::string> new_files() const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Bytes of tests/fixtures/<name>.
std::string Fixture(const std::string& name);

// Joins lines with CR LF after each, the way the tool's files hold them.
std::string Crlf(const std::vector<std::string>& lines);
// Splits a CR LF text into its lines (the last CR LF ends the last line).
std::vector<std::string> Lines(const std::string& text);

}  // namespace orv::test
