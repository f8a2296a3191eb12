// GUI tests of the Qt dialog on the offscreen platform: real widgets driven by clicks, picks and
// typing, the run's files, refused presses and the ways of ending without a result.
#include "dialog/qt/qt_dialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/captions.h"
#include "support/settings_fixtures.h"
#include "support/test_support.h"

using orv::qt::MainWindow;
using orv::test::Crlf;
using orv::test::Lines;
using orv::test::Rich_settings;
using orv::test::WorkingFolder;

namespace {

// A small interface file: one circle and one line segment in the body.
const std::string kDrawing = Crlf({"hq", "hk 0", "lg0", "ly1", "lc2", "lt1", "#", "lg0", "ly1",
                                   "lc2", "lt1", "ci 10 20 5", " 0 0 100 0"});

// Stops the test program when no widget of that type and name exists, so callers use the result
// without a null check. The type narrows the search as well as the name: Find<QWidget> takes a
// control of whatever class, Find<QAbstractButton> push buttons and radio buttons alike.
template <typename T>
T* Find(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no widget %s", name);
    return widget;
}

// A user's click on a check box: on its indicator, which a stretched box does not have at its
// centre.
void Click_box(QWidget& window, const char* name) {
    auto* box = Find<QCheckBox>(window, name);
    // The style works out the indicator's place from the rectangle, state and direction that
    // initFrom copies from the box. The result is in the box's own coordinates, which are the ones
    // mouseClick expects.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Given no position, QTest clicks the widget's centre. That suits the push buttons and radio
// buttons used here; check boxes go through Click_box.
void Click(QWidget& window, const char* name) {
    QTest::mouseClick(Find<QAbstractButton>(window, name), Qt::LeftButton);
}

// Opens the list and clicks the item.
void Pick(QWidget& window, const char* name, int index) {
    auto* combo = Find<QComboBox>(window, name);
    // The list has to be open before its items can be asked for their places. visualRect answers
    // in the coordinates of the view's viewport, so the click goes to the viewport and not to the
    // view or the combo box. The index counts from 0: 4 picks the fifth item.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

// Sends the text key by key at the caret, so it adds to what the field holds instead of replacing
// it: "7" followed by ".5" leaves "7.5". Each key passes through the field's own handling, as a
// user's would.
void Type(QWidget& window, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(window, name);
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Answers every modal message box or colour dialog that opens while it lives, and keeps what the
// message boxes said. It looks for them on a timer, since they open inside the call under test.
class ModalAnswerer {
  public:
    // Has to be alive before the call that opens the dialog, because that call does not return
    // until the dialog is closed. The timer keeps firing inside the dialog's own event loop, and
    // it is there that answer() runs. Without a colour function, colour dialogs are cancelled.
    explicit ModalAnswerer(std::function<void(QColorDialog&)> colour = {})
        : colour_(std::move(colour)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    // A copy of what was on screen, taken before the box is answered; by the time the test looks
    // at it, the box is closed and the run may have moved on.
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        bool dialog_shown;  // whether the main window was on screen at the time
        // What the run's display showed at the time: Text1, ProgressBar1's value and maximum.
        QString text1;
        // Both bar values stay -1 when no main window with the bar was found, which tells that
        // case from a bar standing at 0.
        int bar_value;
        int bar_max;
    };
    // In the order in which the boxes opened. Tests also check that it is empty, to show that a
    // press raised no message.
    std::vector<Box> boxes;
    int colour_dialogs = 0;
    // Looks at each message box before it is answered.
    std::function<void(QMessageBox&)> inspect;

  private:
    // Runs on each tick of the timer and does nothing while no modal widget is open. A message box
    // is recorded, shown to inspect and then closed with its Ok button, so each box answered here
    // needs one.
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Box seen{box->windowTitle(), box->text(), box->icon(), false, {}, -1, -1};
            // The box does not say which main window it belongs to, so all top-level widgets are
            // gone through and those that are not a MainWindow are passed over. One visible main
            // window is enough to set dialog_shown.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<MainWindow*>(top);
                if (window == nullptr) continue;
                seen.dialog_shown = seen.dialog_shown || window->isVisible();
                if (auto* text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1")))
                    seen.text1 = text1->text();
                if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))) {
                    seen.bar_value = bar->value();
                    seen.bar_max = bar->maximum();
                }
            }
            // Recorded before inspect runs, so a check that fails in there still leaves the box
            // counted. Such a check returns from inspect alone, and the click below still closes
            // the box.
            boxes.push_back(seen);
            if (inspect) inspect(*box);
            box->button(QMessageBox::Ok)->click();
        } else if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
            ++colour_dialogs;
            if (colour_) {
                // The function has to accept or reject the dialog itself. One left open would be
                // found again on the next tick, 10 ms later, and counted a second time.
                colour_(*dialog);
            } else {
                dialog->reject();
            }
        }
    }

    std::function<void(QColorDialog&)> colour_;
    // Declared last and so destroyed first: no tick can reach the other members once they are
    // going away.
    QTimer timer_;
};

