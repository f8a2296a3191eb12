// orvalinder-batch: one run in the current folder with the dialog as saved, without a window.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/files.h"
#include "dialog/model.h"
#include "dialog/view.h"
#include "preview/preview.h"
#include "preview/view.h"
#include "run/run.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
#define ORV_HAVE_ICONV 1
#endif

namespace {

constexpr const char* kUsage =
    "Usage: orvalinder-batch [--picture FILE.svg] [--dry-run] [--help]\n"
    "\n"
    "Runs orvalinder in the current folder without its dialog: reads \"jwc_temp.txt\",\n"
    "converts it with the conditions saved in \"orvalinder.dat\" (the dialog as it stood at\n"
    "the last successful run; its start state if there is none), writes \"temp.txt\" and saves\n"
    "\"orvalinder.dat\", as one press of the dialog's button would. Every message the dialog\n"
    "would show is printed to standard error in UTF-8, and the run goes on as if OK had been\n"
    "pressed.\n"
    "\n"
    "  --picture FILE.svg  also writes the dialog's preview of the run as an SVG picture:\n"
    "                      the figures that stay in grey, the selected ones highlighted, the\n"
    "                      figures the run writes in their line colours, and a line of counts\n"
    "  --dry-run           converts in memory only: prints the counts of the preview (and\n"
    "                      writes the picture with --picture), but neither \"temp.txt\" nor\n"
    "                      \"orvalinder.dat\"; the exit status is the one the run would have\n"
    "\n"
    "Exit status:\n"
    "  0  the run completed\n"
    "  1  the saved conditions were refused (nothing read or written)\n"
    "  2  unexpected data in \"jwc_temp.txt\" (nothing written)\n"
    "  3  a file could not be read or written\n"
    "  3  also: the picture could not be written\n"
    " 64  wrong usage (an unknown argument, or --picture without a file name)\n";

// A line of the interface file, as UTF-8 for the terminal. The files are in the Windows
// Japanese code page; bytes that do not convert are shown as "?".
std::string From_cp932(std::string_view bytes) {
#ifdef ORV_HAVE_ICONV
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        std::string out;
        std::string in(bytes);
        char* src = in.data();
        std::size_t src_left = in.size();
        char buf[4096];
        while (src_left > 0) {
            char* dst = buf;
            std::size_t dst_left = sizeof buf;
            std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                out.push_back('?');
                ++src;
                --src_left;
            }
        }
        iconv_close(cd);
        return out;
    }
#endif
    return std::string(bytes);
}

// Message boxes go to standard error; nothing else of a window exists here.
class BatchView : public orv::HeadlessView {
  public:
    void message_box(const orv::Message& m) override {
        std::string text = m.text + From_cp932(m.file_line);
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            out.push_back(text[i]);
        }
        std::fprintf(stderr, "%s\n", out.c_str());
    }
};

// The exit status the run would have for how its preview ended.
int Preview_status(const orv::preview::Preview& p) {
    switch (p.outcome) {
        case orv::preview::Outcome::Figures:
            return 0;
        case orv::preview::Outcome::Refused:
            return 1;
        case orv::preview::Outcome::UnexpectedData:
            return 2;
        case orv::preview::Outcome::Unreadable:
            return 3;
    }
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> picture;
    bool dry_run = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 && argc == 2) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--dry-run") == 0) {
            dry_run = true;
        } else if (std::strcmp(argv[i], "--picture") == 0 && i + 1 < argc) {
            picture = argv[++i];
        } else {
            std::fprintf(stderr, "orvalinder-batch: unknown argument '%s'\n\n%s", argv[i], kUsage);
            return 64;
        }
    }
#ifdef SIGXFSZ
    // A file size limit (ulimit -f) must fail the write that meets it, which the run reports
    // and cleans up after, rather than kill the process with a half-written "*.tmp" behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    BatchView view;
    orv::DialogModel dialog(view);
    orv::Run run(dialog);
    run.Start_up();
    if (!picture && !dry_run) return orv::Exit_status(run.Execute());

    // The preview of the dialog as loaded, made as the dialog makes it, before the run itself.
    auto previewer = orv::preview::Previewer::From_file(run.state().Work_Path);
    const auto made = previewer->make(dialog.state());
    previewer.reset();
    int picture_status = 0;
    if (picture) {
        const std::string svg =
            orv::preview::Svg_text(*made, 800, 600, orv::preview::Background::White);
        orv::ReplacingFile file(*picture);
        if (!(file.open() && file.write(svg) && file.commit())) {
            view.message_box({file.error(), {}});
            picture_status = 3;
        }
    }
    if (!dry_run) {
        const int status = orv::Exit_status(run.Execute());
        return status != 0 ? status : picture_status;
    }
    if (made->outcome == orv::preview::Outcome::Figures) {
        std::printf("%s\n", orv::preview::Counts_line(*made).c_str());
    } else {
        view.message_box(made->message);
    }
    const int status = Preview_status(*made);
    return status != 0 ? status : picture_status;
}
