// orvalinder-screenshots: pictures of the dialog for the README, taken offscreen in a fresh
// working folder with the demo drawing: the start state, a state with conditions set by clicks
// and typing, and the demo's example conditions with their preview.
// Usage: orvalinder-screenshots <folder for the PNG files>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "dialog/qt/preview_pane.h"
#include "dialog/qt/qt_dialog.h"

namespace {

void Click_box(QWidget& window, const char* name) {
    auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(name));
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void Pick(QWidget& window, const char* name, int index) {
    auto* combo = window.findChild<QComboBox*>(QString::fromLatin1(name));
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

void Type(QWidget& window, const char* name, const char* text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Saves the window once its preview shows the conditions as they stand.
bool Save(QWidget& window, const QString& path) {
    auto* pane = window.findChild<orv::qt::PreviewPane*>(QStringLiteral("PreviewPane"));
    if (pane != nullptr && !QTest::qWaitFor([pane] { return pane->settled(); }, 60000)) {
        std::fprintf(stderr, "the preview did not come\n");
        return false;
    }
    QApplication::processEvents();
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: orvalinder-screenshots <folder>\n");
        return 64;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The demo drawing, which the preview shows.
    const QString demo_folder = QStringLiteral(ORV_DEMO);
    QTemporaryDir working;
    QDir::setCurrent(working.path());
    QFile::copy(demo_folder + QStringLiteral("/jwc_temp.txt"), QStringLiteral("jwc_temp.txt"));

    orv::qt::Program program(argv[0]);
    orv::qt::MainWindow& window = program.window();
    window.start();
    if (!Save(window, out + QStringLiteral("/dialog-start.png"))) return 1;

    Click_box(window, "Check10_0");
    Click_box(window, "Check10_1");
    Click_box(window, "Check11_0");
    Pick(window, "Combo11_0", 1);
    Click_box(window, "Check11_3");
    Type(window, "Text10_1", "50");
    Type(window, "Text10_2", "250");
    Click_box(window, "Check12_1");
    Click_box(window, "Check13_0");
    Pick(window, "Combo12_0", 4);
    Click_box(window, "Check13_3");
    Type(window, "Text11_1", "-30");
    Type(window, "Text11_2", "210");
    Click_box(window, "Check13_9");
    Type(window, "Text11_6", "3");
    Click_box(window, "Check1");
    QTest::mouseClick(window.findChild<QRadioButton*>(QStringLiteral("Option1_6")), Qt::LeftButton);
    Click_box(window, "Check18");
    if (!Save(window, out + QStringLiteral("/dialog-conditions.png"))) return 1;

    // The demo folder with its example conditions, and the preview of them.
    QTemporaryDir demo;
    QDir::setCurrent(demo.path());
    QFile::copy(demo_folder + QStringLiteral("/jwc_temp.txt"), QStringLiteral("jwc_temp.txt"));
    QFile::copy(demo_folder + QStringLiteral("/example-conditions.dat"),
                QStringLiteral("orvalinder.dat"));
    orv::qt::MainWindow demo_window;
    demo_window.start();
    if (!Save(demo_window, out + QStringLiteral("/dialog-preview.png"))) return 1;
    return 0;
}
