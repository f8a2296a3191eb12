// The preview: the interface file read once into the element lists and the figures of the
// drawing, then for each state of the dialog the run's own validation and conversion into a
// run state of its own, whose generated figures are read back from their text as the
// conversion hands it over.
#include "preview/preview.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>

#include "convert/convert.h"
#include "core/conversions.h"
#include "core/parallel.h"
#include "dialog/conditions.h"
#include "dialog/model.h"
#include "dialog/validation.h"
#include "run/run.h"

namespace orv::preview {
namespace {

constexpr const char* kKindNames[6] = {"円", "円弧", "楕円", "楕円弧", "点", "ソリッド円"};

class QuietProgress : public ReadProgress {
  public:
    void line_count(std::int32_t) override {}
    void at_line(std::int32_t, double) override {}
    void finished() override {}
};

// Reads texts into figures on up to `workers` threads, each text into a block of its own, and
// joins the blocks in the texts' order. Each text must begin where a record begins with its own
// attribute lines, as every piece of generated figures does (the conversion hands its text over
// after whole figures, and every figure writes its attribute lines), so that each text reads
// alone as it reads after the others.
void Figures_of_texts(const std::vector<std::string_view>& texts, FigureList& out,
                      unsigned workers) {
    // A figure takes a line of 32 bytes or more, nearly always: room for that many, so that a
    // block seldom grows by copying itself.
    auto room_for = [](std::size_t bytes) { return bytes / 32 + 16; };
    const std::size_t threads = std::min<std::size_t>(workers, texts.size());
    if (threads <= 1) {
        std::size_t bytes = 0;
        for (std::string_view text : texts) bytes += text.size();
        std::vector<Figure> block;
        block.reserve(room_for(bytes));
        RecordFigures reader(block);
        for (std::string_view text : texts) reader.read(text);
        out.append(std::move(block));
        return;
    }
    std::vector<std::vector<Figure>> blocks(texts.size());
    Run_on_threads(threads, [&](std::size_t t) {
        for (std::size_t i = t; i < texts.size(); i += threads) {
            blocks[i].reserve(room_for(texts[i].size()));
            RecordFigures reader(blocks[i]);
            reader.read(texts[i]);
        }
    });
    for (std::vector<Figure>& block : blocks) out.append(std::move(block));
}

// The passed records in stretches for Figures_of_texts: each begins at a "lg" or "ly" line,
// where every passed record's own attribute lines begin.
std::vector<std::string_view> Record_stretches(std::string_view text, std::size_t count) {
    // A thread is worth it for a megabyte or so.
    count = std::min(count, text.size() / (std::size_t{1} << 20) + 1);
    std::vector<std::string_view> stretches;
    const std::size_t step = text.size() / std::max<std::size_t>(count, 1) + 1;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t at = from + step;
        while (at < text.size()) {
            at = text.find('\n', at);
            if (at == std::string_view::npos) break;
            ++at;
            if (text.compare(at, 2, "lg") == 0 || text.compare(at, 2, "ly") == 0) break;
        }
        if (at == std::string_view::npos || at > text.size()) at = text.size();
        stretches.push_back(text.substr(from, at - from));
        from = at;
    }
    return stretches;
}

// Takes the generated figures' text as the conversion hands it over and reads it into figures,
// a few pieces at a time on several threads, so that the whole text of a large result is never
// held. The pieces are read on a thread of the sink's own while the conversion goes on making
// the next ones; at most two batches wait. Once the preview is cancelled it only drops the text:
// the conversion cannot be stopped inside a pass, the reading can.
class FigureSink : public ResultSink {
  public:
    FigureSink(FigureList& out, const std::function<bool()>& cancelled, unsigned workers)
        : out_(out), cancelled_(cancelled), workers_(std::max(1u, workers)) {
        if (workers_ > 1) reader_ = std::thread([this] { read_batches(); });
    }
    ~FigureSink() override { finish(); }
    FigureSink(const FigureSink&) = delete;
    FigureSink& operator=(const FigureSink&) = delete;

    // Pieces read by each thread of a batch: a batch of a few megabytes starts its threads
    // seldom enough that, on a busy machine, waiting for them to be scheduled costs little.
    static constexpr std::size_t kPiecesPerThread = 4;

