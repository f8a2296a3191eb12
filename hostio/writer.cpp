// The writer of "temp.txt": "hd", the passed records, the generated figures, the stored elements.
#include "hostio/writer.h"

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

void En_write(const RunState& rs, Output& o, int check18) {
    for (std::int32_t i = 1; i <= rs.En_Count && i <= rs.En_List.n(); ++i) {
        const En_Rec& e = rs.En_List[i];
        if (!stays(e, check18)) continue;
        syntax::Append_circle_element(o.text(), e.Ly, e.Ty, e.Color, e.lw, e.x1, e.y1, e.Hankei);
        o.element_done();
    }
}

// Arcs, ellipses and elliptical arcs are written alike.
void arc_list_write(const ElementList<Enko_Rec>& list, std::int32_t count, Output& o, int check18) {
    for (std::int32_t i = 1; i <= count && i <= list.n(); ++i) {
        const Enko_Rec& e = list[i];
        if (!stays(e, check18)) continue;
        syntax::Append_arc_element(o.text(), e.Ly, e.Ty, e.Color, e.lw, e.x1, e.y1, e.Hankei,
                                   e.S_kaku, e.E_kaku, e.Henpei, e.Katamuki);
        o.element_done();
    }
}

void Enko_write(const RunState& rs, Output& o, int check18) {
    arc_list_write(rs.Enko_List, rs.Enko_Count, o, check18);
}
void Daen_write(const RunState& rs, Output& o, int check18) {
    arc_list_write(rs.Daen_List, rs.Daen_Count, o, check18);
}
void Daenko_write(const RunState& rs, Output& o, int check18) {
    arc_list_write(rs.Daenko_List, rs.Daenko_Count, o, check18);
}

void Point_write(const RunState& rs, Output& o, int check18) {
    for (std::int32_t i = 1; i <= rs.Ten_Count && i <= rs.Ten_List.n(); ++i) {
        const Ten_Rec& e = rs.Ten_List[i];
        if (!stays(e, check18)) continue;
        syntax::Append_point_element(o.text(), e.Ly, e.Color, e.x1, e.y1);
        o.element_done();
    }
}

void Sc_write(const RunState& rs, Output& o, int check18) {
    for (std::int32_t i = 1; i <= rs.Sc_Count && i <= rs.Sc_List.n(); ++i) {
        const Sc_Rec& e = rs.Sc_List[i];
        if (!stays(e, check18)) continue;
        syntax::Append_solid_element(o.text(), e.Ly, e.Color, e.x1, e.y1, e.Hankei, e.Henpei,
                                     e.Katamuki, e.S_kaku, e.EnkoKaku, e.Flag);
        o.element_done();
    }
}

// The stored elements, list by list. In the multiple-circle mode the reduction has written the
// circles into Out_Text; the other kinds are still written back, since the host deletes every
// selected figure that the result does not give back.
void write_lists(const RunState& rs, Output& o, int check17, int check18) {
    if (check17 == 0) En_write(rs, o, check18);
    Enko_write(rs, o, check18);
    Daen_write(rs, o, check18);
    Daenko_write(rs, o, check18);
    Point_write(rs, o, check18);
    Sc_write(rs, o, check18);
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