// A fresh working folder holding the drawing, and the dialog started in it.
struct Session {
    // The order matters. The drawing lies in the folder before the window is made, and the spy
    // listens before start(), so an ending during the start would be counted too. Waiting for the
    // window to be exposed lets the clicks that follow land on widgets that are laid out and
    // shown.
    explicit Session(const std::string& drawing = kDrawing) {
        folder.write("jwc_temp.txt", drawing);
        window = std::make_unique<MainWindow>();
        ended = std::make_unique<QSignalSpy>(window.get(), &MainWindow::ended);
        window->start();
        if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the dialog was not shown");
    }
    // Members are destroyed from the last to the first, so the spy and the window are gone before
    // the folder they worked in.
    WorkingFolder folder;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QSignalSpy> ended;
};

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data is not a test of its own: it fills a table, and the slot of the same name runs once for
// each row, reading its values with QFETCH.
class DialogTest : public QObject {
    Q_OBJECT

  private slots:
    void startStateAndNames();
    void savedConditionsAreShown();
    void savedMultipleCircleModeAsksFirst();
    void userRunWritesResultAndSettings();
    void refusedPressKeepsDialogOpen();
    void endingWithoutRunWritesNothing_data();
    void endingWithoutRunWritesNothing();
    void colourChoice();
    void multipleCircleModeConfirms();
    void unexpectedDataShowsTheLine();
    void qtDialogsSpeakJapanese();
    void fieldTextReachesTheModelHoweverItCame_data();
    void fieldTextReachesTheModelHoweverItCame();
    void basePointIsOneGroupOfRadioButtons();
    void assistiveToggleOfABoxIsAClick();
    void confirmationKeepsItsParagraphsWhole();
    void tabOrderIsTheDialogsTable();
    void exitStatusOfEveryEnding_data();
    void exitStatusOfEveryEnding();
};

void DialogTest::startStateAndNames() {
    Session s;
    MainWindow& w = *s.window;
    QCOMPARE(w.windowTitle(), Utf8(orv::kWindowCaption));
    // Equal smallest and largest sizes mean that the user cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

    // Design names, accessible names and the start state of a sample of every kind of control.
    struct Row {
        const char* name;
        const char* accessible;
        bool enabled;
    };
    const Row rows[] = {
        {"Check10_0", "円", true},
        {"Check10_5", "ソリッド円", true},
        {"Check11_3", "半径範囲指定", false},
        {"Check12_7", "×線", true},
        {"Check13_2", "半径指定", false},
        {"Check13_11", "寸法属性", false},
        {"Check1", "基点固定(円→円のみ)", true},
        {"Check17", "多重円を単円に変換", true},
        {"Check18", "元図形を残す", true},
        {"Combo11_0", "線色", false},
        {"Combo12_1", "線種", false},
        {"Text10_1", "半径範囲指定 下限", false},
        {"Text10_2", "半径範囲指定 上限", false},
        {"Text11_0", "半径指定", false},
        {"Text11_2", "終角", false},
        {"Text11_7", "倍率", false},
        {"Command1", "実行", true},
        {"Command2", "中止", true},
        {"Command3", "色選択", false},
        {"Command4", "色選択", false},
        {"Frame3", "図形選択条件", true},
        {"Frame6", "条件２", true},
        {"Frame7", "基点固定(円→円のみ)", false},
    };
    // isEnabled() counts the parents too: a control inside a disabled frame reads as disabled even
    // if it was not switched off itself.
    for (const Row& r : rows) {
        auto* widget = Find<QWidget>(w, r.name);
        QCOMPARE(widget->accessibleName(), Utf8(r.accessible));
        QVERIFY2(widget->isEnabled() == r.enabled, r.name);
    }
    QCOMPARE(Find<QCheckBox>(w, "Check13_5")->toolTip(), Utf8("ソリッド図形は、弓形固定です。"));
    QCOMPARE(Find<QCheckBox>(w, "Check17")->toolTip(),
             Utf8("多重円の最大半径の単円にします。単独での実行です。"));
    // Button 4 is the centre of the 3 x 3 grid. It is selected from the start although its frame,
    // Frame7, is still disabled.
    QVERIFY(Find<QRadioButton>(w, "Option1_4")->isChecked());
    QVERIFY(!Find<QRadioButton>(w, "Option1_0")->isChecked());
    QVERIFY(!Find<QWidget>(w, "Shape1")->isVisible());
    QVERIFY(!Find<QProgressBar>(w, "ProgressBar1")->isVisible());
    auto* text1 = Find<QLineEdit>(w, "Text1");
    QVERIFY(text1->isReadOnly() && !text1->isEnabled());
    // A text put into Text1 from outside gives way to the model's.
    QAccessible::queryAccessibleInterface(text1)->setText(QAccessible::Value, QStringLiteral("99"));
    QCOMPARE(text1->text(), QString());
    QCOMPARE(Find<QLineEdit>(w, "Text11_4")->alignment(), Qt::AlignCenter);

    auto* colours = Find<QComboBox>(w, "Combo12_0");
    auto* types = Find<QComboBox>(w, "Combo11_1");
    // No item is chosen until the user picks one; the settings file writes this state as -1.
    QCOMPARE(colours->currentIndex(), -1);
    QCOMPARE(colours->count(), 9);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(colours->itemText(i), Utf8(orv::kColourItems[static_cast<std::size_t>(i)]));
        QCOMPARE(types->itemText(i), Utf8(orv::kTypeItems[static_cast<std::size_t>(i)]));
    }

    // Tab goes top to bottom: the selection frame, the output frame, the base point with the two
    // modes, then the buttons.
    std::vector<QWidget*> blocks{Find<QWidget>(w, "Frame3"), Find<QWidget>(w, "Frame4"),
                                 Find<QWidget>(w, "Check1"), Find<QWidget>(w, "Command1")};
    // Gives the number of the last block that holds the widget or whose top edge is not below the
    // widget's own. Later blocks overwrite earlier ones: a widget level with or below Check1 but
    // above Command1 ends as 2. mapTo brings both tops into window coordinates, since widgets in
    // frames count from their frame.
    auto block_of = [&](QWidget* widget) {
        int block = 0;
        for (int b = 0; b < 4; ++b) {
            const QWidget* top = blocks[static_cast<std::size_t>(b)];
            if (widget == top || top->isAncestorOf(widget) ||
                widget->mapTo(&w, QPoint()).y() >= top->mapTo(&w, QPoint()).y()) {
                block = b;
            }
        }
        return block;
    };
    QWidget* first = Find<QWidget>(w, "Check10_0");
    int previous = 0;
    int tab_stops = 0;
    // The focus chain is a ring, so the walk ends when it is back at Check10_0. It also holds
    // widgets that Tab passes over, such as labels, and these are skipped together with those of
    // other windows.
    for (QWidget* at = first->nextInFocusChain(); at != first; at = at->nextInFocusChain()) {
        if (!(at->focusPolicy() & Qt::TabFocus) || at->window() != &w) continue;
        const int block = block_of(at);
        // The block number may stay or rise but not fall; a fall would mean that Tab jumps back up
        // the dialog.
        QVERIFY2(block >= previous, qPrintable(at->objectName()));
        previous = block;
        ++tab_stops;
    }
    // The walk has to end in the block of the buttons. Together with the count below, this keeps
    // the loop from passing because it met too few widgets.
    QCOMPARE(previous, 3);
    QVERIFY(tab_stops > 50);
}

