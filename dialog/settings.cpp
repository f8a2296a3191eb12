// The settings file "orvalinder.dat": writing the dialog's 62 values, and restoring them through
// the dialog's rules so that a loaded state is one that clicks and typing could have made.
#include "dialog/settings.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "core/conversions.h"
#include "core/files.h"
#include "dialog/model.h"

namespace orv {
namespace {

constexpr const char* kSettingsFile = "orvalinder.dat";
constexpr std::string_view kWord = "orvalinder";
// No value of the file is longer than a few dozen characters: a longer line is a damaged one.
// So a wrong or broken file under this name (megabytes in one line) is neither read whole nor
// run character by character through a field's filter, one beep each. The 62 lines of a file
// that is not damaged fit in the bytes that are read.
constexpr std::size_t kLongestValue = 1024;
constexpr std::size_t kLongestFile = 62 * (kLongestValue + 2);

// Lines of a text: a line ends at CR LF or at a lone CR. A lone LF stays in the line, since a
// field may hold one (every character below 32 passes the field's filter) and the file must
// read back as it was written. A last line without a line end is still a line.
class LineReader {
  public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}
    std::optional<std::string_view> next() {
        if (done_ || rest_.empty()) return std::nullopt;
        std::size_t end = rest_.find('\r');
        std::string_view line = rest_.substr(0, end);
        if (end == std::string_view::npos) {
            done_ = true;
        } else {
            std::size_t skip = end + 1;
            if (skip < rest_.size() && rest_[skip] == '\n') ++skip;
            rest_.remove_prefix(skip);
        }
        return line;
    }

  private:
    std::string_view rest_;
    bool done_ = false;
};

std::optional<int> line_int(std::string_view line) {
    std::optional<double> value = To_Double(line);
    if (!value) return std::nullopt;
    std::optional<std::int16_t> rounded = To_Int(*value);
    if (!rounded) return std::nullopt;
    return *rounded;
}

bool same_letters_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// An option line: "True" or "False" in any letter case, or a number (not 0 selects).
std::optional<bool> line_bool(std::string_view line) {
    if (same_letters_ignoring_case(line, "True")) return true;
    if (same_letters_ignoring_case(line, "False")) return false;
    std::optional<double> value = To_Double(line);
    if (!value) return std::nullopt;
    return *value != 0;
}

// Applies the lines after the first, in the order of the file, each at once through the
// model; false at the first line that is missing or that its control does not take.
class Loader {
  public:
    Loader(DialogModel& dialog, LineReader& lines) : dialog_(dialog), lines_(lines) {}

    // The next value line; nothing when the file has ended or the line is too long for a value.
    std::optional<std::string_view> next() {
        std::optional<std::string_view> line = lines_.next();
        if (line && line->size() > kLongestValue) return std::nullopt;
        return line;
    }

    bool check(Ctl box, int index) {
        auto line = next();
        if (!line) return false;
        std::optional<int> value = line_int(*line);
        return value && dialog_.set_check(box, index, *value);
    }
    bool combo(Ctl list, int index) {
        auto line = next();
        if (!line) return false;
        std::optional<int> selected = line_int(*line);
        return selected && dialog_.set_combo(list, index, *selected);
    }
    bool text(Ctl field, int index) {
        auto line = next();
        return line && dialog_.set_text(field, index, std::string(*line));
    }
    bool swatch(Ctl shape) {
        auto line = next();
        if (!line) return false;
        std::optional<std::int32_t> colour = To_Long(*line);
        return colour && dialog_.set_swatch(shape, *colour);
    }
    bool option(int index) {
        auto line = next();
        if (!line) return false;
        std::optional<bool> selected = line_bool(*line);
        return selected && dialog_.set_option(index, *selected);
    }

