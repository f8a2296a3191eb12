// The Qt 6 Widgets binding of the condition dialog: widgets built from the captions, user events
// handed to the model and the run, the model's state shown back on the widgets.
#include "dialog/qt/qt_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QStyle>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dialog/captions.h"
#include "dialog/qt/preview_pane.h"
#include "preview/preview.h"

namespace orv::qt {

// ---- small widgets --------------------------------------------------------------------------

// A check box whose value is the model's: a click asks the model for the next value instead of
// toggling itself, and the box then shows what the model holds.
class ModelCheckBox : public QCheckBox {
  public:
    explicit ModelCheckBox(const QString& text) : QCheckBox(text) {
        // Value 2 (greyed) can arrive from a settings file; a click never produces it.
        setTristate(true);
    }
    std::function<void()> on_click;

  protected:
    void nextCheckState() override {
        if (on_click) on_click();
    }
};

// An option button of Frame7. The nine are one exclusive group, auto-exclusive siblings as Qt's
// radio buttons are, which assistive tools announce as radio buttons. A click asks the model;
// the arrow keys go to on_arrow, which moves the selection within the group.
class ModelRadioButton : public QRadioButton {
  public:
    std::function<void()> on_click;
    std::function<void(int key)> on_arrow;

  protected:
    void nextCheckState() override {
        if (on_click) on_click();
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (on_arrow && event->modifiers() == Qt::NoModifier) {
                    on_arrow(event->key());
                    event->accept();
                    return;
                }
                break;
            default:
                break;
        }
        QRadioButton::keyPressEvent(event);
    }
};

