// orvalinder-batch: one run in the current folder with the dialog as saved, without a window.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/files.h"
#include "dialog/model.h"
#include "dialog/view.h"
#include "preview/preview.h"
#include "preview/view.h"
#include "run/run.h"
#include "run/session.h"
#include "run/summary.h"

#if defined(_WIN32)
#include "dialog/win32/wide_text.h"
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif __has_include(<iconv.h>)
#include <iconv.h>
#define ORV_HAVE_ICONV 1
#endif

namespace {

constexpr const char* kUsage =
    "Usage: orvalinder-batch [--summary] [--picture FILE.svg] [--dry-run] [--help]\n"
    "\n"
    "Runs orvalinder in the current folder without its dialog: reads \"jwc_temp.txt\",\n"
    "converts it with the conditions saved in \"orvalinder.dat\" (the dialog as it stood at\n"
    "the last successful run; its start state if there is none), writes \"temp.txt\" and saves\n"
    "\"orvalinder.dat\", as one press of the dialog's button would. Every message the dialog\n"
    "would show is printed to standard error in UTF-8, and the run goes on as if OK had been\n"
    "pressed. Nothing else is printed unless asked for.\n"
    "\n"
    "  --summary           after the run, prints on standard output (in Japanese, UTF-8) how\n"
    "                      many figures of each kind were selected and what they became, how\n"
    "                      many were written back unchanged, how many other lines were passed\n"
    "                      on, and which files were written (or that nothing was); with\n"
    "                      --dry-run the counts of the preview stand in for it\n"
    "  --picture FILE.svg  also writes the dialog's preview of the run as an SVG picture:\n"
    "                      the figures that stay in grey, the selected ones highlighted, the\n"
    "                      figures the run writes in their line colours, and a line of counts\n"
    "  --dry-run           converts in memory only: prints the counts of the preview (and\n"
    "                      writes the picture with --picture), but neither \"temp.txt\" nor\n"
    "                      \"orvalinder.dat\"; the exit status is the one the run would have\n"
    "  --help              prints this text and ends\n"
    "\n"
    "Exit status:\n"
    "  0  the run completed\n"
    "  1  the saved conditions were refused (nothing read or written)\n"
    "  2  unexpected data in \"jwc_temp.txt\" (nothing written)\n"
    "  3  a file could not be read or written, or the memory ran out (nothing written);\n"
    "     also when the picture could not be written\n"
    " 64  wrong usage (an unknown argument, or --picture without a file name)\n";

constexpr const char* kUsageLine =
    "Usage: orvalinder-batch [--summary] [--picture FILE.svg] [--dry-run] [--help]\n"
    "\"orvalinder-batch --help\" says what each option does.\n";

// Said after a refusal where there were no saved conditions: the start state selects nothing,
// so a runner started before the dialog's first run is always refused, and the dialog's
// message alone does not tell the user why.
constexpr const char* kNoSettings =
    "「orvalinder.dat」（前回「実行」したときの条件）がありません。ダイアログで条件を指定して"
    "一度「実行」すると、その条件がここに保存されます。\n";

// The saved conditions, in the working folder (the current one).
constexpr const char* kSettingsFile = "orvalinder.dat";

// What the command line asks for.
struct Options {
    bool help = false;
    bool summary = false;
    bool dry_run = false;
    std::optional<std::string> picture;
    const char* unknown = nullptr;  // the first argument that is not an option of the runner
    bool picture_unnamed = false;   // --picture last, or with an empty name
};

Options Parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--summary") {
            o.summary = true;
        } else if (arg == "--dry-run") {
            o.dry_run = true;
        } else if (arg == "--picture") {
            if (i + 1 < argc && argv[i + 1][0] != '\0') {
                o.picture = argv[++i];
            } else {
                o.picture_unnamed = true;
                if (i + 1 < argc) ++i;
            }
        } else if (!o.unknown) {
            o.unknown = argv[i];
        }
    }
    return o;
}

