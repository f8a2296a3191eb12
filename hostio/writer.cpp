// The writer of "temp.txt": "hd", the passed records, the generated figures, the stored elements.
#include "hostio/writer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "core/parallel.h"
#include "hostio/record_syntax.h"

namespace orv {
namespace {

constexpr const char* kResultName = "temp.txt";
constexpr std::string_view kHeader = "hd\r\n";
// The list writers format into a buffer of this size before it goes to the file, so that a
// million elements never make a second copy of the whole result, and each buffer is written
// while it is still in the cache.
constexpr std::size_t kChunk = kBufferSize;

}  // namespace

// Writes the buffers of the result on a thread of its own, in the order they are handed over, so
// that the run goes on reading and converting while the system copies the bytes. A block is a
// buffer that the queue takes over (and gives back to its pool once written), or a view of text
// that stays in place until the queue is closed. Where no thread can be started, every block is
// written at once.
//
// Handing a block over never waits: its text is in memory already. What waits is asking for an
// empty buffer while the writing is behind: new memory would only hold more text for the queue,
// so the buffer is one that the queue has written (and the run is held up only where the file
// is slower than the run). Text that a part held until its turn thus goes to the queue at once,
// however much of it there is, and the run goes on making more text into the buffers as they
// are written.
class WriteQueue {
  public:
    explicit WriteQueue(ReplacingFile& file) : file_(file) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // Written at once, below.
        }
    }
    ~WriteQueue() { close(); }
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    void put(std::string&& text) { add(Block{std::move(text), {}}); }
    void put_view(std::string_view text) { add(Block{{}, text}); }

    // An empty buffer for the next text: one that has been written, where there is one. While
    // more than kMostWaiting bytes of buffers wait, it waits for one to be written. Safe to
    // call from several threads.
    std::string buffer() {
        if (thread_.joinable() && !pool_.has_free()) {
            std::unique_lock<std::mutex> lock(mutex_);
            written_.wait(lock,
                          [this] { return waiting_bytes_ <= kMostWaiting || pool_.has_free(); });
        }
        return pool_.get();
    }

    // Waits until every block is written; false when one could not be.
    bool close() {
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                closing_ = true;
            }
            ready_.notify_one();
            thread_.join();
        }
        return !failed_;
    }

  private:
    struct Block {
        std::string owned;
        std::string_view view;
    };

    void add(Block block) {
        if (!thread_.joinable()) {
            write(block);
            recycle(std::move(block.owned));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_bytes_ += block.owned.size();
            pending_.push_back(std::move(block));
        }
        ready_.notify_one();
    }

    void recycle(std::string&& buffer) {
        try {
            pool_.give_back(std::move(buffer));
        } catch (const std::bad_alloc&) {
            // No memory to keep it for reuse: it is let go, and the run goes on.
        }
    }

    void write(Block& block) {
        const std::string_view bytes = block.view.empty() ? block.owned : block.view;
        // After a failure the rest is dropped: ReplacingFile has removed the new file.
        if (!failed_ && !bytes.empty() && !file_.write(bytes)) failed_ = true;
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return closing_ || !pending_.empty(); });
            if (pending_.empty()) return;  // closing, and all is written
            Block block = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            write(block);
            lock.lock();
            // Back in the pool before anyone waiting for a buffer looks.
            waiting_bytes_ -= block.owned.size();
            recycle(std::move(block.owned));
            written_.notify_all();
        }
    }

    ReplacingFile& file_;
    std::mutex mutex_;
    // The text handed over and not yet written that the queue holds itself (views of text
    // kept elsewhere cost no memory of their own). Past a few megabytes, which keep the file
    // busy, no new buffer is made: it would only be memory written for the first time, which
    // costs far more than writing a buffer again.
    static constexpr std::size_t kMostWaiting = std::size_t{4} << 20;
    std::condition_variable ready_;
    std::condition_variable written_;
    std::size_t waiting_bytes_ = 0;
    std::deque<Block> pending_;
    // Written buffers for reuse, as many as can be waiting at once.
    BufferPool pool_{kMostWaiting / kBufferSize + 2};
    bool closing_ = false;
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

namespace {

// Where the list writers' lines go: a buffer that is handed to the result whenever it is full,
// or, without a result file, the whole text.
class Output {
  public:
    explicit Output(WriteQueue* queue) : queue_(queue) {
        if (queue_) text_ = queue_->buffer();
    }

    std::string& text() { return text_; }
    // Called after each element: hands a full buffer over.
    void element_done() {
        if (queue_ && text_.size() >= kChunk) flush();
    }
    void flush() {
        if (queue_ && !text_.empty()) {
            queue_->put(std::move(text_));
            text_ = queue_->buffer();
        }
    }
    // Text formatted elsewhere, taken over in its place after what is there; text is left
    // empty.
    void take(std::string& text) {
        if (text.empty()) return;
        if (queue_) {
            flush();
            queue_->put(std::move(text));
            text = queue_->buffer();
        } else {
            text_.append(text);
            text.clear();
        }
    }
    // Text formatted elsewhere, in its place after what is there. It must stay in place until
    // the result is complete.
    void append(std::string_view text) {
        if (text.empty()) return;
        if (queue_) {
            flush();
            queue_->put_view(text);
        } else {
            text_.append(text);
        }
    }