void DialogTest::savedConditionsAreShown() {
    // Arcs as the output kind with their conditions, the base point fixed at the top left.
    WorkingFolder folder;
    // Written before start(), which is where the saved conditions reach the controls. There is no
    // interface file in this folder, so what the dialog shows comes from the settings alone.
    folder.write("orvalinder.dat", Rich_settings());
    MainWindow w;
    w.start();
    QVERIFY(Find<QCheckBox>(w, "Check10_0")->isChecked());
    QVERIFY(Find<QCheckBox>(w, "Check11_0")->isEnabled());
    QVERIFY(Find<QCheckBox>(w, "Check12_1")->isChecked());
    QVERIFY(Find<QCheckBox>(w, "Check13_7")->isEnabled());
    QVERIFY(!Find<QCheckBox>(w, "Check13_11")->isEnabled());
    QVERIFY(Find<QCheckBox>(w, "Check13_3")->isChecked());
    // The texts come back as they were saved, sign included.
    QCOMPARE(Find<QLineEdit>(w, "Text11_1")->text(), QStringLiteral("-30"));
    QCOMPARE(Find<QLineEdit>(w, "Text11_2")->text(), QStringLiteral("300"));
    QVERIFY(Find<QLineEdit>(w, "Text11_2")->isEnabled());
    QVERIFY(Find<QGroupBox>(w, "Frame7")->isEnabled());
    QVERIFY(Find<QRadioButton>(w, "Option1_6")->isChecked());
    QVERIFY(!Find<QRadioButton>(w, "Option1_4")->isChecked());
    // The swatches carry their colour in a property named "colour", which lets a test read it
    // without looking at pixels.
    QCOMPARE(Find<QWidget>(w, "Shape2")->property("colour").value<QColor>(), QColor(0, 255, 0));
}

void DialogTest::savedMultipleCircleModeAsksFirst() {
    std::vector<std::string> lines{"orvalinder"};
    lines.insert(lines.end(), 50, " 0 ");
    lines.push_back(" 1 ");  // line 52, Check17
    WorkingFolder folder;
    folder.write("orvalinder.dat", Crlf(lines));
    MainWindow w;
    // Made before start(), since the question opens inside it and start() would otherwise wait for
    // an answer.
    ModalAnswerer answerer;
    w.start();
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QVERIFY(answerer.boxes[0].text.startsWith(Utf8("【多重円を単円に変換】")));
    // The question comes while the main window is still hidden; the window appears once it has
    // been answered.
    QVERIFY(!answerer.boxes[0].dialog_shown);
    QVERIFY(w.isVisible());
    QVERIFY(Find<QCheckBox>(w, "Check17")->isChecked());
    QVERIFY(!Find<QGroupBox>(w, "Frame3")->isEnabled());
    QVERIFY(!Find<QGroupBox>(w, "Frame4")->isEnabled());
}