// A line of the interface file, as UTF-8 for the terminal. The files are in the Windows
// Japanese code page; bytes that do not convert are shown as "?".
std::string From_cp932(std::string_view bytes) {
#if defined(_WIN32)
    // Windows converts from its own ANSI code page, the one the host wrote the file in.
    return orv::win32::Utf8_from_wide(orv::win32::Wide_from_ansi(bytes));
#elif defined(ORV_HAVE_ICONV)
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

// Text in UTF-8 for the user. A Windows console shows UTF-16 written to it as it is, but bytes
// in its own code page; redirected to a file or a pipe, the text stays UTF-8 as on Linux.
void Put_text(std::FILE* stream, const std::string& utf8) {
#if defined(_WIN32)
    HANDLE console = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        std::fflush(stream);
        const std::wstring wide = orv::win32::Wide_from_utf8(utf8);
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(utf8.c_str(), stream);
}

// Message boxes go to standard error; nothing else of a window exists here.
class BatchView : public orv::HeadlessView {
  public:
    void message_box(const orv::Message& m) override {
        const std::string text = orv::Message_text(m, From_cp932(m.file_line), orv::LineEnd::Lf);
        Put_text(stderr, text + "\n");
    }
};

// How the run would end, for how its preview ended: its exit status is then the run's own.
orv::RunOutcome Run_outcome_of(const orv::preview::Preview& p) {
    switch (p.outcome) {
        case orv::preview::Outcome::Figures:
            return orv::RunOutcome::Completed;
        case orv::preview::Outcome::Refused:
            return orv::RunOutcome::Refused;
        case orv::preview::Outcome::UnexpectedData:
            return orv::RunOutcome::UnexpectedData;
        case orv::preview::Outcome::Unreadable:
            return orv::RunOutcome::FileError;
    }
    return orv::RunOutcome::FileError;
}

#if defined(_WIN32)
// Standard output and error redirected to a file or a pipe get the same bytes as on Linux, line
// ends included: in the C library's text mode every "\n" would become CR LF. A console keeps its
// mode; Put_text writes UTF-16 to it.
void Redirected_streams_binary() {
    const struct {
        std::FILE* stream;
        DWORD handle;
    } streams[] = {{stdout, STD_OUTPUT_HANDLE}, {stderr, STD_ERROR_HANDLE}};
    for (const auto& s : streams) {
        HANDLE h = GetStdHandle(s.handle);
        DWORD mode = 0;
        if (h != INVALID_HANDLE_VALUE && h != nullptr && !GetConsoleMode(h, &mode)) {
            _setmode(_fileno(s.stream), _O_BINARY);
        }
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    Redirected_streams_binary();
#endif
    const Options options = Parse_options(argc, argv);
    if (options.unknown) {
        std::fprintf(stderr, "orvalinder-batch: unknown argument '%s'\n%s", options.unknown,
                     kUsageLine);
        return 64;
    }
    if (options.picture_unnamed && !options.help) {
        std::fprintf(stderr,
                     "orvalinder-batch: --picture needs the name of the SVG file to write\n%s",
                     kUsageLine);
        return 64;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<std::string>& picture = options.picture;
    const bool dry_run = options.dry_run;
#ifdef SIGXFSZ
    // A file size limit (ulimit -f) must fail the write that meets it, which the run reports
    // and cleans up after, rather than kill the process with a half-written "*.tmp" behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    BatchView view;
    orv::DialogSession session(view);
    // Looked at before the start-up reads it; a name only, so a pipe under it is not opened.
    std::error_code no_status;
    const bool had_settings = std::filesystem::exists(kSettingsFile, no_status);
    // Without the saved conditions the run would use others than the user's: it ends here.
    if (!session.start()) {
        if (options.summary) {
            orv::RunSummary failed;
            failed.outcome = orv::RunOutcome::FileError;
            Put_text(stdout, orv::Summary_text(failed));
        }
        return orv::Exit_status(orv::RunOutcome::FileError);
    }
    // The hint after a refusal of the start state that stood in for missing saved conditions.
    auto tell_why_refused = [&](int status) {
        if (status == orv::Exit_status(orv::RunOutcome::Refused) && !had_settings) {
            Put_text(stderr, kNoSettings);
        }
        return status;
    };
    orv::DialogModel& dialog = session.model();
    orv::Run& run = session.run();
    // The run itself, and what it did where that is asked for.
    auto execute = [&] {
        const orv::RunOutcome outcome = session.press_execute().value_or(orv::RunOutcome::Aborted);
        if (options.summary) {
            const orv::RunSummary summary =
                orv::Summarize_run(run.state(), dialog.state(), outcome, run.written());
            Put_text(stdout, orv::Summary_text(summary));
            std::fflush(stdout);
        }
        return tell_why_refused(orv::Exit_status(outcome));
    };
    if (!picture && !dry_run) return execute();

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
            picture_status = orv::Exit_status(orv::RunOutcome::FileError);
        }
    }
    if (!dry_run) {
        const int status = execute();
        return status != 0 ? status : picture_status;
    }
    if (made->outcome == orv::preview::Outcome::Figures) {
        Put_text(stdout, orv::preview::Counts_line(*made) + "\n");
    } else {
        view.message_box(made->message);
    }
    const int status = tell_why_refused(orv::Exit_status(Run_outcome_of(*made)));
    return status != 0 ? status : picture_status;
}
