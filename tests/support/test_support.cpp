// Shared test helpers.
#include "support/test_support.h"

#ifdef _WIN32
#include <process.h>
// Gives tests a view that logs what the model and the run ask of it, a throwaway current folder,
// and helpers for file bytes and CR LF text. Logged calls carry the control names made by
// Control_name, so expectations are compared as plain text. WorkingFolder changes the current
// folder of the whole process, so objects that overlap must be nested, the last one made being
// destroyed first.
#define ORV_GETPID _getpid
#else
#include <unistd.h>
#define ORV_GETPID getpid
#endif

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orv::test {

std::string Control_name(ControlId c) {
    // Indexed by the numeric value of Ctl, so the entries must stay in the order of that enum.
    static const char* names[] = {
        "Check1",   "Check10", "Check11",      "Check12",       "Check13",  "Check17",
        "Check18",  "Combo11", "Combo12",      "Text1",         "Text10",   "Text11",
        "Option1",  "Shape1",  "Shape2",       "Command1",      "Command2", "Command3",
        "Command4", "Frame1",  "Frame2",       "Frame3",        "Frame4",   "Frame5",
        "Frame6",   "Frame7",  "ProgressBar1", "orvalinder_mes"};
    std::string name = names[static_cast<int>(c.ctl)];
    // Only controls that come in arrays get their index: {Ctl::Text11, 0} gives "Text11(0)", while
    // for the others the index is ignored.
    switch (c.ctl) {
        case Ctl::Check10:
        case Ctl::Check11:
        case Ctl::Check12:
        case Ctl::Check13:
        case Ctl::Combo11:
        case Ctl::Combo12:
        case Ctl::Text10:
        case Ctl::Text11:
        case Ctl::Option1:
            name.append("(").append(std::to_string(c.index)).append(")");
            break;
        default:
            break;
    }
    return name;
}

void RecordingView::message_box(const Message& m) {
    messages.push_back(m);
    calls.push_back("message " + m.text + m.file_line);
}
std::optional<std::int32_t> RecordingView::choose_colour(std::int32_t) {
    calls.push_back("colour");
    // An empty optional queued among the answers also cancels, so a test can cancel once and
    // choose a colour later.
    if (colour_answers.empty()) return std::nullopt;
    auto a = colour_answers.front();
    colour_answers.pop_front();
    return a;
}
void RecordingView::beep() {
    calls.push_back("beep");
}
void RecordingView::set_focus(ControlId c) {
    calls.push_back("focus " + Control_name(c));
}
void RecordingView::caret_to_end(ControlId c) {
    calls.push_back("caret " + Control_name(c));
}
void RecordingView::changed(ControlId c) {
    changes.push_back(c);
}
void RecordingView::paint_now() {
    ++paints;
}
void RecordingView::close_window() {
    calls.push_back("close");
}

int RecordingView::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
// Queued colour answers survive, since they are input for the test and not a record.
void RecordingView::clear() {
    calls.clear();
    messages.clear();
    changes.clear();
    paints = 0;
}

WorkingFolder::WorkingFolder() {
    // The process id keeps test programs running side by side apart, the serial number the folders
    // within one program.
    static std::atomic<int> serial{0};
    previous_ = std::filesystem::current_path();
    // Japanese characters in the folder's name: the tool must work in any folder the host uses.
    std::u8string name = u8"orvalinder-作業-";
    for (char c : std::to_string(ORV_GETPID()) + "-" + std::to_string(serial++))
        name.push_back(static_cast<char8_t>(c));
    path_ = std::filesystem::temp_directory_path() / std::filesystem::path(name);
    // An earlier process with the same id may have left its folder behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}
WorkingFolder::~WorkingFolder() {
    std::error_code ec;
    // The folder is left before it is removed, because Windows refuses to delete a current folder.
    // The error_code overloads keep the destructor from throwing.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}
void WorkingFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(path_ / name, std::ios::binary);
    f << bytes;
    // A failed open shows up here too, since it leaves the stream in a failed state.
    if (!f) throw std::runtime_error("cannot write " + name);
}
std::string WorkingFolder::read(const std::string& name) const {
    // A file that cannot be opened reads as empty text; exists() tells the two cases apart.
    std::ifstream f(path_ / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
bool WorkingFolder::exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
}
std::vector<std::string> WorkingFolder::new_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".tmp")) names.push_back(std::move(name));
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Fixture(const std::string& name) {
    std::ifstream f(std::filesystem::path(ORV_FIXTURES) / name, std::ios::binary);
    if (!f) throw std::runtime_error("missing fixture " + name);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Undoes Crlf for lines that hold no CR LF themselves. "a\r\n\r\nb" gives "a", "" and "b"; empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // Text after the last CR LF is kept as a line of its own.
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

}  // namespace orv::test