  private:
    WriteQueue* queue_;
    std::string text_;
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

// The elements that the chunks formatted ahead of their turn hold in all, at most: a few
// megabytes of text.
constexpr std::size_t kHeldAhead = 65536;

// The elements of a list that stay, from 1 to count; returns how many were written. A long
// list is cut into chunks that threads format in parallel and that are written in order, each
// as soon as its turn comes (Run_handing_on_in_order).
template <typename Rec>
std::int64_t write_list(const ElementList<Rec>& list, std::int32_t count, Output& o, int check18,
                        const Sharing& share) {
    const std::int32_t n = count < list.n() ? count : list.n();
    if (n < 1) return 0;
    const std::size_t threads =
        share.parts_for(static_cast<std::size_t>(n), share.min_part_elements);
    std::int64_t written = 0;
    if (threads == 1) {
        for (std::int32_t i = 1; i <= n; ++i) {
            if (!stays(list[i], check18)) continue;
            format(o.text(), list[i]);
            o.element_done();
            ++written;
        }
        return written;
    }
    struct Slot {
        std::string text;
        std::int64_t count = 0;
    };
    const ListChunks chunks(n, threads, kHeldAhead, share.min_part_elements);
    std::vector<Slot> slots(chunks.slots);
    Run_handing_on_in_order(
        chunks.count, threads, chunks.slots,
        [&](std::size_t chunk, std::size_t s) {
            Slot& slot = slots[s];
            const std::int32_t to = chunks.first(chunk + 1);
            for (std::int32_t i = chunks.first(chunk); i < to; ++i) {
                if (!stays(list[i], check18)) continue;
                format(slot.text, list[i]);
                ++slot.count;
            }
        },
        [&](std::size_t, std::size_t s) {
            Slot& slot = slots[s];
            o.take(slot.text);
            written += slot.count;
            slot.count = 0;
        });
    return written;
}

// The stored elements, list by list. In the multiple-circle mode the reduction has written the
// circles into Out_Text; the other kinds are still written back, since the host deletes every
// selected figure that the result does not give back.
// A kind that the reader kept as text has an empty list, and the others no text.
// Returns how many elements of each kind were written.
std::array<std::int64_t, 6> write_lists(const RunState& rs, Output& o, int check17, int check18) {
    std::array<std::int64_t, 6> written{};
    auto kept = [&](std::size_t kind) {
        for (const std::string& buffer : rs.Kept_Text[kind]) o.append(buffer);
        written[kind] += rs.Kept_Count[kind];
    };
    if (check17 == 0) written[0] = write_list(rs.En_List, rs.En_Count, o, check18, rs.Share);
    kept(0);
    written[1] = write_list(rs.Enko_List, rs.Enko_Count, o, check18, rs.Share);
    kept(1);
    written[2] = write_list(rs.Daen_List, rs.Daen_Count, o, check18, rs.Share);
    kept(2);
    written[3] = write_list(rs.Daenko_List, rs.Daenko_Count, o, check18, rs.Share);
    kept(3);
    written[4] = write_list(rs.Ten_List, rs.Ten_Count, o, check18, rs.Share);
    kept(4);
    written[5] = write_list(rs.Sc_List, rs.Sc_Count, o, check18, rs.Share);
    kept(5);
    return written;
}

}  // namespace

ResultWriter::ResultWriter(const std::string& work_path) : file_(work_path + kResultName) {
    // Now, before the run has grown: a keeper started later would cost more than it saves.
    file_.hold_old_file();
}

ResultWriter::~ResultWriter() = default;

bool ResultWriter::open() {
    // The threads of a part may ask for a buffer while the run hands over text.
    std::lock_guard<std::mutex> lock(open_mutex_);
    if (!opened_) {
        opened_ = true;
        ok_ = file_.open() && file_.write(kHeader);
        if (ok_) queue_ = std::make_unique<WriteQueue>(file_);
    }
    return ok_;
}

void ResultWriter::take_buffer(std::string&& text) {
    if (open()) queue_->put(std::move(text));
}

std::string ResultWriter::buffer() {
    if (!open()) return ResultSink::buffer();
    return queue_->buffer();
}

void ResultWriter::take(std::string& text) {
    // Nothing to write needs no new buffer (which could wait for the writing).
    if (text.empty()) return;
    if (!open()) {
        // Nothing of this result will be used; keeping the text would hold the whole result
        // in memory after all.
        text.clear();
        return;
    }
    queue_->put(std::move(text));
    text = queue_->buffer();
}

WriteResult ResultWriter::finish(const RunState& rs, int check17, int check18) {
    WriteResult result;
    bool ok = open();
    if (ok) {
        queue_->put_view(rs.Other_Text);
        queue_->put_view(rs.Out_Text);
        Output lists(queue_.get());
        result.elements = write_lists(rs, lists, check17, check18);
        lists.flush();
        ok = queue_->close() && file_.commit();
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
