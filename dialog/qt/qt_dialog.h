// The Qt 6 Widgets binding of the condition dialog: the main window orvalinder, the message
// window orvalinder_mes, and the start of the program that shows them.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "dialog/model.h"
#include "dialog/view.h"
#include "run/session.h"

class QApplication;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTranslator;

namespace orv::qt {

class ModelCheckBox;
class ModelRadioButton;
class PreviewPane;
class SwatchWidget;

// The main window. It shows the model's state and hands every user event to the model or the
// run; no rule of the dialog is decided here.
class MainWindow : public QDialog, public DialogView {
    Q_OBJECT

  public:
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The main window's Load: restores the saved conditions (a saved multiple-circle mode shows
    // its message box here, before the window), then shows the window at the centre of the
    // screen.
    void start();

    const DialogModel& model() const { return session_.model(); }
    // How the tool ended, once ended() has been emitted.
    std::optional<RunOutcome> outcome() const { return session_.outcome(); }

    // DialogView
    void message_box(const Message& message) override;
    std::optional<std::int32_t> choose_colour(std::int32_t current) override;
    void beep() override;
    void set_focus(ControlId control) override;
    void caret_to_end(ControlId control) override;
    void changed(ControlId control) override;
    void paint_now() override;
    void close_window() override;

  signals:
    // The tool has ended (a run other than a refused one, "中止" or the window closed); the
    // process should exit with exit_code.
    void ended(int exit_code);
    // The window has been painted for the first time since it was shown.
    void first_painted();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc
    void paintEvent(QPaintEvent* event) override;

  private:
    void build_widgets();
    void set_tab_order();
    void show_all();
    void press_execute();
    void press_abort();
    void emit_if_ended();
    ModelCheckBox* check_widget(Ctl box, int index) const;
    QLineEdit* field_widget(Ctl field, int index) const;
    QWidget* widget_of(ControlId control) const;
    void show_text(QLineEdit* edit, const std::string& text);
    void show_message_window();
    void show_options();
    void move_option(int from, int key);

    DialogSession session_{*this};

    ModelCheckBox* check1_ = nullptr;
    std::array<ModelCheckBox*, 6> check10_{};
    std::array<ModelCheckBox*, 6> check11_{};
    std::array<ModelCheckBox*, 8> check12_{};
    std::array<ModelCheckBox*, 12> check13_{};
    ModelCheckBox* check17_ = nullptr;
    ModelCheckBox* check18_ = nullptr;
    std::array<QComboBox*, 2> combo11_{};
    std::array<QComboBox*, 2> combo12_{};
    std::array<QLineEdit*, 4> text10_{};
    std::array<QLineEdit*, 8> text11_{};
    QLineEdit* text1_ = nullptr;
    std::array<ModelRadioButton*, 9> option1_{};
    SwatchWidget* shape1_ = nullptr;
    SwatchWidget* shape2_ = nullptr;
    std::array<QPushButton*, 4> command_{};  // Command1 .. Command4
    std::array<QGroupBox*, 7> frame_{};      // Frame1 .. Frame7
    QProgressBar* progress_ = nullptr;
    QWidget* mes_window_ = nullptr;  // orvalinder_mes
    QLabel* mes_label_ = nullptr;
    PreviewPane* preview_ = nullptr;  // the drawing as the run would leave it

    bool wait_cursor_ = false;  // the run has started reading: the busy cursor is up
    bool painted_ = false;
};

// The program as the user starts it: the application with the dialog's font and Qt's own texts
// in Japanese, and the main window. Command-line arguments are not passed on to Qt: the tool
// takes none.
class Program {
  public:
    explicit Program(const char* program_name);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow& window() { return *window_; }
    // Start-up, then the event loop until the tool ends; returns the exit status.
    int exec();

  private:
    std::string name_;
    int argc_ = 1;
    std::array<char*, 2> argv_{};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<MainWindow> window_;
};

// The dialog's font: the Japanese Gothic face of the system at the given size in points.
QFont Dialog_font(double points);

// Where Qt's own translations are looked for: Qt's folder for them, then a folder
// "translations" beside the program.
QStringList Qt_translation_folders();
// Loads Qt's Japanese texts for its standard dialogs (qtbase_ja) from the first of the folders
// that holds them; false, leaving the translator empty, where none does.
bool Load_qt_translation(QTranslator& translator, const QStringList& folders);

}  // namespace orv::qt