void DialogTest::userRunWritesResultAndSettings() {
    Session s;
    MainWindow& w = *s.window;
    Click_box(w, "Check10_0");
    QVERIFY(Find<QCheckBox>(w, "Check11_0")->isEnabled());
    Click_box(w, "Check12_0");
    Click_box(w, "Check13_0");
    QVERIFY(Find<QComboBox>(w, "Combo12_0")->isEnabled());
    Pick(w, "Combo12_0", 4);
    QCOMPARE(Find<QComboBox>(w, "Combo12_0")->currentText(), Utf8("線　色　５"));

    // The letter is removed by the field's filter; the caret stays at the end.
    Click_box(w, "Check13_2");
    auto* radius = Find<QLineEdit>(w, "Text11_0");
    QVERIFY(radius->isEnabled());
    // Typing goes on after the filter has taken the letter out: a caret moved to the front would
    // turn the ".5" typed next into ".57".
    Type(w, "Text11_0", QStringLiteral("7a"));
    QCOMPARE(radius->text(), QStringLiteral("7"));
    QCOMPARE(radius->cursorPosition(), 1);
    QVERIFY(radius->hasFocus());
    Type(w, "Text11_0", QStringLiteral(".5"));
    QCOMPARE(radius->text(), QStringLiteral("7.5"));

    // The base point: the option buttons become usable with Check1, and exclude each other.
    QVERIFY(!Find<QGroupBox>(w, "Frame7")->isEnabled());
    Click_box(w, "Check1");
    QVERIFY(Find<QGroupBox>(w, "Frame7")->isEnabled());
    Click(w, "Option1_0");
    QVERIFY(Find<QRadioButton>(w, "Option1_0")->isChecked());
    QVERIFY(!Find<QRadioButton>(w, "Option1_4")->isChecked());

    // Enter in a value field presses "実行".
    ModalAnswerer answerer;
    // Focus has moved to the option button by now, so it is brought back to the field whose Enter
    // key is under test.
    radius->setFocus();
    QTest::keyClick(radius, Qt::Key_Return);
    // The answerer is there in case the run is refused: the message would then show up here as a
    // failed check instead of holding the test up.
    QVERIFY(answerer.boxes.empty());
    QCOMPARE(s.ended->count(), 1);
    // The signal's first argument is the status the program exits with; 0 stands for a completed
    // run.
    QCOMPARE(s.ended->at(0).at(0).toInt(), 0);
    QCOMPARE(w.outcome(), std::optional{orv::RunOutcome::Completed});
    QVERIFY(!w.isVisible());

    // The circle of radius 5 at (10, 20) becomes one of radius 7.5 in colour 5, its bottom left
    // corner kept; the line segment is given back.
    const std::vector<std::string> result = Lines(s.folder.read("temp.txt"));
    QVERIFY(!result.empty());
    QCOMPARE(result.front(), std::string("hd"));
    auto has = [&](const std::string& line) {
        return std::find(result.begin(), result.end(), line) != result.end();
    };
    QVERIFY(has("lc5"));
    // The old circle's bounding square has its bottom left corner at (10 - 5, 20 - 5) = (5, 15).
    // With that corner kept and the radius 7.5, the centre moves to (5 + 7.5, 15 + 7.5) = (12.5,
    // 22.5).
    QVERIFY(has("ci 12.5 22.5 7.5"));
    QVERIFY(!has("ci 10 20 5"));
    QVERIFY(has(" 0 0 100 0"));

    const std::vector<std::string> saved = Lines(s.folder.read("orvalinder.dat"));
    // Each setting is known by its line number alone, so a change in the count or the order would
    // make files saved earlier read wrongly.
    QCOMPARE(saved.size(), std::size_t{62});
    struct Line {
        std::size_t number;
        const char* text;
    };
    for (const Line& l : {Line{1, "orvalinder"}, Line{2, " 1 "}, Line{4, " 0 "}, Line{21, " 1 "},
                          Line{29, " 1 "}, Line{31, " 1 "}, Line{41, " 4 "}, Line{43, "7.5"},
                          Line{51, " 1 "}, Line{54, "True"}, Line{58, "False"}}) {
        QCOMPARE(saved[l.number - 1], std::string(l.text));
    }

    // The run's display: the bar went to the conversion's maximum, Text1 counted the body.
    auto* bar = Find<QProgressBar>(w, "ProgressBar1");
    // The window is closed by now, so isVisible() would be false for everything in it. isVisibleTo
    // asks whether the bar would show if the window did.
    QVERIFY(bar->isVisibleTo(&w));
    QCOMPARE(bar->maximum(), 5);
    // Six lines follow the "#" of kDrawing: four attribute lines, the circle and the line segment.
    QCOMPARE(Find<QLineEdit>(w, "Text1")->text(), QStringLiteral("6"));
}

void DialogTest::refusedPressKeepsDialogOpen() {
    Session s;
    MainWindow& w = *s.window;
    {
        // Lives for this one press; the press after the correction gets an answerer of its own
        // whose list starts empty.
        ModalAnswerer answerer;
        Click(w, "Command1");
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].title, Utf8(orv::kWindowCaption));
        QCOMPARE(answerer.boxes[0].text, Utf8("条件が選択されていません。"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Warning);
    }
    // A refusal is not an ending: no signal is sent and neither the result nor the settings are
    // written, so the user can correct the conditions and press again.
    QVERIFY(w.isVisible());
    QCOMPARE(s.ended->count(), 0);
    // The focus waits on the box at fault for the window to be active again.
    QCOMPARE(w.focusWidget(), Find<QWidget>(w, "Check10_0"));
    QVERIFY(!s.folder.exists("temp.txt"));
    QVERIFY(!s.folder.exists("orvalinder.dat"));

    // Corrected, the next press runs.
    Click_box(w, "Check10_0");
    // Choosing a kind of figure is enough to be accepted. The press then goes the whole way, with
    // one ending and both files written.
    ModalAnswerer answerer;
    Click(w, "Command1");
    QVERIFY(answerer.boxes.empty());
    QCOMPARE(s.ended->count(), 1);
    QCOMPARE(s.ended->at(0).at(0).toInt(), 0);
    QVERIFY(s.folder.exists("temp.txt"));
    QVERIFY(s.folder.exists("orvalinder.dat"));
}

// The three ways out differ in how they reach the dialog: a button, a key and the window's own
// close. They are to end alike, so the checks after the switch are shared.
void DialogTest::endingWithoutRunWritesNothing_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("中止") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("window closed") << 2;
}

