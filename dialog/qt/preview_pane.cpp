// The Qt preview pane: the canvas that paints the preview's paint list with QPainter and turns
// the wheel, drags and double-clicks into the view's zoom, pan and fit; the counts line; the
// hand-over of finished previews from the preview's thread.
#include "dialog/qt/preview_pane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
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

// The drawing itself.
class PreviewCanvas : public QWidget {
  public:
    PreviewCanvas() {
        setObjectName("PreviewCanvas");
        setMinimumSize(360, 300);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(false);
        setCursor(Qt::OpenHandCursor);
    }

    void show_preview(std::shared_ptr<const preview::Preview> p) {
        const bool first = !preview_ || preview_->outcome != preview::Outcome::Figures;
        preview_ = std::move(p);
        // The view stays as the user left it while the conditions change; the first drawing
        // is fitted.
        if (first && preview_ && preview_->outcome == preview::Outcome::Figures) fit();
        stale_ = true;
        update();
    }
    void set_background(preview::Background b) {
        background_ = b;
        stale_ = true;
        update();
    }
    void fit() {
        view_ =
            preview::View::Fit(preview_ ? preview_->bounds : preview::Bounds{}, width(), height());
        fitted_ = true;
        stale_ = true;
        update();
    }
    const preview::View& view() const { return view_; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (fitted_) {
            fit();
        } else {
            view_.resize(width(), height());
            stale_ = true;
        }
    }

    void paintEvent(QPaintEvent*) override {
        const preview::Palette palette = preview::Palette_of(background_);
        QPainter painter(this);
        painter.fillRect(rect(), Colour_of(palette.background));
        if (!preview_ || preview_->outcome != preview::Outcome::Figures) {
            painter.setPen(Colour_of(palette.note));
            const QString note = preview_ ? Message_text(preview_->message)
                                          : QStringLiteral("図面を読み込んでいます…");
            painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                             note);
            return;
        }
        if (stale_) rebuild();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(drag_);
        std::vector<QPointF> line;
        for (const preview::Primitive& item : list_.items) {
            const preview::PixelPoint* pts = list_.points.data() + item.first;
            const QColor colour = Colour_of(item.colour);
            switch (item.stroke) {
                case preview::Stroke::Dot:
                    painter.fillRect(QRectF(pts[0].x - item.width / 2, pts[0].y - item.width / 2,
                                            item.width, item.width),
                                     colour);
                    break;
                case preview::Stroke::Polyline:
                case preview::Stroke::Filled:
                    line.clear();
                    for (std::uint32_t i = 0; i < item.count; ++i)
                        line.emplace_back(pts[i].x, pts[i].y);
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
                    break;
            }
        }
    }

    void wheelEvent(QWheelEvent* event) override {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        const QPointF at = event->position();
        view_.zoom_about(at.x(), at.y(), std::pow(1.25, steps));
        fitted_ = false;
        stale_ = true;
        update();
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
        // While dragging, what is painted moves as it is; the list is made anew on release.
        drag_ = event->position() - press_;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!dragging_ || event->button() != Qt::LeftButton) return;
        dragging_ = false;
        const QPointF moved = event->position() - press_;
        drag_ = {};
        if (moved.x() != 0 || moved.y() != 0) {
            view_.pan(moved.x(), moved.y());
            fitted_ = false;
            stale_ = true;
        }
        setCursor(Qt::OpenHandCursor);
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) fit();
    }

  private:
    void rebuild() {
        view_.resize(width(), height());
        list_ = preview::Make_paint_list(*preview_, view_, background_);
        stale_ = false;
    }

    std::shared_ptr<const preview::Preview> preview_;
    preview::View view_;
    preview::PaintList list_;
    preview::Background background_ = preview::Background::White;
    bool stale_ = true;
    bool fitted_ = true;
    bool dragging_ = false;
    QPointF press_;
    QPointF drag_;
};

PreviewPane::PreviewPane(const DialogModel& model, std::string work_path) : model_(model) {
    setObjectName("PreviewPane");
    canvas_ = new PreviewCanvas;
    counts_ = new QLabel;
    counts_->setObjectName("PreviewCounts");
    counts_->setWordWrap(true);
    counts_->setTextFormat(Qt::PlainText);
    counts_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the line wrapped once: the window does not grow after it is shown.
    counts_->setMinimumHeight(2 * counts_->fontMetrics().lineSpacing() + 2);
    black_ = new QCheckBox(QStringLiteral("黒背景"));
    black_->setObjectName("PreviewBlack");
    black_->setToolTip(QStringLiteral("プレビューの背景を黒にします。"));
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
    setToolTip(QStringLiteral("ホイールで拡大・縮小、ドラッグで移動、ダブルクリックで全体表示"));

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

QString PreviewPane::counts_text() const {
    return counts_->text();
}

void PreviewPane::take_latest() {
    const std::uint64_t number = worker_->latest_number();
    if (number <= shown_number_) return;
    shown_ = worker_->latest();
    shown_number_ = number;
    canvas_->show_preview(shown_);
    counts_->setText(shown_ && shown_->outcome == preview::Outcome::Figures
                         ? From_utf8(preview::Counts_line(*shown_))
                         : QStringLiteral("「実行」を押すと上のメッセージになります。"));
    emit preview_shown();
}

}  // namespace orv::qt
