// The summary of one run: counted from the run's lists, counts and writer, told in Japanese.
#include "run/summary.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "convert/convert.h"
#include "dialog/captions.h"
#include "dialog/conditions.h"
#include "dialog/dialog_state.h"
#include "hostio/writer.h"

namespace orv {
namespace {

constexpr std::size_t kOutputConditions = 11;
constexpr std::size_t kColourCondition = 0;
constexpr std::size_t kTypeCondition = 1;
constexpr std::size_t kSolidColourCondition = 5;
constexpr std::size_t kScaleCondition = 10;
constexpr std::size_t kDimensionCaption = 11;

template <typename Rec>
std::int64_t Converted_in(const ElementList<Rec>& list) {
    std::int64_t n = 0;
    for (std::int32_t i = 1; i <= list.n(); ++i)
        if (list[i].Conv_Mark == kConverted) ++n;
    return n;
}

// A list item by the number that an output condition holds (1 for the first item), or
// nothing where the text is not such a number.
template <std::size_t N>
std::string Item(const std::array<const char*, N>& items, const std::string& number) {
    int n = 0;
    for (char c : number) {
        if (c < '0' || c > '9' || n > 100) return {};
        n = n * 10 + (c - '0');
    }
    if (n < 1 || static_cast<std::size_t>(n) > N) return {};
    return items[static_cast<std::size_t>(n - 1)];
}

// The output conditions that the run used, as the dialog names them: the list items where the
// condition is one, the caption and the value typed otherwise; a colour number or the scale,
// which mean nothing to read here, by the caption alone.
std::vector<std::string> Output_conditions(const ConversionConditions& conditions) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kOutputConditions; ++i) {
        const std::string& value = conditions.Output_Cond[i];
        if (value.empty() || value == kNo) continue;
        std::string item;
        if (i == kColourCondition) item = Item(kColourItems, value);
        if (i == kTypeCondition) item = Item(kTypeItems, value);
        if (!item.empty()) {
            out.push_back(item);
        } else if (i == kSolidColourCondition || i == kScaleCondition) {
            out.push_back(kCheck13Captions[i]);
        } else {
            out.push_back(std::string(kCheck13Captions[i]) + " " + value);
        }
    }
    if (!conditions.Dim_Suffix.empty()) out.push_back(kCheck13Captions[kDimensionCaption]);
    return out;
}

// A count with a comma between every three digits, as numbers are written in Japan.
std::string Count(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? 0 : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(between);
        out.append(parts[i]);
    }
    return out;
}

void Add_written_files(std::string& out, const RunSummary& s) {
    std::vector<std::string> files;
    if (s.result_written) files.push_back("temp.txt（Jw_cad に戻す結果）");
    if (s.settings_written) files.push_back("orvalinder.dat（次回の条件）");
    out += "書き込んだファイル: " + (files.empty() ? std::string("なし") : Joined(files, "、"));
    if (s.result_written && !s.settings_written) out += "。orvalinder.dat は保存できませんでした";
    out += "\n";
}

}  // namespace