void DialogTest::endingWithoutRunWritesNothing() {
    QFETCH(int, way);
    Session s;
    MainWindow& w = *s.window;
    // A result from before makes the check stronger: it has to survive byte for byte, so the
    // dialog may neither empty nor delete it on the way out.
    s.folder.write("temp.txt", "left by an earlier run\r\n");
    // Conditions are changed first, so the missing settings file shows that the changes were
    // dropped and not that there was nothing to save.
    Click_box(w, "Check10_0");
    Click_box(w, "Check12_0");
    switch (way) {
        case 0:
            Click(w, "Command2");
            break;
        case 1:
            // Sent to a check box and not to the window, since a user's key press arrives at the
            // control that has the focus.
            QTest::keyClick(Find<QWidget>(w, "Check12_0"), Qt::Key_Escape);
            break;
        default:
            QVERIFY(w.close());
            break;
    }
    QCOMPARE(s.ended->count(), 1);
    QCOMPARE(w.outcome(), std::optional{orv::RunOutcome::Aborted});
    QVERIFY(!w.isVisible());
    QCOMPARE(s.folder.read("temp.txt"), std::string("left by an earlier run\r\n"));
    QVERIFY(!s.folder.exists("orvalinder.dat"));
}

void DialogTest::colourChoice() {
    Session s;
    MainWindow& w = *s.window;
    auto* swatch = Find<QWidget>(w, "Shape1");
    Click_box(w, "Check10_5");
    // The colour button and its swatch come into use with this box, which itself depends on
    // Check10_5 above.
    Click_box(w, "Check11_5");
    QVERIFY(Find<QPushButton>(w, "Command3")->isEnabled());
    QVERIFY(swatch->isVisible());
    QCOMPARE(swatch->property("colour").value<QColor>(), QColor(Qt::white));
    {
        // Stands in for the user: sets a colour and accepts. This runs while Click is still
        // waiting inside the dialog.
        ModalAnswerer answerer([](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(10, 20, 30));
            dialog.accept();
        });
        Click(w, "Command3");
        QCOMPARE(answerer.colour_dialogs, 1);
    }
    QCOMPARE(swatch->property("colour").value<QColor>(), QColor(10, 20, 30));
    // The model keeps a colour as one number with red in the lowest byte, then green, then blue:
    // 10 + 20 * 256 + 30 * 65536 = 1971210. Swapping red and blue would pass for white or grey but
    // not for this colour.
    QCOMPARE(w.model().state().Shape1.colour, 10 + 20 * 256 + 30 * 65536);
    {
        ModalAnswerer answerer;  // cancels
        Click(w, "Command3");
        QCOMPARE(answerer.colour_dialogs, 1);
    }
    // Cancelling keeps the colour chosen before; it does not go back to white.
    QCOMPARE(swatch->property("colour").value<QColor>(), QColor(10, 20, 30));
}

void DialogTest::multipleCircleModeConfirms() {
    Session s;
    MainWindow& w = *s.window;
    // Ticked first, so that the checks below can see the mode both clear this box and disable it.
    Click_box(w, "Check18");
    {
        ModalAnswerer answerer;
        Click_box(w, "Check17");
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(
            answerer.boxes[0].text,
            Utf8("【多重円を単円に変換】\n\n単独での実行になりますので、各種条件は反映されません。"
                 "\n\nレイヤ、線色、線種、線幅、中心座標が同じ群の最大径の図形になります。"));
    }
    QVERIFY(Find<QCheckBox>(w, "Check17")->isChecked());
    QVERIFY(!Find<QCheckBox>(w, "Check18")->isChecked());
    QVERIFY(!Find<QCheckBox>(w, "Check18")->isEnabled());
    QVERIFY(!Find<QGroupBox>(w, "Frame3")->isEnabled());
    QVERIFY(!Find<QGroupBox>(w, "Frame4")->isEnabled());
    QVERIFY(!Find<QCheckBox>(w, "Check10_0")->isEnabled());
    // No answerer is alive here: leaving the mode must not ask anything, as a box would have
    // nobody to close it.
    Click_box(w, "Check17");
    QVERIFY(Find<QGroupBox>(w, "Frame3")->isEnabled());
    QVERIFY(Find<QCheckBox>(w, "Check10_0")->isEnabled());
    // Check18 can be used again, as can the frames with the boxes in them.
    QVERIFY(Find<QCheckBox>(w, "Check18")->isEnabled());
}

void DialogTest::unexpectedDataShowsTheLine() {
    // A body line of no known key, with Japanese text in Shift_JIS: 平面図, as line 14 of 17
    // and the seventh body line.
    Session s(kDrawing + "zz \x95\xbd\x96\xca\x90\x7d\r\n" + Crlf({" 0 0 1 1", " 0 0 2 2", "msg"}));
    MainWindow& w = *s.window;
    Click_box(w, "Check10_0");
    ModalAnswerer answerer;
    Click(w, "Command1");
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    // The offending line is shown to the user decoded from Shift_JIS, so its Japanese text can be
    // read in the message.
    QCOMPARE(answerer.boxes[0].text, Utf8("想定以外のデータが含まれています。\nzz 平面図"));
    // Behind the message, the count and the bar stand at the offending line.
    QCOMPARE(answerer.boxes[0].text1, QStringLiteral("7"));
    // kDrawing has 13 lines, so the added "zz" line is the 14th; the three lines after it make 17.
    QCOMPARE(answerer.boxes[0].bar_value, 14);
    QCOMPARE(answerer.boxes[0].bar_max, 17);
    // Unlike a refused press, this message ends the dialog: the signal comes once, with status 2,
    // and the window closes without writing a file.
    QCOMPARE(s.ended->count(), 1);
    QCOMPARE(s.ended->at(0).at(0).toInt(), 2);
    QVERIFY(!w.isVisible());
    QVERIFY(!s.folder.exists("temp.txt"));
    QVERIFY(!s.folder.exists("orvalinder.dat"));
}

