// The saved dialogs of the benchmark jobs, written line by line in the settings file's layout.
#include "bench/job_settings.h"

#include "core/conversions.h"
#include "dialog/dialog_state.h"

namespace orv::bench {
namespace {

void add(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

std::string settings_lines(const DialogState& d) {
    std::string out;
    add(out, "orvalinder");
    for (std::size_t i = 0; i < 6; ++i) {
        add(out, Print_Num(d.Check10[i].value));
        add(out, Print_Num(d.Check11[i].value));
    }
    add(out, Print_Num(d.Combo11[0].selected));
    add(out, Print_Num(d.Combo11[1].selected));
    for (const auto& t : d.Text10) add(out, t.text);
    add(out, Print_Num(d.Shape1.colour));
    for (const auto& c : d.Check12) add(out, Print_Num(c.value));
    for (const auto& c : d.Check13) add(out, Print_Num(c.value));
    add(out, Print_Num(d.Combo12[0].selected));
    add(out, Print_Num(d.Combo12[1].selected));
    for (std::size_t i = 0; i < 7; ++i) add(out, d.Text11[i].text);
    add(out, Print_Num(d.Shape2.colour));
    add(out, Print_Num(d.Check1.value));
    add(out, Print_Num(d.Check17.value));
    add(out, Print_Num(d.Check18.value));
    for (bool o : d.Option1) add(out, Print_Bool(o));
    return out;
}

}  // namespace

std::optional<std::string> Job_settings_text(char job) {
    DialogState d;
    switch (job) {
        case 'a':
            d.Check10[0].value = 1;  // 円
            d.Check12[0].value = 1;  // 円
            d.Check13[0].value = 1;  // 線色
            d.Combo12[0].selected = 4;  // 線　色　５
            d.Check13[2].value = 1;  // 半径指定
            d.Text11[0].text = std::string("5");
            d.Check13[9].value = 1;  // 多重回数
            d.Text11[6].text = std::string("3");
            break;
        case 'b':
            d.Check10[0].value = 1;  // 円
            d.Check10[1].value = 1;  // 円弧
            d.Check10[2].value = 1;  // 楕円
            d.Check12[3].value = 1;  // 楕円弧
            d.Check13[3].value = 1;  // 始角
            d.Check13[6].value = 1;  // 終角
            d.Text11[1].text = std::string("30");
            d.Text11[2].text = std::string("300");
            d.Check13[7].value = 1;  // 扁平率
            d.Text11[4].text = std::string("0.5");
            d.Check13[8].value = 1;  // 長軸角
            d.Text11[5].text = std::string("15");
            d.Check13[5].value = 1;  // ソリッド色指定
            d.Shape2.colour = 255;
            break;
        case 'c':
            d.Check17.value = 1;  // 多重円を単円に変換
            break;
        default:
            return std::nullopt;
    }
    return settings_lines(d);
}

}  // namespace orv::bench
