// orvalinder-preview-bench: the dialog's preview in the current folder ("jwc_temp.txt" and the
// conditions of "orvalinder.dat"), timed: the first preview (reading the file and converting),
// a preview after a change of a condition, and the paint list of a pane that shows it.
// Prints one line: "first S change S paint S figures N painted P outcome K" (seconds, median of
// the runs; N figures of the drawing and the result, P things painted, K 0 for figures).
// Usage: orvalinder-preview-bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/model.h"
#include "dialog/settings.h"
#include "dialog/view.h"
#include "preview/preview.h"
#include "preview/view.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    orv::HeadlessView view;
    orv::DialogModel dialog(view);
    orv::Settings_Load(dialog, "");
    const orv::DialogState shown = dialog.state();
    // The change: "元図形を残す" the other way, which every condition allows.
    dialog.set_check(orv::Ctl::Check18, 0, shown.Check18.value == 1 ? 0 : 1);
    const orv::DialogState changed = dialog.state();

    std::vector<double> first, change, paint;
    std::size_t figures = 0, painted = 0;
    int outcome = 0;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        auto previewer = orv::preview::Previewer::From_file("");
        auto made = previewer->make(shown);
        first.push_back(Seconds(start));

        const auto again = Clock::now();
        made = previewer->make(changed);
        change.push_back(Seconds(again));

        const auto painting = Clock::now();
        const orv::preview::View fitted = orv::preview::View::Fit(made->bounds, 640, 480);
        const orv::preview::PaintList list =
            orv::preview::Make_paint_list(*made, fitted, orv::preview::Background::White);
        paint.push_back(Seconds(painting));
        figures = made->source ? made->source->figures.size() + made->generated.size() : 0;
        painted = list.items.size();
        outcome = static_cast<int>(made->outcome);
    }
    std::printf("first %.6f change %.6f paint %.6f figures %zu painted %zu outcome %d\n",
                Median(first), Median(change), Median(paint), figures, painted, outcome);
    return outcome == 0 ? 0 : 2;
}