void DialogTest::qtDialogsSpeakJapanese() {
    // Gathers the title and the texts of all buttons and labels at whatever depth, so the checks
    // do not depend on how Qt builds the dialog inside.
    auto texts_of = [](QWidget& dialog) {
        QStringList texts{dialog.windowTitle()};
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            texts.push_back(button->text());
        for (QLabel* label : dialog.findChildren<QLabel*>()) texts.push_back(label->text());
        return texts;
    };
    // Without the translation the dialogs keep Qt's English texts, and nothing else changes.
    QTemporaryDir empty;
    QTranslator none;
    // Neither an empty folder nor an empty path yields a translation. The load reports false and
    // leaves the translator empty.
    QVERIFY(!orv::qt::Load_qt_translation(none, {empty.path(), QString()}));
    QVERIFY(none.isEmpty());
    {
        // Made but not shown: its texts are there once it is constructed, so no answerer is
        // needed.
        QColorDialog dialog;
        const QStringList texts = texts_of(dialog);
        QVERIFY2(texts.contains(QStringLiteral("Select Color")), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("Cancel")));
    }

    QTranslator japanese;
    QVERIFY2(orv::qt::Load_qt_translation(
                 japanese, QStringList{empty.path()} + orv::qt::Qt_translation_folders()),
             "qtbase_ja.qm not found (scripts/install-deps.sh installs it)");
    // Installed before the next dialog is made, so that its texts are looked up in the
    // translation.
    QApplication::installTranslator(&japanese);
    {
        QColorDialog dialog;
        const QStringList texts = texts_of(dialog);
        for (const char* english :
             {"Select Color", "Cancel", "&Basic colors", "&Pick Screen Color"})
            QVERIFY2(!texts.contains(QString::fromLatin1(english)), english);
        QVERIFY2(texts.contains(Utf8("キャンセル")), qPrintable(texts.join('|')));
    }
    // Translators work for the whole application; without this, the dialogs made later in this
    // test would still find this one.
    QApplication::removeTranslator(&japanese);
}

void DialogTest::fieldTextReachesTheModelHoweverItCame_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("typing") << 0;
    QTest::newRow("paste") << 1;
    QTest::newRow("input method") << 2;
    QTest::newRow("accessible value") << 3;
    QTest::newRow("accessible insert") << 4;
    QTest::newRow("accessible replace") << 5;
}

// Each way puts the same "7x" into the field by another route. A filter that watched key presses
// alone would miss most of them, so the checks after the switch demand one outcome for all: the
// letter gone, and the model and the field agreeing.
void DialogTest::fieldTextReachesTheModelHoweverItCame() {
    QFETCH(int, way);
    Session s;
    MainWindow& w = *s.window;
    Click_box(w, "Check10_0");
    Click_box(w, "Check12_0");
    Click_box(w, "Check13_2");
    auto* radius = Find<QLineEdit>(w, "Text11_0");
    QVERIFY(radius->isEnabled());
    radius->setFocus();
    const QString text = QStringLiteral("7x");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(radius);
    QVERIFY(accessible != nullptr);
    switch (way) {
        case 0:
            QTest::keyClicks(radius, text);
            break;
        case 1:
            QApplication::clipboard()->setText(text);
            QTest::keyClick(radius, Qt::Key_V, Qt::ControlModifier);
            break;
        case 2: {
            // An input method delivers finished text in an event of its own, with no key press for
            // its characters. Japanese input commonly arrives this way.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(radius, &commit);
            break;
        }
        case 3:
            accessible->setText(QAccessible::Value, text);
            break;
        case 4:
            QVERIFY(accessible->editableTextInterface() != nullptr);
            accessible->editableTextInterface()->insertText(0, text);
            break;
        default:
            // The field is filled first so that there is something to replace: characters 0 up to
            // 2, the whole of "12", give way to "7x".
            radius->setText(QStringLiteral("12"));
            accessible->editableTextInterface()->replaceText(0, 2, text);
            break;
    }
    // The letter was filtered out; the model and the field hold the same text.
    QCOMPARE(w.model().state().Text11[0].text, std::string("7"));
    QCOMPARE(radius->text(), QStringLiteral("7"));
    // And the run takes it: the circle of radius 5 becomes one of radius 7.
    ModalAnswerer answerer;
    Click(w, "Command1");
    QVERIFY(answerer.boxes.empty());
    const std::vector<std::string> result = Lines(s.folder.read("temp.txt"));
    // The centre stays at (10, 20), since Check1 is not ticked here; compare
    // userRunWritesResultAndSettings, where a fixed corner moves it.
    QVERIFY(std::find(result.begin(), result.end(), "ci 10 20 7") != result.end());
}

