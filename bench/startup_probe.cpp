// orvalinder-startup-probe: starts the dialog as orvalinder does, prints the milliseconds from
// process start to the first painted window, and quits without reading or writing anything more.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "dialog/qt/qt_dialog.h"

namespace {

double Seconds_since_boot() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The process start, in seconds since boot: field 22 of /proc/self/stat, in clock ticks. The
// second field (the command name, in parentheses) may hold blanks, so fields are counted from
// its closing parenthesis.
std::optional<double> Process_start_since_boot() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields 3 to 21 come before the start time.
    for (int i = 3; i <= 21; ++i) {
        if (!(fields >> field)) return std::nullopt;
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return std::nullopt;
    const long per_second = sysconf(_SC_CLK_TCK);
    if (per_second <= 0) return std::nullopt;
    return static_cast<double>(ticks) / static_cast<double>(per_second);
}

}  // namespace

int main(int, char** argv) {
    // The fallback when /proc is not there: the time from the top of main, which misses the
    // loading of the libraries.
    const auto entered = std::chrono::steady_clock::now();
    const std::optional<double> started = Process_start_since_boot();
    const double entered_since_boot = Seconds_since_boot();

    orv::qt::Program program(argv[0]);
    QObject::connect(&program.window(), &orv::qt::MainWindow::first_painted, [&] {
        // Measured once the painting of this pass has been flushed to the window.
        QTimer::singleShot(0, [&] {
            const double since_main =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - entered).count();
            double seconds = since_main;
            if (started && *started <= entered_since_boot) {
                seconds = since_main + (entered_since_boot - *started);
            }
            std::printf("first painted window, ms since process start: %.1f\n", seconds * 1000.0);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return program.exec();
}
