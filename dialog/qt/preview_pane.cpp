// The Qt preview pane: the canvas that paints the preview's paint list with QPainter and turns
// the wheel, drags and double-clicks into the view's zoom, pan and fit; the counts line; the
// hand-over of finished previews from the preview's thread.
#include "dialog/qt/preview_pane.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orv::qt {
namespace {

QColor Colour_of(preview::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QString From_utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A message as the message box shows it: its text, then the line of the file it names.
QString Message_text(const Message& m) {
    QString text = From_utf8(m.text);
    if (!m.file_line.empty()) {
        const QByteArrayView bytes(m.file_line.data(), static_cast<qsizetype>(m.file_line.size()));
        QStringDecoder decoder("Shift_JIS");
        text += decoder.isValid() ? decoder.decode(bytes) : QString::fromLocal8Bit(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

// Paints the paint list of a preview into an image on a thread of its own, so that a drawing
// of a million figures never holds up the dialog: the newest request wins, an older one is
// abandoned between primitives, and the canvas shows the latest image until a newer one comes.
class Renderer {
  public:
    struct Job {
        std::shared_ptr<const preview::Preview> preview;
        preview::View view;
        preview::Background background = preview::Background::White;
        qreal pixel_ratio = 1;
        std::uint64_t number = 0;
    };
    struct Done {
        QImage image;
        preview::View view;
        std::uint64_t number = 0;
    };

    explicit Renderer(std::function<void()> ready)
        : ready_(std::move(ready)), thread_([this] { run(); }) {}
    ~Renderer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void request(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job.number = ++requested_;
            pending_ = std::move(job);
        }
        wake_.notify_all();
    }
    std::uint64_t requested() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requested_;
    }
    Done latest() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }

  private:
    bool newer(std::uint64_t number) {
        std::lock_guard<std::mutex> lock(mutex_);
        return stop_ || requested_ != number;
    }
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
                if (stop_) return;
                job = std::move(*pending_);
                pending_.reset();
            }
            Done done{render(job), job.view, job.number};
            if (done.image.isNull()) continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (done.number < done_.number) continue;
                done_ = std::move(done);
            }
            ready_();
        }
    }
    QImage render(const Job& job) {
        const preview::Palette palette = preview::Palette_of(job.background);
        const preview::PaintList list =
            preview::Make_paint_list(*job.preview, job.view, job.background);
        QImage image(QSize(job.view.width, job.view.height) * job.pixel_ratio,
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(job.pixel_ratio);
        image.fill(Colour_of(palette.background));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        std::vector<QPointF> line;
        for (std::size_t n = 0; n < list.items.size(); ++n) {
            if (n % 4096 == 4095 && newer(job.number)) return {};
            const preview::Primitive& item = list.items[n];
            const preview::PixelPoint* pts = list.points.data() + item.first;
            const QColor colour = Colour_of(item.colour);
            if (item.stroke == preview::Stroke::Dot) {
                painter.fillRect(QRectF(pts[0].x - item.width / 2, pts[0].y - item.width / 2,
                                        item.width, item.width),
                                 colour);
                continue;
            }
            line.clear();
            for (std::uint32_t i = 0; i < item.count; ++i) line.emplace_back(pts[i].x, pts[i].y);
            if (item.stroke == preview::Stroke::Filled) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawPolygon(line.data(), static_cast<int>(line.size()));
            } else {
                painter.setPen(
                    QPen(colour, item.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(line.data(), static_cast<int>(line.size()));
            }
        }
        return image;
    }

    std::function<void()> ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    std::uint64_t requested_ = 0;
    Done done_;
    bool stop_ = false;
    std::thread thread_;  // last: it starts when everything else is ready
};

// The drawing itself: the latest image, moved and scaled to the view as it now stands until the
// image of that view comes.
class PreviewCanvas : public QWidget {
  public:
    PreviewCanvas() {
        setObjectName("PreviewCanvas");
        setMinimumSize(preview::kCanvasWidth, preview::kCanvasHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::OpenHandCursor);
        renderer_ = std::make_unique<Renderer>([this] {
            QMetaObject::invokeMethod(
                this, [this] { take_image(); }, Qt::QueuedConnection);
        });
    }
    ~PreviewCanvas() override { renderer_.reset(); }
    PreviewCanvas(const PreviewCanvas&) = delete;
    PreviewCanvas& operator=(const PreviewCanvas&) = delete;

    void show_preview(std::shared_ptr<const preview::Preview> p) {
        pane_.resize(width(), height());
        pane_.show(std::move(p));
        render();
    }
    void set_background(preview::Background b) {
        background_ = b;
        render();
    }
    void fit() {
        pane_.fit();
        render();
    }
    // Whether what is painted is the image of the preview and the view as they stand.
    bool current() const {
        return !pane_.has_figures() ||
               (image_number_ != 0 && image_number_ == renderer_->requested());
    }

  protected:
    void resizeEvent(QResizeEvent*) override { render(); }

    void paintEvent(QPaintEvent*) override {
        const preview::Palette palette = preview::Palette_of(background_);
        QPainter painter(this);
        painter.fillRect(rect(), Colour_of(palette.background));
        if (!pane_.has_figures()) {
            painter.setPen(Colour_of(palette.note));
            const QString note = pane_.preview() ? Message_text(pane_.preview()->message)
                                                 : From_utf8(preview::kReadingNote);
            painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                             note);
            return;
        }
        if (image_.isNull()) return;
        // The image's drawing point (x, y) stands at the view's pixel of (x, y).
        const preview::View& view = pane_.view();
        const double k = view.scale / image_view_.scale;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(drag_);
        painter.translate(view.width / 2.0 + (image_view_.cx - view.cx) * view.scale,
                          view.height / 2.0 - (image_view_.cy - view.cy) * view.scale);
        painter.scale(k, k);
        painter.translate(-image_view_.width / 2.0, -image_view_.height / 2.0);
        painter.drawImage(QPointF(0, 0), image_);
    }

    void wheelEvent(QWheelEvent* event) override {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        const QPointF at = event->position();
        pane_.wheel(at.x(), at.y(), steps);
        render();
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        dragging_ = true;
        press_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        // While dragging, the image moves as it is; the drawing is painted anew on release.
        drag_ = event->position() - press_;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!dragging_ || event->button() != Qt::LeftButton) return;
        dragging_ = false;
        const QPointF moved = event->position() - press_;
        drag_ = {};
        setCursor(Qt::OpenHandCursor);
        if (moved.x() != 0 || moved.y() != 0) {
            pane_.pan(moved.x(), moved.y());
            render();
        } else {
            update();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) fit();
    }

  private:
    void render() {
        pane_.resize(width(), height());
        if (pane_.has_figures()) {
            renderer_->request(
                {pane_.preview(), pane_.view(), background_, devicePixelRatioF(), 0});
        }
        update();
    }
    void take_image() {
        Renderer::Done done = renderer_->latest();
        if (done.number <= image_number_) return;
        image_ = std::move(done.image);
        image_view_ = done.view;
        image_number_ = done.number;
        update();
    }

    preview::PaneView pane_;  // the preview shown and the view of it
    preview::Background background_ = preview::Background::White;
    QImage image_;
    preview::View image_view_;
    std::uint64_t image_number_ = 0;
    bool dragging_ = false;
    QPointF press_;
    QPointF drag_;
    std::unique_ptr<Renderer> renderer_;  // last: it calls back into the canvas
};