void DialogTest::basePointIsOneGroupOfRadioButtons() {
    // Sends the key to whichever widget has the focus at that moment, so a run of presses follows
    // the focus as a user's would. The window must be active first, as focusWidget() is null while
    // no window of the program has the focus.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    };
    auto option = [](QWidget& w, int i) {
        return Find<QRadioButton>(w, qPrintable(QStringLiteral("Option1_%1").arg(i)));
    };
    {
        Session s;
        MainWindow& w = *s.window;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Click_box(w, "Check1");
        // Assistive tools see nine radio buttons, each named for its place.
        const char* const places[] = {"基点 左下", "基点 下",   "基点 右下",
                                      "基点 左",   "基点 中心", "基点 右",
                                      "基点 左上", "基点 上",   "基点 右上"};
        for (int i = 0; i < 9; ++i) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(option(w, i));
            QCOMPARE(accessible->role(), QAccessible::RadioButton);
            QCOMPARE(accessible->text(QAccessible::Name), Utf8(places[i]));
            QCOMPARE(bool(accessible->state().checked), i == 4);
        }

        // One Tab stop, at the selected button.
        Find<QWidget>(w, "Check1")->setFocus();
        // From Check1, Tab goes to button 4 because it is the selected one, not because of its
        // place. The next Tab leaves the group for Check17, and Shift+Tab comes back to the
        // selected button.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), option(w, 4));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>(w, "Check17"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), option(w, 4));

        // The arrow keys move the selection over the 3 x 3 grid (0 to 2 the bottom row), and
        // stop at its edges.
        struct Move {
            Qt::Key key;
            int to;
        };
        // Right and Left change the number by 1, Up and Down by 3. From 4 the path is 5, 8, then
        // 7, 6, then 3, 0, then 1, 2. In each direction one further press at the edge changes
        // nothing, so the selection does not wrap round to the other side.
        const Move moves[] = {{Qt::Key_Right, 5}, {Qt::Key_Up, 8},    {Qt::Key_Up, 8},
                              {Qt::Key_Left, 7},  {Qt::Key_Left, 6},  {Qt::Key_Left, 6},
                              {Qt::Key_Down, 3},  {Qt::Key_Down, 0},  {Qt::Key_Down, 0},
                              {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}};
        for (const Move& move : moves) {
            press(move.key);
            QCOMPARE(QApplication::focusWidget(), option(w, move.to));
            // All nine are compared after each press, in the model and on screen, so a button left
            // selected beside the new one is caught.
            for (int j = 0; j < 9; ++j) {
                QCOMPARE(w.model().state().Option1[static_cast<std::size_t>(j)], j == move.to);
                QCOMPARE(option(w, j)->isChecked(), j == move.to);
            }
        }
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>(w, "Check17"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        // The group's Tab stop has moved along with the selection, from button 4 to button 2.
        QCOMPARE(QApplication::focusWidget(), option(w, 2));

        // An assistive tool's toggle action selects through the model.
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(option(w, 7));
        QVERIFY(top->actionInterface() != nullptr);
        // The action comes without a mouse or key event, yet the model has to follow and the
        // button selected before, 2, has to be cleared.
        top->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        for (int j = 0; j < 9; ++j) {
            QCOMPARE(w.model().state().Option1[static_cast<std::size_t>(j)], j == 7);
            QCOMPARE(option(w, j)->isChecked(), j == 7);
        }
    }

    // Saved with none selected: the group is still one Tab stop, its first button, and an arrow
    // selects.
    std::vector<std::string> lines{"orvalinder"};
    lines.insert(lines.end(), 12, " 0 ");
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", " 16777215 "});
    lines.insert(lines.end(), 20, " 0 ");
    lines.insert(lines.end(), {"-1 ", "-1 ", "", "", "", "", "", "", "", " 16777215 "});
    lines.insert(lines.end(), {" 1 ", " 0 ", " 0 "});
    lines.insert(lines.end(), 9, "False");
    QCOMPARE(lines.size(), std::size_t{62});
    WorkingFolder folder;
    folder.write("orvalinder.dat", Crlf(lines));
    MainWindow w;
    w.start();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (int j = 0; j < 9; ++j) QVERIFY(!option(w, j)->isChecked());
    Find<QWidget>(w, "Check1")->setFocus();
    press(Qt::Key_Tab);
    // The first button is 6, the top left one: the numbers start in the bottom row, while Tab
    // enters at the top.
    QCOMPARE(QApplication::focusWidget(), option(w, 6));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>(w, "Check17"));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // Right from button 6 selects 7, the same step as when a button was selected beforehand.
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), option(w, 7));
    QVERIFY(w.model().state().Option1[7]);
    QVERIFY(option(w, 7)->isChecked());
}

// A check box toggled by an assistive tool, without a click, changes as a click would, with its
// rule.
void DialogTest::assistiveToggleOfABoxIsAClick() {
    Session s;
    MainWindow& w = *s.window;
    auto* circles = Find<QCheckBox>(w, "Check10_0");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(circles);
    QCOMPARE(accessible->role(), QAccessible::CheckBox);
    // Toggled twice, to see both directions: Check11_0, which depends on this box, has to become
    // usable and then be disabled again. A change that altered the tick alone would leave the
    // model and that box behind.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(w.model().state().Check10[0].value, 1);
    QVERIFY(circles->isChecked());
    QVERIFY(Find<QCheckBox>(w, "Check11_0")->isEnabled());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(w.model().state().Check10[0].value, 0);
    QVERIFY(!circles->isChecked());
    QVERIFY(!Find<QCheckBox>(w, "Check11_0")->isEnabled());
}

