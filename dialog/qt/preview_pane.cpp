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
#include <functional>
#include <optional>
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

// What the canvas asks to be painted, and what comes back: the image of a view.
struct RenderJob {
    std::shared_ptr<const preview::Preview> preview;
    preview::View view;
    preview::Background background = preview::Background::White;
    qreal pixel_ratio = 1;
};
struct RenderedImage {
    QImage image;
    preview::View view;
};

// Paints the paint list of a preview into an image, on the renderer's thread so that a drawing
// of a million figures never holds up the dialog; abandoned between primitives once a newer
// request has come.
std::optional<RenderedImage> Render(const RenderJob& job, const std::function<bool()>& abandoned) {
    const preview::Palette palette = preview::Palette_of(job.background);
    const preview::PaintList list =
        preview::Make_paint_list(*job.preview, job.view, job.background);
    QImage image(QSize(job.view.width, job.view.height) * job.pixel_ratio, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;  // a pane of no size, or no memory for the image
    image.setDevicePixelRatio(job.pixel_ratio);
    image.fill(Colour_of(palette.background));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<QPointF> line;
    for (std::size_t n = 0; n < list.items.size(); ++n) {
        if (n % 4096 == 4095 && abandoned()) return std::nullopt;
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
            painter.setPen(QPen(colour, item.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(line.data(), static_cast<int>(line.size()));
        }
    }
    painter.end();
    return RenderedImage{std::move(image), job.view};
}

// The newest request wins; the canvas shows the latest image until a newer one comes.
using Renderer = preview::NewestRequestWorker<RenderJob, RenderedImage>;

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
        renderer_ = std::make_unique<Renderer>(Render, [this] {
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
            renderer_->request({pane_.preview(), pane_.view(), background_, devicePixelRatioF()});
        }
        update();
    }
    void take_image() {
        std::optional<Renderer::Finished> done = renderer_->take();
        if (!done || done->number <= image_number_) return;
        image_ = std::move(done->result.image);
        image_view_ = done->result.view;
        image_number_ = done->number;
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
