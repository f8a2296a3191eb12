// The writer of "temp.txt": "hd", the passed records, the generated figures, the stored elements.
#include "hostio/writer.h"

#include <string>
#include <vector>

#include "core/parallel.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

constexpr const char* kResultName = "temp.txt";
constexpr std::string_view kHeader = "hd\r\n";
// The list writers format into a buffer of this size before it goes to the file, so that a
// million elements never make a second copy of the whole result, and each piece is written
// while it is still in the cache.
constexpr std::size_t kChunk = kSpillPiece;

// Where the list writers' lines go: a buffer that is handed to the file whenever it is full,
// or, without a file, the whole text.
class Output {
  public:
    explicit Output(ReplacingFile* file) : file_(file) {
        if (file_) text_.reserve(kChunk + 4096);
    }

    std::string& text() { return text_; }
    // Called after each element: hands a full buffer to the file.
    void element_done() {
        if (file_ && text_.size() >= kChunk) flush();
    }
    bool flush() {
        if (file_ && !text_.empty()) {
            ok_ = ok_ && file_->write(text_);
            text_.clear();
        }
        return ok_;
    }
    bool ok() const { return ok_; }
    // Text formatted elsewhere, in its place after what is there.
    void append(std::string_view text) {
        if (text.empty()) return;
        if (file_) {
            flush();
            ok_ = ok_ && file_->write(text);
        } else {
            text_.append(text);
        }
    }

  private:
    ReplacingFile* file_;
    std::string text_;
    bool ok_ = true;
};

// An element is left out when it was converted, unless the converted elements are to stay.
template <typename Rec>
bool stays(const Rec& rec, int check18) {
    return !(rec.Conv_Mark == kConverted && check18 == 0);
}

void format(std::string& out, const En_Rec& e) {
    syntax::Append_circle_element(out, e.Ly, e.Ty, e.Color, e.lw, e.x1, e.y1, e.Hankei);
}

// Arcs, ellipses and elliptical arcs are written alike.
void format(std::string& out, const Enko_Rec& e) {
    syntax::Append_arc_element(out, e.Ly, e.Ty, e.Color, e.lw, e.x1, e.y1, e.Hankei, e.S_kaku,
                               e.E_kaku, e.Henpei, e.Katamuki);
}

void format(std::string& out, const Ten_Rec& e) {
    syntax::Append_point_element(out, e.Ly, e.Color, e.x1, e.y1);
}

void format(std::string& out, const Sc_Rec& e) {
    syntax::Append_solid_element(out, e.Ly, e.Color, e.x1, e.y1, e.Hankei, e.Henpei, e.Katamuki,
                                 e.S_kaku, e.EnkoKaku, e.Flag);
}

// The elements of a list that stay, from 1 to count. A long list is formatted in rounds, each
// cut into parts that are formatted beside each other and written in order.
template <typename Rec>
void write_list(const ElementList<Rec>& list, std::int32_t count, Output& o, int check18,
                const Sharing& share) {
    const std::int32_t n = count < list.n() ? count : list.n();
    if (n < 1) return;
    const std::size_t parts =
        share.parts_for(static_cast<std::size_t>(n), share.min_part_elements);
    if (parts == 1) {
        for (std::int32_t i = 1; i <= n; ++i) {
            if (!stays(list[i], check18)) continue;
            format(o.text(), list[i]);
            o.element_done();
        }
        return;
    }
    std::vector<std::string> texts(parts);
    const auto round = static_cast<std::int32_t>(parts * share.min_part_elements);
    for (std::int32_t start = 1; start <= n; start += round) {
        const std::int32_t end = n + 1 - start > round ? start + round : n + 1;
        Run_beside(parts, [&](std::size_t p) {
            const auto size = static_cast<std::size_t>(end - start);
            const auto from = start + static_cast<std::int32_t>(size * p / parts);
            const auto to = start + static_cast<std::int32_t>(size * (p + 1) / parts);
            std::string& text = texts[p];
            for (std::int32_t i = from; i < to; ++i)
                if (stays(list[i], check18)) format(text, list[i]);
        });
        for (std::string& text : texts) {
            o.append(text);
            text.clear();
        }
    }
}

// The stored elements, list by list. In the multiple-circle mode the reduction has written the
// circles into Out_Text; the other kinds are still written back, since the host deletes every
// selected figure that the result does not give back.
// A kind that the reader kept as text has an empty list, and the others no text.
void write_lists(const RunState& rs, Output& o, int check17, int check18) {
    if (check17 == 0) write_list(rs.En_List, rs.En_Count, o, check18, rs.Share);
    o.append(rs.Kept_Text[0]);
    write_list(rs.Enko_List, rs.Enko_Count, o, check18, rs.Share);
    o.append(rs.Kept_Text[1]);
    write_list(rs.Daen_List, rs.Daen_Count, o, check18, rs.Share);
    o.append(rs.Kept_Text[2]);
    write_list(rs.Daenko_List, rs.Daenko_Count, o, check18, rs.Share);
    o.append(rs.Kept_Text[3]);
    write_list(rs.Ten_List, rs.Ten_Count, o, check18, rs.Share);
    o.append(rs.Kept_Text[4]);
    write_list(rs.Sc_List, rs.Sc_Count, o, check18, rs.Share);
    o.append(rs.Kept_Text[5]);
}

}  // namespace

ResultWriter::ResultWriter(const std::string& work_path) : file_(work_path + kResultName) {}

bool ResultWriter::open() {
    if (!opened_) {
        opened_ = true;
        ok_ = file_.open() && file_.write(kHeader);
    }
    return ok_;
}

void ResultWriter::take(std::string& text) {
    // After a failure the text is dropped all the same: nothing of this result will be used,
    // and keeping it would hold the whole result in memory after all.
    if (open()) ok_ = file_.write(text);
    text.clear();
}

WriteResult ResultWriter::finish(const RunState& rs, int check17, int check18) {
    WriteResult result;
    bool ok = open() && file_.write(rs.Other_Text) && file_.write(rs.Out_Text);
    if (ok) {
        Output lists(&file_);
        write_lists(rs, lists, check17, check18);
        ok = lists.flush() && file_.commit();
    }
    if (!ok) {
        // ReplacingFile has removed its new file; an earlier "temp.txt" is untouched.
        result.ok = false;
        result.error = file_.error();
    }
    return result;
}

WriteResult Temp_text_Write(const RunState& rs, int check17, int check18) {
    ResultWriter writer(rs.Work_Path);
    return writer.finish(rs, check17, check18);
}

std::string Result_text(const RunState& rs, int check17, int check18) {
    Output o(nullptr);
    std::string& text = o.text();
    text.reserve(kHeader.size() + rs.Other_Text.size() + rs.Out_Text.size());
    text.append(kHeader);
    text.append(rs.Other_Text);
    text.append(rs.Out_Text);
    write_lists(rs, o, check17, check18);
    return text;
}

}  // namespace orv