// The multiple-circle confirmation shows each of its three paragraphs on one line, at whatever
// scale the program runs (the test runs at 100 %, 125 % and 150 %), inside the screen.
void DialogTest::confirmationKeepsItsParagraphsWhole() {
    Session s;
    MainWindow& w = *s.window;
    ModalAnswerer answerer;
    // Runs while the box is open, as its sizes mean nothing once it is closed. A failed check in
    // here leaves this function alone, but Qt Test has recorded it and the test still fails.
    answerer.inspect = [](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        // Three paragraphs with an empty line between each two: two breaks at each of the two
        // joints make four.
        QCOMPARE(label->text().count(QLatin1Char('\n')), 4);
        // The label's text takes no more height at its width than it does unwrapped.
        QVERIFY(label->wordWrap() || label->sizeHint().width() <= label->width());
        // No paragraph wraps at a width of 1 << 20 = 1048576 pixels, so the height there is that
        // of the unbroken text. A single wrapped line would make the height at the real width
        // larger.
        QCOMPARE(label->heightForWidth(label->width()), label->heightForWidth(1 << 20));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY2(box.width() <= screen.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(box.width()).arg(screen.width())));
    };
    Click_box(w, "Check17");
    // Also proves that the checks in inspect were run, and once; with no box opened they would
    // have been passed over silently.
    QCOMPARE(answerer.boxes.size(), std::size_t{1});
    QVERIFY(answerer.boxes[0].text.startsWith(Utf8("【多重円を単円に変換】")));
}

// The widgets stand in the focus chain in the order of the dialog's Tab table, control by
// control (which of the base-point buttons is a Tab stop is the group's own matter).
void DialogTest::tabOrderIsTheDialogsTable() {
    Session s;
    MainWindow& w = *s.window;
    // Turns a control's name into the object name of its widget: "Check10(0)" becomes "Check10_0",
    // while a name without a parenthesis, such as "Command1", stays as it is.
    auto object_name = [](const orv::ControlId& c) {
        const std::string name = orv::test::Control_name(c);
        const auto open = name.find('(');
        if (open == std::string::npos) return QString::fromStdString(name);
        return QString::fromStdString(name.substr(0, open)) + QLatin1Char('_') +
               QString::number(c.index);
    };
    QStringList expected;
    for (const orv::ControlId& control : orv::kTabOrder) expected.push_back(object_name(control));
    QStringList chain;
    QWidget* first = Find<QWidget>(w, "Check10_0");
    chain.push_back(first->objectName());
    for (QWidget* at = first->nextInFocusChain(); at != first; at = at->nextInFocusChain()) {
        // Widgets that the table does not list are passed over, and a name already met is not
        // added again. The two lists can therefore differ by a missing control or by the order.
        if (at->window() == &w && expected.contains(at->objectName()) &&
            !chain.contains(at->objectName())) {
            chain.push_back(at->objectName());
        }
    }
    // The walk begins at Check10_0, so the table has to begin with it too; the lists are compared
    // from there and not as rings.
    QCOMPARE(chain, expected);
}

// The status the program exits with, for every way the dialog ends: the one the session gives
// each outcome (unexpected data, 2, is in unexpectedDataShowsTheLine).
void DialogTest::exitStatusOfEveryEnding_data() {
    QTest::addColumn<QString>("in_the_way");  // a folder of this name in the working folder
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("status");
    QTest::newRow("completed") << QString() << "実行" << 0;
    // A folder bearing the file's name makes the file impossible to write, or for jwc_temp.txt to
    // read, without depending on permissions. All three cases end with the same status, 3.
    QTest::newRow("settings not saved") << "orvalinder.dat"
                                        << "実行" << 3;
    QTest::newRow("result not written") << "temp.txt"
                                        << "実行" << 3;
    QTest::newRow("no interface file") << "jwc_temp.txt"
                                       << "実行" << 3;
    QTest::newRow("中止") << QString() << "中止" << 1;
    QTest::newRow("Esc") << QString() << "Esc" << 1;
    QTest::newRow("window closed") << QString() << "close" << 1;
}
void DialogTest::exitStatusOfEveryEnding() {
    QFETCH(QString, in_the_way);
    QFETCH(QString, press);
    QFETCH(int, status);
    Session s;
    MainWindow& w = *s.window;
    if (!in_the_way.isEmpty()) {
        // Only jwc_temp.txt is there to be removed, written by the Session; for the other names
        // remove() finds nothing and goes on. This happens after the dialog has started, so the
        // start is undisturbed and the trouble meets the run itself.
        std::filesystem::remove(s.folder.path() / in_the_way.toStdString());
        std::filesystem::create_directory(s.folder.path() / in_the_way.toStdString());
    }
    Click_box(w, "Check10_0");
    Click_box(w, "Check12_6");
    // Closes whatever message a failing run shows. What it says is not checked here, just the
    // status that follows.
    ModalAnswerer answerer;
    if (press == QStringLiteral("実行")) {
        Click(w, "Command1");
    } else if (press == QStringLiteral("中止")) {
        Click(w, "Command2");
    } else if (press == QStringLiteral("Esc")) {
        QTest::keyClick(Find<QWidget>(w, "Check12_6"), Qt::Key_Escape);
    } else {
        QVERIFY(w.close());
    }
    // Exactly one ending for each way, as a second signal would report a second status.
    QCOMPARE(s.ended->count(), 1);
    QCOMPARE(s.ended->at(0).at(0).toInt(), status);
    QVERIFY(!w.isVisible());
}

// Makes the program's main function, with a QApplication around the tests. The include after it
// brings in the code that moc generates for Q_OBJECT, needed here because the class is declared in
// a source file and not in a header.
QTEST_MAIN(DialogTest)
#include "qt_dialog_test.moc"