    void take(std::string& text) override {
        if (stopped() || text.empty()) {
            text.clear();
            return;
        }
        take_buffer(std::move(text));
        text = spare();
    }
    // A buffer handed on whole needs no spare in its place.
    void take_buffer(std::string&& text) override {
        if (stopped() || text.empty()) return;
        held_.push_back(std::move(text));
        if (held_.size() >= kPiecesPerThread * workers_) hand_over();
    }
    // Reads what is held and waits for the reading; the caller hands over the rest of its text
    // first. The figures are complete once it has returned.
    void finish() {
        if (!stopped()) hand_over();
        held_.clear();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_.wait(lock, [this] { return !busy_; });
            done_ = true;
        }
        wake_.notify_all();
        if (reader_.joinable()) reader_.join();
    }
    bool stopped() {
        if (!stopped_ && cancelled_) stopped_ = cancelled_();
        if (stopped_) abandoned_ = true;
        return stopped_;
    }

  private:
    void hand_over() {
        if (held_.empty()) return;
        if (workers_ <= 1) {
            read(held_);
            held_.clear();
            return;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_.wait(lock, [this] { return !busy_; });
            batch_.swap(held_);
            busy_ = true;
        }
        wake_.notify_all();
        held_.clear();
    }
    void read_batches() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return busy_ || done_; });
                if (!busy_) return;
            }
            if (!abandoned_) read(batch_);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                busy_ = false;
            }
            idle_.notify_all();
        }
    }
    void read(std::vector<std::string>& pieces) {
        std::vector<std::string_view> texts(pieces.begin(), pieces.end());
        Figures_of_texts(texts, out_, workers_);
        std::lock_guard<std::mutex> lock(spares_mutex_);
        for (std::string& piece : pieces) {
            piece.clear();
            spares_.push_back(std::move(piece));
        }
        pieces.clear();
    }
    std::string spare() {
        std::string buffer;
        {
            std::lock_guard<std::mutex> lock(spares_mutex_);
            if (!spares_.empty()) {
                buffer = std::move(spares_.back());
                spares_.pop_back();
                return buffer;
            }
        }
        buffer.reserve(kBufferCapacity);
        return buffer;
    }

    FigureList& out_;  // the reading thread's until finish() has returned
    const std::function<bool()>& cancelled_;
    const unsigned workers_;
    std::vector<std::string> held_;   // the conversion's side
    std::vector<std::string> batch_;  // the reading thread's while busy_
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;
    bool done_ = false;
    std::atomic<bool> abandoned_{false};
    std::mutex spares_mutex_;
    std::vector<std::string> spares_;
    bool stopped_ = false;
    std::thread reader_;
};

// The figures of a list's elements behind those before it, made in parallel parts on a long list.
// The elements are taken where the list holds them, not through the list, which the conversion
// moves into a run state of its own while they are read.
template <typename Rec>
void Add_list(Source& source, std::size_t kind, std::span<const Rec> elements,
              const Sharing& share) {
    const std::size_t n = elements.size();
    source.kind_first[kind] = source.figures.size();
    source.kind_count[kind] = n;
    const std::size_t parts = share.parts_for(n, share.min_part_elements);
    std::vector<std::vector<Figure>> blocks(parts);
    Run_on_threads(parts, [&](std::size_t p) {
        const std::size_t from = n * p / parts, to = n * (p + 1) / parts;
        blocks[p].reserve(to - from);
        for (std::size_t i = from; i < to; ++i) blocks[p].push_back(Figure_of(elements[i]));
    });
    for (std::vector<Figure>& block : blocks) source.figures.append(std::move(block));
}

// The elements of a list, from index 1 on.
template <typename Rec>
std::span<const Rec> Elements_of(const ElementList<Rec>& list) {
    const Rec* slot0 = &list[0];
    return {slot0 + 1, static_cast<std::size_t>(list.n())};
}

template <typename Rec>
void Clear_marks(ElementList<Rec>& list) {
    for (std::int32_t i = 1; i <= list.n(); ++i) list[i].Conv_Mark = 0;
}

// What becomes of each element of a list, as the result writer decides it: a converted element
// is left out unless Check18 keeps it, and a list that is not written back at all (the circles
// outside the value 0 of Check17: the reduction writes its circles instead) loses every element.
template <typename Rec>
void Fates_of_list(const ElementList<Rec>& list, std::size_t first, bool all_selected,
                   bool written_back, int check18, std::vector<Fate>& fate, std::size_t& selected) {
    for (std::int32_t i = 1; i <= list.n(); ++i) {
        const bool converted = all_selected || list[i].Conv_Mark == kConverted;
        if (converted) ++selected;
        Fate& f = fate[first + static_cast<std::size_t>(i - 1)];
        if (!written_back || (converted && check18 == 0)) {
            f = Fate::Removed;
        } else {
            f = converted ? Fate::SelectedKept : Fate::Unchanged;
        }
    }
}

}  // namespace