RunSummary Summarize_run(const RunState& rs, const DialogState& dlg, RunOutcome outcome,
                         const WriteResult& written) {
    RunSummary s;
    s.outcome = outcome;
    s.result_written = outcome == RunOutcome::Completed || outcome == RunOutcome::SettingsNotSaved;
    s.settings_written = outcome == RunOutcome::Completed;
    if (!s.result_written) return s;

    s.reduction = dlg.Check17.ticked();
    s.originals_kept = !s.reduction && dlg.Check18.value != 0;
    if (s.reduction) {
        s.circles = rs.Tazyu_Circles;
        s.reduced_circles = rs.Tazyu_Count;
    } else {
        s.selected = {Converted_in(rs.En_List),   Converted_in(rs.Enko_List),
                      Converted_in(rs.Daen_List), Converted_in(rs.Daenko_List),
                      Converted_in(rs.Ten_List),  Converted_in(rs.Sc_List)};
        for (std::size_t k = 0; k < 6; ++k) s.kinds[k] = dlg.Check10[k].ticked();
        // The conditions the run converted with, made from the dialog as the run made them;
        // the base point changes none of them.
        const ConversionConditions conditions = Conversion_conditions(dlg, 0);
        for (std::size_t k = 0; k < conditions.output_kinds.size(); ++k)
            if (conditions.output_kinds[k]) s.outputs.push_back(static_cast<int>(k));
        s.conditions = Output_conditions(conditions);
    }
    // The writer counts the converted elements that stay beside their figures too.
    for (std::size_t k = 0; k < 6; ++k) {
        const std::int64_t kept = s.originals_kept ? s.selected[k] : 0;
        s.unchanged[k] = std::max<std::int64_t>(0, written.elements[k] - kept);
    }
    s.passed_lines = rs.Passed_Count;
    return s;
}

std::string Summary_text(const RunSummary& s) {
    switch (s.outcome) {
        case RunOutcome::Refused:
            return "条件が受け付けられなかったため、実行しませんでした。何も書き込んでいません。\n";
        case RunOutcome::UnexpectedData:
            return "「jwc_temp.txt」に想定以外のデータがあったため、中止しました。"
                   "何も書き込んでいません。\n";
        case RunOutcome::FileError:
            return "ファイルを読み書きできなかったため、中止しました。何も書き込んでいません。\n";
        case RunOutcome::OutOfMemory:
            return "メモリが足りなかったため、中止しました。何も書き込んでいません。\n";
        case RunOutcome::Aborted:
            return "中止しました。何も書き込んでいません。\n";
        case RunOutcome::Completed:
        case RunOutcome::SettingsNotSaved:
            break;
    }

    std::string out;
    if (s.reduction) {
        out += std::string(kCheck17Caption) + ": 円 " + Count(s.circles) + " 個 → 円 " +
               Count(s.reduced_circles) + " 個\n";
    } else {
        std::vector<std::string> outputs;
        for (int k : s.outputs) outputs.push_back(kCheck12Captions[static_cast<std::size_t>(k)]);
        // With no output kind the host deletes the selected figures (unless the originals stay),
        // which a user may not expect: the summary says so.
        std::string became = !outputs.empty() ? Joined(outputs, "・")
                             : s.originals_kept
                                 ? std::string("（出力なし）")
                                 : std::string("（出力なし。Jw_cad の図面から消えます）");
        if (!s.conditions.empty()) became += "（" + Joined(s.conditions, "、") + "）";
        out += "選択して変換した図形:\n";
        std::int64_t selected = 0;
        for (std::size_t k = 0; k < 6; ++k) {
            if (!s.kinds[k]) continue;
            out += std::string("  ") + kCheck10Captions[k] + " " + Count(s.selected[k]) + " 個 → " +
                   became + "\n";
            selected += s.selected[k];
        }
        if (s.originals_kept)
            out += std::string("  ") + kCheck18Caption + ": 変換した元の図形 " + Count(selected) +
                   " 個も戻しました\n";
    }

    std::int64_t unchanged = 0;
    std::vector<std::string> by_kind;
    for (std::size_t k = 0; k < 6; ++k) {
        if (s.unchanged[k] == 0) continue;
        unchanged += s.unchanged[k];
        by_kind.push_back(std::string(kCheck10Captions[k]) + " " + Count(s.unchanged[k]));
    }
    out += "変換せずにそのまま戻した図形: ";
    out += unchanged == 0 ? std::string("なし")
                          : Count(unchanged) + " 個（" + Joined(by_kind, "、") + "）";
    out += "\n";
    out += "図形以外でそのまま戻した行（線・文字・寸法など）: " + Count(s.passed_lines) + " 行\n";
    Add_written_files(out, s);
    return out;
}

}  // namespace orv