PreviewPane::PreviewPane(const DialogModel& model, std::string work_path) : model_(model) {
    setObjectName("PreviewPane");
    canvas_ = new PreviewCanvas;
    counts_ = new QLabel;
    counts_->setObjectName("PreviewCounts");
    counts_->setWordWrap(true);
    counts_->setTextFormat(Qt::PlainText);
    counts_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label's own wrapping breaks Japanese anywhere; the line comes broken at its separators
    // for the label's width, and again when the width changes. The wrapping stays for a part
    // wider than the label.
    counts_->installEventFilter(this);
    // Room for the line wrapped once: the window does not grow after it is shown.
    counts_->setMinimumHeight(2 * counts_->fontMetrics().lineSpacing() + 2);
    black_ = new QCheckBox(From_utf8(preview::kBlackBackgroundCaption));
    black_->setObjectName("PreviewBlack");
    black_->setToolTip(From_utf8(preview::kBlackBackgroundTooltip));
    connect(black_, &QCheckBox::toggled, this, [this](bool on) {
        canvas_->set_background(on ? preview::Background::Black : preview::Background::White);
    });
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(counts_, 1);
    bottom->addWidget(black_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(canvas_, 1);
    layout->addLayout(bottom);
    setToolTip(From_utf8(preview::kPaneTooltip));

    // The worker calls back on its own thread; the pane takes the preview on its own. A call
    // still queued when the pane is gone is dropped with it.
    worker_ = std::make_unique<preview::PreviewWorker>(
        [path = std::move(work_path)] { return preview::Previewer::From_file(path); },
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { take_latest(); }, Qt::QueuedConnection);
        });
}

PreviewPane::~PreviewPane() {
    worker_.reset();
}

void PreviewPane::conditions_changed() {
    if (asking_) return;
    // One click runs many rules, each a change: the request goes once they have all run.
    asking_ = true;
    QTimer::singleShot(0, this, [this] {
        asking_ = false;
        ++requested_;
        worker_->request(model_.state());
    });
}

bool PreviewPane::settled() const {
    return !asking_ && shown_number_ > 0 && shown_number_ == requested_ && canvas_->current();
}

QString PreviewPane::counts_text() const {
    return counts_->text();
}

void PreviewPane::take_latest() {
    const std::uint64_t number = worker_->latest_number();
    if (number <= shown_number_) return;
    shown_ = worker_->latest();
    shown_number_ = number;
    canvas_->show_preview(shown_);
    counts_line_ = shown_ && shown_->outcome == preview::Outcome::Figures
                       ? preview::Counts_line(*shown_)
                       : std::string(preview::kMessageCountsLine);
    show_counts();
    emit preview_shown();
}

void PreviewPane::show_counts() {
    const QFontMetrics metrics = counts_->fontMetrics();
    const int width = counts_->contentsRect().width();
    counts_->setText(
        From_utf8(preview::Broken_at_separators(counts_line_, [&](const std::string& line) {
            return metrics.horizontalAdvance(From_utf8(line)) <= width;
        })));
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == counts_ && event->type() == QEvent::Resize) show_counts();
    return QWidget::eventFilter(watched, event);
}

}  // namespace orv::qt