// A colour swatch: a small filled circle without border. The colour is also kept as the
// dynamic property "colour" so that it can be read without this class.
class SwatchWidget : public QWidget {
  public:
    SwatchWidget() {
        setFixedSize(14, 14);
        QSizePolicy policy = sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
        set_colour(QColor(Qt::white));
    }
    void set_colour(const QColor& colour) {
        colour_ = colour;
        setProperty("colour", colour);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

  private:
    QColor colour_;
};

// The white vertical line that separates the two columns of a condition frame.
class WhiteLine : public QWidget {
  public:
    WhiteLine() {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// The circle outline (Shape3) with the nine option buttons over it in a 3 x 3 grid: the top
// row Option1(6), (7), (8), the bottom row Option1(0), (1), (2), as on the circle's
// bounding square.
class BasePointPad : public QWidget {
  public:
    explicit BasePointPad(const std::array<ModelRadioButton*, 9>& buttons) {
        setObjectName("Shape3");
        const QSize button = buttons[0]->sizeHint();
        const int step = std::max(button.width(), button.height()) + 12;
        margin_ = std::max(button.width(), button.height()) / 2 + 3;
        step_ = step;
        setFixedSize(2 * margin_ + 2 * step, 2 * margin_ + 2 * step);
        for (int i = 0; i < 9; ++i) {
            ModelRadioButton* b = buttons[static_cast<std::size_t>(i)];
            b->setParent(this);
            b->resize(button);
            const int column = i % 3;
            const int row = 2 - i / 3;  // row 0 is the top of the grid
            const QPoint centre(margin_ + column * step, margin_ + row * step);
            b->move(centre - QPoint(button.width() / 2, button.height() / 2));
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.setBrush(Qt::NoBrush);
        const QPointF centre(margin_ + step_, margin_ + step_);
        painter.drawEllipse(centre, step_, step_);
    }

  private:
    int margin_ = 0;
    int step_ = 0;
};

namespace {

QString From_utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string To_utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A line of a file in the Windows Japanese code page, for display.
QString From_cp932(const std::string& bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder("Shift_JIS");
    if (!decoder.isValid()) return QString::fromLocal8Bit(view);
    return decoder.decode(view);
}

// Qt's message box wraps a text wider than about half the screen, and Japanese text wraps
// between any two characters, so a paragraph breaks in the middle of a word. Here the text keeps
// each paragraph on one line where the box still fits on the screen: its label is made as wide
// as the widest line. A text too wide for that (a long line of a file) wraps as Qt lays it out.
void Keep_paragraphs_whole(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = box.screen();
    if (label == nullptr || box.layout() == nullptr || screen == nullptr) return;
    const bool wrap = label->wordWrap();
    label->setWordWrap(false);
    // One pixel more than the measured width, so that rounding never pushes a last character
    // onto a line of its own.
    label->setMinimumWidth(label->sizeHint().width() + 1);
    label->setWordWrap(wrap);
    box.layout()->activate();
    // The widest box Qt lays out before it cuts lines anywhere, even inside a word.
    const int screen_width = screen->availableGeometry().width();
    const int widest = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
    if (box.layout()->totalMinimumSize().width() > widest) label->setMinimumWidth(0);
}

// A colour value has red in the lowest byte, then green, then blue.
QColor Colour_of(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

std::int32_t Value_of(const QColor& colour) {
    return static_cast<std::int32_t>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

Qt::CheckState Check_state(int value) {
    if (value == 1) return Qt::Checked;
    if (value == 2) return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

QString Indexed_name(const char* name, int index) {
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

}  // namespace

QFont Dialog_font(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Noto Sans JP"), QStringLiteral("VL PGothic"),
                      QStringLiteral("TakaoPGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// ---- the main window ------------------------------------------------------------------------

MainWindow::MainWindow()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName("orvalinder");
    setWindowTitle(From_utf8(kWindowCaption));
    setFont(Dialog_font(kFontPoints));
    build_widgets();
    set_tab_order();
    show_all();
}

MainWindow::~MainWindow() {
    if (wait_cursor_) QGuiApplication::restoreOverrideCursor();
}

void MainWindow::build_widgets() {
    const QFontMetrics metrics(font());
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const int field_width = digit * 8 + 12;
    const int range_width = digit * 6 + 12;

    auto make_check = [this](Ctl ctl, int index, const QString& name) {
        const char* caption = Check_box_caption(ctl, index);
        auto* box = new ModelCheckBox(From_utf8(caption));
        box->setObjectName(name);
        box->setAccessibleName(From_utf8(caption));
        box->on_click = [this, ctl, index] {
            session_.model().click_check(ctl, index);
            changed({ctl, index});
        };
        // The model's changes are shown with the signals blocked: a change seen here came from
        // outside, an assistive tool's toggle action, which sets the state without a click. It
        // is undone and taken as the click it stands for.
        connect(box, &QCheckBox::stateChanged, this, [this, box, ctl, index] {
            changed({ctl, index});
            box->on_click();
        });
        return box;
    };
    auto make_field = [this](Ctl ctl, int index, const QString& accessible, int width) {
        auto* edit = new QLineEdit;
        edit->setObjectName(Indexed_name(ctl == Ctl::Text10 ? "Text10" : "Text11", index));
        edit->setAccessibleName(accessible);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(width);
        // Every change of the text reaches the model, however it came: typing, a paste, an input
        // method, or an assistive tool through the accessibility interface, which sets the text
        // without any key. The model's filter runs on it, and the field then shows what the
        // model holds. The model's own changes are shown with the signals blocked.
        connect(edit, &QLineEdit::textChanged, this, [this, ctl, index](const QString& text) {
            session_.model().set_text(ctl, index, To_utf8(text));
            changed({ctl, index});
        });
        return edit;
    };
    auto make_combo = [this](Ctl ctl, int index, const std::array<const char*, 9>& items,
                             const char* accessible) {
        auto* combo = new QComboBox;
        combo->setObjectName(Indexed_name(ctl == Ctl::Combo11 ? "Combo11" : "Combo12", index));
        combo->setAccessibleName(From_utf8(accessible));
        for (const char* item : items) combo->addItem(From_utf8(item));
        combo->setCurrentIndex(-1);
        connect(combo, &QComboBox::activated, this, [this, ctl, index](int selected) {
            session_.model().set_combo(ctl, index, selected);
            changed({ctl, index});
        });
        return combo;
    };
    auto make_frame = [this](int number) {
        auto* frame =
            new QGroupBox(From_utf8(kFrameCaptions[static_cast<std::size_t>(number - 1)]));
        frame->setObjectName(QStringLiteral("Frame") + QString::number(number));
        frame->setAccessibleName(frame->title());
        frame_[static_cast<std::size_t>(number - 1)] = frame;
        return frame;
    };
    auto make_colour_button = [this](int command) {
        auto* button =
            new QPushButton(From_utf8(kCommandCaptions[static_cast<std::size_t>(command - 1)]));
        button->setObjectName(QStringLiteral("Command") + QString::number(command));
        button->setAccessibleName(button->text());
        const Ctl ctl = command == 3 ? Ctl::Command3 : Ctl::Command4;
        connect(button, &QPushButton::clicked, this,
                [this, ctl] { session_.model().click_colour_button(ctl); });
        command_[static_cast<std::size_t>(command - 1)] = button;
        return button;
    };
    // One column of a condition frame: a box on the left of each row, its control beside it.
    auto column = [](const std::vector<std::pair<QWidget*, QWidget*>>& rows) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        int r = 0;
        for (const auto& [box, control] : rows) {
            grid->addWidget(box, r, 0, Qt::AlignLeft | Qt::AlignVCenter);
            if (control != nullptr) {
                grid->addWidget(control, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
            }
            ++r;
        }
        grid->setRowStretch(r, 1);
        grid->setColumnStretch(1, 1);
        return widget;
    };
    auto row_of = [](std::initializer_list<QWidget*> widgets) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        for (QWidget* w : widgets) layout->addWidget(w);
        return row;
    };

    QWidget* selection_left = nullptr;
    QWidget* selection_right = nullptr;
    QWidget* output_left = nullptr;
    QWidget* output_right = nullptr;

    // The selection frame.
    QGroupBox* frame3 = make_frame(3);
    QGroupBox* frame1 = make_frame(1);
    QGroupBox* frame2 = make_frame(2);
    {
        auto* grid = new QGridLayout(frame1);
        for (int i = 0; i < 6; ++i) {
            check10_[static_cast<std::size_t>(i)] =
                make_check(Ctl::Check10, i, Indexed_name("Check10", i));
            grid->addWidget(check10_[static_cast<std::size_t>(i)], i / 2, i % 2, Qt::AlignLeft);
        }
        grid->setRowStretch(3, 1);
        for (int i = 0; i < 6; ++i) {
            check11_[static_cast<std::size_t>(i)] =
                make_check(Ctl::Check11, i, Indexed_name("Check11", i));
        }
        combo11_[0] = make_combo(Ctl::Combo11, 0, kColourItems, kCheck11Captions[0]);
        combo11_[1] = make_combo(Ctl::Combo11, 1, kTypeItems, kCheck11Captions[1]);
        for (int k = 0; k < 4; ++k) {
            text10_[static_cast<std::size_t>(k)] =
                make_field(Ctl::Text10, k, From_utf8(kText10Names[static_cast<std::size_t>(k)]),
                           k == 1 || k == 2 ? range_width : field_width);
        }
        auto* label1 = new QLabel(From_utf8(kRangeLabel));
        label1->setObjectName("Label1");
        shape1_ = new SwatchWidget;
        shape1_->setObjectName("Shape1");
        shape1_->setAccessibleName(From_utf8(kCheck11Captions[5]));
        QPushButton* command3 = make_colour_button(3);

        selection_left = column(
            {{check11_[0], combo11_[0]}, {check11_[1], combo11_[1]}, {check11_[2], text10_[0]}});
        selection_right = column({{check11_[3], row_of({text10_[1], label1, text10_[2]})},
                                  {check11_[4], text10_[3]},
                                  {check11_[5], row_of({command3, shape1_})}});
        auto* columns = new QHBoxLayout(frame2);
        columns->addWidget(selection_left);
        auto* line1 = new WhiteLine;
        line1->setObjectName("Line1");
        columns->addWidget(line1);
        columns->addWidget(selection_right);
        columns->addStretch(1);
        auto* inside = new QHBoxLayout(frame3);
        inside->addWidget(frame1);
        inside->addWidget(frame2, 1);
    }

    // The output frame.
    QGroupBox* frame4 = make_frame(4);
    QGroupBox* frame5 = make_frame(5);
    QGroupBox* frame6 = make_frame(6);
    {
        auto* grid = new QGridLayout(frame5);
        for (int i = 0; i < 8; ++i) {
            check12_[static_cast<std::size_t>(i)] =
                make_check(Ctl::Check12, i, Indexed_name("Check12", i));
            grid->addWidget(check12_[static_cast<std::size_t>(i)], i / 2, i % 2, Qt::AlignLeft);
        }
        grid->setRowStretch(4, 1);
        for (int i = 0; i < 12; ++i) {
            check13_[static_cast<std::size_t>(i)] =
                make_check(Ctl::Check13, i, Indexed_name("Check13", i));
            const char* tip = kCheck13Tooltips[static_cast<std::size_t>(i)];
            if (*tip != '\0') check13_[static_cast<std::size_t>(i)]->setToolTip(From_utf8(tip));
        }
        combo12_[0] = make_combo(Ctl::Combo12, 0, kColourItems, kCheck13Captions[0]);
        combo12_[1] = make_combo(Ctl::Combo12, 1, kTypeItems, kCheck13Captions[1]);
        for (int k = 0; k < 8; ++k) {
            text11_[static_cast<std::size_t>(k)] = make_field(
                Ctl::Text11, k,
                From_utf8(kCheck13Captions[static_cast<std::size_t>(Check13_of_field(k))]),
                field_width);
        }
        shape2_ = new SwatchWidget;
        shape2_->setObjectName("Shape2");
        shape2_->setAccessibleName(From_utf8(kCheck13Captions[5]));
        QPushButton* command4 = make_colour_button(4);

        output_left = column({{check13_[0], combo12_[0]},
                              {check13_[1], combo12_[1]},
                              {check13_[2], text11_[0]},
                              {check13_[3], text11_[1]},
                              {check13_[6], text11_[2]},
                              {check13_[4], text11_[3]}});
        output_right = column({{check13_[7], text11_[4]},
                               {check13_[8], text11_[5]},
                               {check13_[9], text11_[6]},
                               {check13_[10], text11_[7]},
                               {check13_[5], row_of({command4, shape2_})},
                               {check13_[11], nullptr}});
        auto* columns = new QHBoxLayout(frame6);
        columns->addWidget(output_left);
        auto* line2 = new WhiteLine;
        line2->setObjectName("Line2");
        columns->addWidget(line2);
        columns->addWidget(output_right);
        columns->addStretch(1);
        auto* inside = new QHBoxLayout(frame4);
        inside->addWidget(frame5);
        inside->addWidget(frame6, 1);
    }
    // The four lists share one width, that of the longest item.
    int list_width = 0;
    for (QComboBox* list : {combo11_[0], combo11_[1], combo12_[0], combo12_[1]}) {
        list_width = std::max(list_width, list->sizeHint().width());
    }
    for (QComboBox* list : {combo11_[0], combo11_[1], combo12_[0], combo12_[1]}) {
        list->setFixedWidth(list_width);
    }
    // The kind frames of both conditions share one width, so that the frames line up.
    const int kinds_width = std::max(frame1->sizeHint().width(), frame5->sizeHint().width());
    frame1->setFixedWidth(kinds_width);
    frame5->setFixedWidth(kinds_width);
    // So do the columns of the condition frames, so that the white lines stand one above the
    // other.
    for (auto [a, b] :
         {std::pair{selection_left, output_left}, std::pair{selection_right, output_right}}) {
        const int width = std::max(a->sizeHint().width(), b->sizeHint().width());
        a->setFixedWidth(width);
        b->setFixedWidth(width);
    }

    // The base point, the multiple-circle mode and keeping the source figures.
    check1_ = make_check(Ctl::Check1, 0, QStringLiteral("Check1"));
    for (int i = 0; i < 9; ++i) {
        auto* option = new ModelRadioButton;
        option->setObjectName(Indexed_name("Option1", i));
        option->setAccessibleName(From_utf8(kOption1Names[static_cast<std::size_t>(i)]));
        option->on_click = [this, i] {
            session_.model().set_option(i, true);
            changed({Ctl::Option1, i});
        };
        option->on_arrow = [this, i](int key) { move_option(i, key); };
        // The model's changes are shown with the signals blocked: a toggle seen here came from
        // outside, an assistive tool's toggle action, which sets the state without a click. A
        // button so selected is selected in the model; the buttons then show the model's state.
        connect(option, &QAbstractButton::toggled, this, [this, i](bool checked) {
            if (checked) session_.model().set_option(i, true);
            changed({Ctl::Option1, i});
        });
        option1_[static_cast<std::size_t>(i)] = option;
    }
    QGroupBox* frame7 = make_frame(7);
    frame7->setAccessibleName(From_utf8(kCheck1Caption));
    {
        auto* pad_layout = new QHBoxLayout(frame7);
        pad_layout->setContentsMargins(6, 6, 6, 6);
        pad_layout->addWidget(new BasePointPad(option1_));
    }
    check17_ = make_check(Ctl::Check17, 0, QStringLiteral("Check17"));
    check17_->setToolTip(From_utf8(kCheck17Tooltip));
    check18_ = make_check(Ctl::Check18, 0, QStringLiteral("Check18"));

    auto* base_point = new QVBoxLayout;
    base_point->addWidget(check1_, 0, Qt::AlignLeft);
    base_point->addWidget(frame7, 0, Qt::AlignLeft);
    auto* modes = new QVBoxLayout;
    modes->addWidget(check17_, 0, Qt::AlignLeft);
    modes->addWidget(check18_, 0, Qt::AlignLeft);
    modes->addStretch(1);
    auto* options_row = new QHBoxLayout;
    options_row->addLayout(base_point);
    options_row->addSpacing(24);
    options_row->addLayout(modes);
    options_row->addStretch(1);

    // "実行", "中止" and Text1.
    const QFont button_font = Dialog_font(kButtonFontPoints);
    for (int c = 1; c <= 2; ++c) {
        auto* button =
            new QPushButton(From_utf8(kCommandCaptions[static_cast<std::size_t>(c - 1)]));
        button->setObjectName(QStringLiteral("Command") + QString::number(c));
        button->setAccessibleName(button->text());
        button->setFont(button_font);
        button->setMinimumWidth(digit * 12);
        command_[static_cast<std::size_t>(c - 1)] = button;
    }
    command_[0]->setDefault(true);
    connect(command_[0], &QPushButton::clicked, this, [this] { press_execute(); });
    connect(command_[1], &QPushButton::clicked, this, [this] { press_abort(); });
    text1_ = new QLineEdit;
    text1_->setObjectName("Text1");
    text1_->setAccessibleName(From_utf8(kText1Name));
    text1_->setReadOnly(true);
    text1_->setAlignment(Qt::AlignCenter);
    text1_->setFixedWidth(digit * 14);
    // Text1 only shows the run's count: a text put in from outside (an assistive tool can set
    // even a read-only field) gives way to what the model holds.
    connect(text1_, &QLineEdit::textChanged, this, [this] { changed({Ctl::Text1, 0}); });
    auto* buttons_row = new QHBoxLayout;
    buttons_row->addWidget(command_[0]);
    buttons_row->addWidget(command_[1]);
    buttons_row->addStretch(1);
    buttons_row->addWidget(text1_);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 6);
    content->addWidget(frame3);
    content->addWidget(frame4);
    content->addLayout(options_row);
    content->addLayout(buttons_row);

    progress_ = new QProgressBar;
    progress_->setObjectName("ProgressBar1");
    progress_->setAccessibleName(From_utf8(kProgressBarName));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(12);
    progress_->setRange(0, 100);
    {
        QSizePolicy policy = progress_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        progress_->setSizePolicy(policy);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The preview stands to the right of the conditions, which keep their layout; the window
    // grows by it.
    preview_ = new PreviewPane(session_.model(), session_.run().state().Work_Path);
    preview_->setContentsMargins(0, 14, 8, 6);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(4);
    body->addLayout(content);
    body->addWidget(preview_, 1);
    outer->addLayout(body);
    outer->addWidget(progress_);
    // A fixed window: the layout's size, no resizing, hence no maximising.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // orvalinder_mes: a small modeless window without control box, one centred label.
    mes_window_ = new QWidget(this, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    mes_window_->setObjectName("orvalinder_mes");
    mes_window_->setWindowTitle(From_utf8(kMesWindowDesignCaption));
    mes_window_->setFixedSize(387, 48);
    mes_label_ = new QLabel(mes_window_);
    mes_label_->setObjectName("Label1");
    mes_label_->setAlignment(Qt::AlignCenter);
    auto* mes_layout = new QVBoxLayout(mes_window_);
    mes_layout->addWidget(mes_label_);
}

void MainWindow::set_tab_order() {
    QWidget* previous = nullptr;
    for (const ControlId& control : kTabOrder) {
        QWidget* widget = widget_of(control);
        if (widget == nullptr) continue;
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

// Every control as the model holds it: the start state of the design.
void MainWindow::show_all() {
    changed({Ctl::Check1, 0});
    changed({Ctl::Check17, 0});
    changed({Ctl::Check18, 0});
    for (int i = 0; i < 6; ++i) changed({Ctl::Check10, i});
    for (int i = 0; i < 6; ++i) changed({Ctl::Check11, i});
    for (int i = 0; i < 8; ++i) changed({Ctl::Check12, i});
    for (int i = 0; i < 12; ++i) changed({Ctl::Check13, i});
    for (int i = 0; i < 2; ++i) changed({Ctl::Combo11, i});
    for (int i = 0; i < 2; ++i) changed({Ctl::Combo12, i});
    for (int i = 0; i < 4; ++i) changed({Ctl::Text10, i});
    for (int i = 0; i < 8; ++i) changed({Ctl::Text11, i});
    for (int i = 0; i < 9; ++i) changed({Ctl::Option1, i});
    changed({Ctl::Text1, 0});
    changed({Ctl::Shape1, 0});
    changed({Ctl::Shape2, 0});
    for (Ctl c : {Ctl::Command1, Ctl::Command2, Ctl::Command3, Ctl::Command4}) changed({c, 0});
    for (Ctl f : {Ctl::Frame1, Ctl::Frame2, Ctl::Frame3, Ctl::Frame4, Ctl::Frame5, Ctl::Frame6,
                  Ctl::Frame7}) {
        changed({f, 0});
    }
    changed({Ctl::ProgressBar1, 0});
    changed({Ctl::Mes_Window, 0});
}

void MainWindow::start() {
    session_.start();
    preview_->conditions_changed();
    show_all();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
}

// ---- user events ----------------------------------------------------------------------------

void MainWindow::press_execute() {
    const bool press_taken = session_.press_execute().has_value();
    if (wait_cursor_) {
        QGuiApplication::restoreOverrideCursor();
        wait_cursor_ = false;
    }
    if (press_taken) emit_if_ended();
}

void MainWindow::press_abort() {
    if (session_.press_abort()) emit_if_ended();
}

void MainWindow::emit_if_ended() {
    if (session_.ended()) emit ended(session_.exit_status());
}

void MainWindow::reject() {
    press_abort();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const bool was_ended = session_.ended();
    if (!session_.request_close()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!was_ended) emit_if_ended();
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        emit first_painted();
    }
}

// ---- the view -------------------------------------------------------------------------------

void MainWindow::message_box(const Message& message) {
    if (wait_cursor_) {
        QGuiApplication::restoreOverrideCursor();
        wait_cursor_ = false;
    }
    const QString text =
        From_utf8(Message_text(message, To_utf8(From_cp932(message.file_line)), LineEnd::Lf));
    // Before the window is shown (a saved multiple-circle mode at start-up) the box stands alone
    // at the centre of the screen.
    QMessageBox box(QMessageBox::Warning, From_utf8(kWindowCaption), text, QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setFont(font());
    Keep_paragraphs_whole(box);
    box.exec();
}

std::optional<std::int32_t> MainWindow::choose_colour(std::int32_t current) {
    const QColor chosen = QColorDialog::getColor(Colour_of(current), this);
    if (!chosen.isValid()) return std::nullopt;
    return Value_of(chosen);
}

void MainWindow::beep() {
    QApplication::beep();
}

void MainWindow::set_focus(ControlId control) {
    if (QWidget* widget = widget_of(control)) widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::caret_to_end(ControlId control) {
    if (QLineEdit* edit = field_widget(control.ctl, control.index)) {
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    }
}

void MainWindow::show_text(QLineEdit* edit, const std::string& text) {
    const QString shown = From_utf8(text);
    if (edit->text() != shown) {
        const QSignalBlocker block(edit);
        edit->setText(shown);
    }
}

void MainWindow::changed(ControlId c) {
    if (preview_ != nullptr && preview::Affects_preview(c.ctl)) preview_->conditions_changed();
    const DialogState& s = session_.model().state();
    const auto i = static_cast<std::size_t>(c.index);
    if (Is_check_box(c.ctl)) {
        ModelCheckBox* box = check_widget(c.ctl, c.index);
        const CheckBox* state = s.check_box(c.ctl, c.index);
        if (box == nullptr || state == nullptr) return;
        const QSignalBlocker block(box);
        box->setCheckState(Check_state(state->value));
        box->setEnabled(state->enabled);
        return;
    }
    switch (c.ctl) {
        case Ctl::Combo11:
        case Ctl::Combo12: {
            if (i >= 2) return;
            QComboBox* combo = c.ctl == Ctl::Combo11 ? combo11_[i] : combo12_[i];
            const ComboBox& state = c.ctl == Ctl::Combo11 ? s.Combo11[i] : s.Combo12[i];
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(state.selected);
            combo->setEnabled(state.enabled);
            return;
        }
        case Ctl::Text10:
        case Ctl::Text11: {
            QLineEdit* edit = field_widget(c.ctl, c.index);
            if (edit == nullptr) return;
            const TextBox& state = c.ctl == Ctl::Text10 ? s.Text10[i] : s.Text11[i];
            show_text(edit, state.text);
            edit->setEnabled(state.enabled);
            return;
        }
        case Ctl::Text1:
            show_text(text1_, s.Text1.text);
            text1_->setEnabled(s.Text1.enabled);
            return;
        case Ctl::Option1:
            show_options();
            return;
        case Ctl::Shape1:
        case Ctl::Shape2: {
            SwatchWidget* swatch = c.ctl == Ctl::Shape1 ? shape1_ : shape2_;
            const Swatch& state = c.ctl == Ctl::Shape1 ? s.Shape1 : s.Shape2;
            swatch->set_colour(Colour_of(state.colour));
            swatch->setVisible(state.visible);
            return;
        }
        case Ctl::Command1:
        case Ctl::Command2:
        case Ctl::Command3:
        case Ctl::Command4: {
            const auto k =
                static_cast<std::size_t>(static_cast<int>(c.ctl) - static_cast<int>(Ctl::Command1));
            command_[k]->setEnabled(s.Command[k].enabled);
            return;
        }
        case Ctl::Frame1:
        case Ctl::Frame2:
        case Ctl::Frame3:
        case Ctl::Frame4:
        case Ctl::Frame5:
        case Ctl::Frame6:
        case Ctl::Frame7: {
            const auto k =
                static_cast<std::size_t>(static_cast<int>(c.ctl) - static_cast<int>(Ctl::Frame1));
            frame_[k]->setEnabled(s.Frame[k].enabled);
            return;
        }
        case Ctl::ProgressBar1: {
            const ProgressBar& bar = s.ProgressBar1;
            if (progress_->maximum() != bar.max) progress_->setRange(0, bar.max);
            progress_->setValue(bar.value);
            progress_->setVisible(bar.visible);
            return;
        }
        case Ctl::Mes_Window:
            show_message_window();
            return;
        default:  // the check boxes, shown above
            return;
    }
}

// The nine option buttons as the model holds them, and the group's one Tab stop: the selected
// button, or the first of the Tab order while none is.
void MainWindow::show_options() {
    const std::array<bool, 9>& selected = session_.model().state().Option1;
    for (std::size_t i = 0; i < option1_.size(); ++i) {
        ModelRadioButton* button = option1_[i];
        if (button->isChecked() == selected[i]) continue;
        const QSignalBlocker block(button);
        // An auto-exclusive button refuses to be unchecked, and checking one unchecks its
        // siblings; the model, which may select none, sets each button itself.
        button->setAutoExclusive(false);
        button->setChecked(selected[i]);
        button->setAutoExclusive(true);
    }
    const auto stop = static_cast<std::size_t>(Option1_tab_stop(selected));
    for (std::size_t i = 0; i < option1_.size(); ++i) {
        option1_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// An arrow key on Option1(from): the neighbour in that direction on the 3 x 3 grid (column
// index % 3, row index / 3 from the bottom) takes the focus and is selected. At the edge of
// the grid nothing moves.
void MainWindow::move_option(int from, int key) {
    int to = -1;
    switch (key) {
        case Qt::Key_Left:
            to = Option1_neighbour(from, -1, 0);
            break;
        case Qt::Key_Right:
            to = Option1_neighbour(from, 1, 0);
            break;
        case Qt::Key_Up:
            to = Option1_neighbour(from, 0, 1);
            break;
        case Qt::Key_Down:
            to = Option1_neighbour(from, 0, -1);
            break;
        default:
            return;
    }
    if (to < 0) return;
    session_.model().set_option(to, true);
    changed({Ctl::Option1, to});
    option1_[static_cast<std::size_t>(to)]->setFocus(
        key == Qt::Key_Left || key == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void MainWindow::show_message_window() {
    const MessageWindow& state = session_.model().state().Mes_Window;
    mes_window_->setWindowTitle(From_utf8(state.caption));
    mes_label_->setText(From_utf8(state.label));
    if (state.visible && !mes_window_->isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            mes_window_->move(screen->availableGeometry().center() - mes_window_->rect().center());
        }
        mes_window_->show();
    } else if (!state.visible && mes_window_->isVisible()) {
        mes_window_->hide();
    }
}

void MainWindow::paint_now() {
    // The run has started: it reads, converts and writes without returning to the event loop.
    if (session_.running() && !wait_cursor_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        wait_cursor_ = true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::close_window() {
    mes_window_->hide();
    hide();
}

// ---- lookup ---------------------------------------------------------------------------------

ModelCheckBox* MainWindow::check_widget(Ctl box, int index) const {
    auto at = [index](const auto& array) -> ModelCheckBox* {
        if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return nullptr;
        return array[static_cast<std::size_t>(index)];
    };
    switch (box) {
        case Ctl::Check1:
            return check1_;
        case Ctl::Check10:
            return at(check10_);
        case Ctl::Check11:
            return at(check11_);
        case Ctl::Check12:
            return at(check12_);
        case Ctl::Check13:
            return at(check13_);
        case Ctl::Check17:
            return check17_;
        case Ctl::Check18:
            return check18_;
        default:
            return nullptr;
    }
}

QLineEdit* MainWindow::field_widget(Ctl field, int index) const {
    if (index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (field == Ctl::Text10 && i < text10_.size()) return text10_[i];
    if (field == Ctl::Text11 && i < text11_.size()) return text11_[i];
    return nullptr;
}

QWidget* MainWindow::widget_of(ControlId c) const {
    const auto i = static_cast<std::size_t>(c.index);
    switch (c.ctl) {
        case Ctl::Combo11:
            return c.index >= 0 && i < 2 ? combo11_[i] : nullptr;
        case Ctl::Combo12:
            return c.index >= 0 && i < 2 ? combo12_[i] : nullptr;
        case Ctl::Text10:
        case Ctl::Text11:
            return field_widget(c.ctl, c.index);
        case Ctl::Option1:
            return c.index >= 0 && i < 9 ? option1_[i] : nullptr;
        case Ctl::Command1:
            return command_[0];
        case Ctl::Command2:
            return command_[1];
        case Ctl::Command3:
            return command_[2];
        case Ctl::Command4:
            return command_[3];
        default:
            return check_widget(c.ctl, c.index);
    }
}

// ---- the program ----------------------------------------------------------------------------

QStringList Qt_translation_folders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // A copy of the program with Qt's files beside it (a bundle, a relocated build).
    if (QCoreApplication::instance() != nullptr) {
        folders.push_back(QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    }
    return folders;
}

bool Load_qt_translation(QTranslator& translator, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                            QStringLiteral("_"), folder)) {
            return true;
        }
    }
    return false;
}

Program::Program(const char* program_name)
    : name_(program_name != nullptr ? program_name : "orvalinder") {
    argv_[0] = name_.data();
    argv_[1] = nullptr;
    app_ = std::make_unique<QApplication>(argc_, argv_.data());
    // The tool ends when the run or the user ends it, not when a message box closes while the
    // main window is not shown yet.
    app_->setQuitOnLastWindowClosed(false);
    app_->setFont(Dialog_font(kFontPoints));
    // Qt's own texts (the colour dialog, the buttons of its boxes) in Japanese, like every other
    // text of the tool. Without the translation they stay English and the dialog works the same.
    translator_ = std::make_unique<QTranslator>();
    if (Load_qt_translation(*translator_, Qt_translation_folders())) {
        app_->installTranslator(translator_.get());
    }
    window_ = std::make_unique<MainWindow>();
    QObject::connect(window_.get(), &MainWindow::ended, app_.get(),
                     [](int code) { QCoreApplication::exit(code); });
}

Program::~Program() {
    window_.reset();
    app_.reset();
}

int Program::exec() {
    window_->start();
    return QApplication::exec();
}

}  // namespace orv::qt
