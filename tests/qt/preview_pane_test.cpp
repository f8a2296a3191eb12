// The preview pane of the Qt dialog on the offscreen platform: it follows the conditions as the
// user changes them, says what the run would say where the run would refuse, and after many
// quick changes shows the last one.
#include "dialog/qt/preview_pane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "dialog/qt/qt_dialog.h"
#include "support/test_support.h"

using orv::qt::MainWindow;
using orv::qt::PreviewPane;

namespace {

void Click_box(QWidget& window, const char* name) {
    auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(name));
    if (box == nullptr) qFatal("no box %s", name);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Waits until the pane shows the preview of the latest change.
bool Settled(PreviewPane& pane) {
    return QTest::qWaitFor([&pane] { return pane.settled(); }, 60000);
}

QImage Canvas(PreviewPane& pane) {
    return pane.findChild<QWidget*>(QStringLiteral("PreviewCanvas"))->grab().toImage();
}

QString Counts(PreviewPane& pane) {
    return pane.findChild<QLabel*>(QStringLiteral("PreviewCounts"))->text();
}

// Why the counts line as shown is not the counts line broken at its separators only, each line
// within the label's width where a break could make it so; empty when it is.
QString Counts_fault(PreviewPane& pane) {
    auto* label = pane.findChild<QLabel*>(QStringLiteral("PreviewCounts"));
    const QString shown = label->text();
    const QString separator = QString::fromUtf8(orv::preview::kCountsSeparator);
    const QString kind_joint = QStringLiteral("・");
    QString joined;
    for (const QString& line : shown.split('\n')) {
        const bool breakable = line.contains(separator) || line.contains(kind_joint.at(0));
        if (breakable &&
            label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
            return "too wide: " + line;
        if (!joined.isEmpty() && !joined.endsWith(kind_joint)) joined += separator;
        joined += line;
    }
    const QString line = QString::fromStdString(orv::preview::Counts_line(*pane.shown()));
    return joined == line ? QString() : "not broken at its separators: " + shown;
}

// The text of the message box that a press of "実行" shows (the press is refused: the dialog
// stays).
QString Refusal_of_press(MainWindow& window) {
    QString text;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(10);
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("Command1")),
                      Qt::LeftButton);
    return text;
}

struct Session {
    Session() {
        folder.write("jwc_temp.txt", orv::test::Fixture("preview-every-kind.txt"));
        window = std::make_unique<MainWindow>();
        window->start();
        if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the dialog was not shown");
        pane = window->findChild<PreviewPane*>(QStringLiteral("PreviewPane"));
        if (pane == nullptr) qFatal("no preview pane");
    }
    orv::test::WorkingFolder folder;
    std::unique_ptr<MainWindow> window;
    PreviewPane* pane = nullptr;
};

}  // namespace

class PreviewPaneTest : public QObject {
    Q_OBJECT

  private slots:
    void followsTheConditions();
    void manyQuickChangesEndWithTheLast();
};

void PreviewPaneTest::followsTheConditions() {
    Session s;
    QVERIFY(Settled(*s.pane));
    // The start state is refused: the pane says what the press would say.
    QCOMPARE(s.pane->shown()->outcome, orv::preview::Outcome::Refused);
    const QString refused_at_start =
        QString::fromStdString(s.pane->shown()->message.text).replace("\r\n", "\n");
    QCOMPARE(Refusal_of_press(*s.window), refused_at_start);
    const QImage note = Canvas(*s.pane);

    Click_box(*s.window, "Check10_0");
    Click_box(*s.window, "Check12_6");
    QVERIFY(Settled(*s.pane));
    QVERIFY2(s.pane->shown()->outcome == orv::preview::Outcome::Figures,
             s.pane->shown()->message.text.c_str());
    // Three circles become two lines each.
    QVERIFY2(Counts(*s.pane).contains(QStringLiteral("円 3")), qPrintable(Counts(*s.pane)));
    QVERIFY(Counts(*s.pane).contains(QStringLiteral("書き出す図形 6")));
    const QImage crosses = Canvas(*s.pane);
    QVERIFY(crosses != note);
    QVERIFY2(Counts_fault(*s.pane).isEmpty(), qPrintable(Counts_fault(*s.pane)));

    // Every kind selected: a line longer than the pane, which breaks only between its parts.
    for (const char* kind : {"Check10_1", "Check10_2", "Check10_3", "Check10_4", "Check10_5"})
        Click_box(*s.window, kind);
    QVERIFY(Settled(*s.pane));
    QVERIFY2(Counts(*s.pane).contains('\n'), qPrintable(Counts(*s.pane)));
    QVERIFY2(Counts_fault(*s.pane).isEmpty(), qPrintable(Counts_fault(*s.pane)));
    for (const char* kind : {"Check10_1", "Check10_2", "Check10_3", "Check10_4", "Check10_5"})
        Click_box(*s.window, kind);
    QVERIFY(Settled(*s.pane));

    Click_box(*s.window, "Check12_7");
    QVERIFY(Settled(*s.pane));
    QVERIFY(Canvas(*s.pane) != crosses);

    // A line colour without its colour: refused again, with the press's message.
    Click_box(*s.window, "Check13_0");
    QVERIFY(Settled(*s.pane));
    QCOMPARE(s.pane->shown()->outcome, orv::preview::Outcome::Refused);
    const QString refused =
        QString::fromStdString(s.pane->shown()->message.text).replace("\r\n", "\n");
    QVERIFY(refused != refused_at_start);
    QCOMPARE(Refusal_of_press(*s.window), refused);
    QVERIFY(!s.folder.exists("temp.txt"));
}

void PreviewPaneTest::manyQuickChangesEndWithTheLast() {
    Session s;
    Click_box(*s.window, "Check10_0");
    Click_box(*s.window, "Check12_0");
    Click_box(*s.window, "Check13_2");
    auto* radius = s.window->findChild<QLineEdit*>(QStringLiteral("Text11_0"));
    radius->setFocus();
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(radius, Qt::Key_Backspace);
        QTest::keyClicks(radius, QString::number(i % 10));
        QApplication::processEvents();
    }
    QVERIFY(Settled(*s.pane));
    const auto shown = s.pane->shown();
    QCOMPARE(shown->outcome, orv::preview::Outcome::Figures);
    QVERIFY(!shown->generated.empty());
    QCOMPARE(shown->generated.front().v[2], 9.0);
}

QTEST_MAIN(PreviewPaneTest)
#include "preview_pane_test.moc"