std::unique_ptr<Previewer> Previewer::From_file(const std::string& work_path) {
    std::unique_ptr<Previewer> p(new Previewer);
    p->rs_.Work_Path = work_path;
    p->rs_.Share.workers = Run_threads();
    QuietProgress progress;
    p->read_ = Jwc_temp_read(p->rs_, progress);
    p->after_reading();
    return p;
}

std::unique_ptr<Previewer> Previewer::From_bytes(std::string_view bytes, unsigned workers) {
    std::unique_ptr<Previewer> p(new Previewer);
    p->rs_.Share.workers = std::max(1u, workers);
    p->read_ = Read_interface_bytes(p->rs_, bytes, nullptr);
    p->after_reading();
    return p;
}

Previewer::~Previewer() {
    if (source_made_.valid()) source_made_.wait();
}

void Previewer::after_reading() {
    auto source = std::make_shared<Source>();
    source_ = source;
    if (read_.status != ReadStatus::Ok) {
        rs_.empty_lists();
        std::string().swap(rs_.Other_Text);
        return;
    }
    // The figures of the drawing are made on a thread of their own while the first preview
    // converts: the conversion reads the elements and writes only their marks, which the figures
    // do not read. The thread takes the elements where the lists hold them, since the lists
    // themselves move into each preview's run state; their blocks stay where they are.
    source_made_ = std::async(
        std::launch::async,
        [source, share = rs_.Share, passed_text = std::move(rs_.Other_Text),
         circles = Elements_of(rs_.En_List), arcs = Elements_of(rs_.Enko_List),
         ellipses = Elements_of(rs_.Daen_List), elliptical_arcs = Elements_of(rs_.Daenko_List),
         points = Elements_of(rs_.Ten_List), solids = Elements_of(rs_.Sc_List)]() mutable {
            const unsigned workers = std::max(1u, share.workers);
            Figures_of_texts(Record_stretches(passed_text, 4 * std::size_t{workers}),
                             source->figures, workers);
            std::string().swap(passed_text);
            source->passed = source->figures.size();
            Add_list(*source, 0, circles, share);
            Add_list(*source, 1, arcs, share);
            Add_list(*source, 2, ellipses, share);
            Add_list(*source, 3, elliptical_arcs, share);
            Add_list(*source, 4, points, share);
            Add_list(*source, 5, solids, share);
            for (const Figure& f : source->figures) source->bounds.add(Bounds_of(f));
        });
    // The passed records are the thread's now; the conversion does not read them.
    rs_.Other_Text.clear();
}

const std::shared_ptr<const Source>& Previewer::source() {
    if (source_made_.valid()) source_made_.get();
    return source_;
}