    // Lines 2 to 62. The kind boxes come before their conditions, and the texts after the boxes
    // whose rules would empty them, so the order is part of the format.
    bool all() {
        for (int i = 0; i < 6; ++i) {
            if (!check(Ctl::Check10, i) || !check(Ctl::Check11, i)) return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (!combo(Ctl::Combo11, i)) return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (!text(Ctl::Text10, i)) return false;
        }
        if (!swatch(Ctl::Shape1)) return false;
        for (int i = 0; i < 8; ++i) {
            if (!check(Ctl::Check12, i)) return false;
        }
        for (int i = 0; i < 12; ++i) {
            if (!check(Ctl::Check13, i)) return false;
        }
        for (int i = 0; i < 2; ++i) {
            if (!combo(Ctl::Combo12, i)) return false;
        }
        // Text11(7), the scale, is not kept between runs.
        for (int i = 0; i < 7; ++i) {
            if (!text(Ctl::Text11, i)) return false;
        }
        if (!swatch(Ctl::Shape2)) return false;
        if (!check(Ctl::Check1, 0) || !check(Ctl::Check17, 0) || !check(Ctl::Check18, 0)) {
            return false;
        }
        for (int i = 0; i < 9; ++i) {
            if (!option(i)) return false;
        }
        return true;
    }

  private:
    DialogModel& dialog_;
    LineReader& lines_;
};

void add_line(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// A field's text as a line that loads back: the part before a CR, which would end the line
// and shift every later value by one (a number pasted with its line end keeps it, since some
// fields take every character below 32), and no longer than the loading takes. Val_Text reads
// the same number from that part, as it stops at a CR and a double holds far fewer digits; the
// filters leave only ASCII characters to cut between.
void add_value_line(std::string& out, std::string_view text) {
    add_line(out, text.substr(0, std::min(text.find('\r'), kLongestValue)));
}

}  // namespace

std::string Settings_Load(DialogModel& dialog, const std::string& Work_Path) {
    std::string bytes;
    std::string error;
    int reason = 0;
    if (!Read_whole_file(Work_Path + kSettingsFile, bytes, error, kLongestFile, &reason)) {
        // Opening never waits, so a pipe or a device under the name is found here rather than
        // hanging the start or reading without end; it is worth a word, since the next run's
        // save replaces it. A folder is merely unreadable (and no save can replace it).
        if (reason == kNotRegularFile) return error;
        return {};
    }
    Settings_Load_bytes(dialog, bytes);
    return {};
}

void Settings_Load_bytes(DialogModel& dialog, std::string_view bytes) {
    LineReader lines(bytes);
    std::optional<std::string_view> first = lines.next();
    if (!first || !first->starts_with(kWord)) return;
    // What was set before a bad line stays set; the rest keeps its start state.
    Loader(dialog, lines).all();
}

std::string Settings_text(const DialogState& dlg) {
    std::string out;
    out.reserve(512);
    add_line(out, kWord);
    for (std::size_t i = 0; i < 6; ++i) {
        add_line(out, Print_Num(dlg.Check10[i].value));
        add_line(out, Print_Num(dlg.Check11[i].value));
    }
    for (const ComboBox& list : dlg.Combo11) add_line(out, Print_Num(list.selected));
    for (const TextBox& field : dlg.Text10) add_value_line(out, field.text);
    add_line(out, Print_Num(dlg.Shape1.colour));
    for (const CheckBox& box : dlg.Check12) add_line(out, Print_Num(box.value));
    for (const CheckBox& box : dlg.Check13) add_line(out, Print_Num(box.value));
    for (const ComboBox& list : dlg.Combo12) add_line(out, Print_Num(list.selected));
    for (std::size_t i = 0; i < 7; ++i) add_value_line(out, dlg.Text11[i].text);
    add_line(out, Print_Num(dlg.Shape2.colour));
    add_line(out, Print_Num(dlg.Check1.value));
    add_line(out, Print_Num(dlg.Check17.value));
    add_line(out, Print_Num(dlg.Check18.value));
    for (bool selected : dlg.Option1) add_line(out, Print_Bool(selected));
    return out;
}

bool Settings_Save(const DialogState& dlg, const std::string& Work_Path, std::string& error) {
    // The new file replaces the old one only once it is complete, so a failed write leaves the
    // settings of the last run as they were.
    ReplacingFile file(Work_Path + kSettingsFile);
    if (!file.open() || !file.write(Settings_text(dlg)) || !file.commit()) {
        error = file.error();
        return false;
    }
    return true;
}

}  // namespace orv