std::shared_ptr<const Preview> Previewer::make(const DialogState& shown,
                                               const std::function<bool()>& cancelled) {
    auto preview = std::make_shared<Preview>();
    // The figures of the drawing, once their thread has made them: only for the result.
    auto with_source = [&]() -> std::shared_ptr<const Preview> {
        preview->source = source();
        return preview;
    };
    preview->multiple_circle_mode = shown.Check17.ticked();

    // The steps of "実行" in their order: validation, then what reading found. The validation
    // may correct the conditions it accepts; the run converts with them so corrected, and so
    // does the preview, on its copy of the dialog.
    HeadlessView quiet;
    DialogModel copy(quiet, shown);
    if (!shown.Check17.ticked()) {
        if (const std::optional<Refusal> refusal = Input_Check(copy)) {
            preview->outcome = Outcome::Refused;
            preview->message = {refusal->message(), {}};
            return with_source();
        }
    }
    const DialogState& dlg = copy.state();
    if (read_.status == ReadStatus::UnexpectedData) {
        preview->outcome = Outcome::UnexpectedData;
        preview->message = Unexpected_data_message(read_);
        return with_source();
    }
    if (read_.status == ReadStatus::FileError) {
        preview->outcome = Outcome::Unreadable;
        preview->message = {read_.error, {}};
        return with_source();
    }
    if (cancelled && cancelled()) return nullptr;

    // A run state of the preview's own, as a run starts it, with the lists as read.
    RunState rs;
    rs.Share = rs_.Share;
    static_cast<ElementStore&>(rs) = std::move(static_cast<ElementStore&>(rs_));
    struct GiveBack {
        RunState& from;
        RunState& to;
        ~GiveBack() {
            static_cast<ElementStore&>(to) = std::move(static_cast<ElementStore&>(from));
        }
    } give_back{rs, rs_};
    Clear_marks(rs.En_List);
    Clear_marks(rs.Enko_List);
    Clear_marks(rs.Daen_List);
    Clear_marks(rs.Daenko_List);
    Clear_marks(rs.Ten_List);
    Clear_marks(rs.Sc_List);
    FigureSink spill(preview->generated, cancelled, rs.Share.workers);
    rs.Sink = &spill;
    // The base point a press would keep from an earlier press plays a part only with
    // "基点固定" unticked, and then none: a circle is moved only with it ticked.
    Convert_press(rs, dlg, Base_point(dlg, 0), nullptr,
                  [&spill](std::uint8_t) { return !spill.stopped(); });
    spill.take(rs.Out_Text);
    spill.finish();
    rs.Sink = nullptr;
    if (spill.stopped()) return nullptr;

    // What becomes of each figure of the interface file.
    const Source& source = *with_source()->source;
    preview->fate.assign(source.figures.size(), Fate::Unchanged);
    Counts& counts = preview->counts;
    const int check18 = dlg.Check18.value;
    // The reduction takes every circle; a pass only those it converted.
    Fates_of_list(rs.En_List, source.kind_first[0], dlg.Check17.ticked(), dlg.Check17.value == 0,
                  check18, preview->fate, counts.selected[0]);
    Fates_of_list(rs.Enko_List, source.kind_first[1], false, true, check18, preview->fate,
                  counts.selected[1]);
    Fates_of_list(rs.Daen_List, source.kind_first[2], false, true, check18, preview->fate,
                  counts.selected[2]);
    Fates_of_list(rs.Daenko_List, source.kind_first[3], false, true, check18, preview->fate,
                  counts.selected[3]);
    Fates_of_list(rs.Ten_List, source.kind_first[4], false, true, check18, preview->fate,
                  counts.selected[4]);
    Fates_of_list(rs.Sc_List, source.kind_first[5], false, true, check18, preview->fate,
                  counts.selected[5]);
    for (Fate f : preview->fate) (f == Fate::Removed ? counts.removed : counts.kept) += 1;
    counts.written = preview->generated.size();
    preview->bounds = source.bounds;
    for (const Figure& f : preview->generated) preview->bounds.add(Bounds_of(f));
    return preview;
}

bool Affects_preview(Ctl control) {
    if (Is_check_box(control)) return true;
    switch (control) {
        case Ctl::Combo11:
        case Ctl::Combo12:
        case Ctl::Text10:
        case Ctl::Text11:
        case Ctl::Option1:
        case Ctl::Shape1:
        case Ctl::Shape2:
            return true;
        default:  // Text1, the buttons, the frames, the progress bar and the message window
            return false;
    }
}

std::vector<Figure> Result_figures(const Preview& p) {
    std::vector<Figure> out;
    if (p.outcome != Outcome::Figures || !p.source) return out;
    const Source& s = *p.source;
    out.reserve(s.figures.size() + p.generated.size());
    auto figure = s.figures.begin();
    for (std::size_t i = 0; i < s.passed; ++i) out.push_back(*figure++);
    out.insert(out.end(), p.generated.begin(), p.generated.end());
    for (std::size_t i = s.passed; i < s.figures.size(); ++i, ++figure)
        if (p.fate[i] != Fate::Removed) out.push_back(*figure);
    return out;
}

std::string Counts_line(const Preview& p) {
    if (p.outcome != Outcome::Figures) {
        std::string text = p.message.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        return text;
    }
    const Counts& c = p.counts;
    std::string line = p.multiple_circle_mode ? "多重円 " : "選択 ";
    bool any = false;
    for (std::size_t k = 0; k < 6; ++k) {
        if (c.selected[k] == 0) continue;
        if (any) line += "・";
        line += kKindNames[k];
        // Each piece is appended on its own: a text put before a number's string (" " + ...)
        // makes GCC 12 at -O3 warn of an overlapping copy that cannot happen (-Wrestrict).
        line += " ";
        line += Num_Str(static_cast<long long>(c.selected[k]));
        any = true;
    }
    if (!any) line += "なし";
    line += kCountsSeparator;
    line += "書き出す図形 ";
    line += Num_Str(static_cast<long long>(c.written));
    line += kCountsSeparator;
    line += "元図形 残す ";
    line += Num_Str(static_cast<long long>(c.kept));
    line += "・消える ";
    line += Num_Str(static_cast<long long>(c.removed));
    return line;
}

}  // namespace orv::preview
