// Every text of the condition dialog as UTF-8: captions, list items, tooltips and messages,
// indexed the way the controls are, so that each binding reads them from one place.
#pragma once

#include <array>
#include <cstddef>

#include "dialog/dialog_state.h"

namespace orv {

// The main window orvalinder, and the title of every message box.
inline constexpr const char* kWindowCaption = "Orvalinder ver2.1.0.4";
// Font of the window: the system's proportional Japanese Gothic face; the two buttons
// "実行" and "中止" use a smaller size.
inline constexpr double kFontPoints = 9.75;
inline constexpr double kButtonFontPoints = 9.0;

// Frames, by DialogState::Frame index (Frame1 .. Frame7); Frame7, the base point, has none.
inline constexpr std::array<const char*, 7> kFrameCaptions{
    "条件１",        // Frame1, in Frame3
    "条件２",        // Frame2, in Frame3
    "図形選択条件",  // Frame3
    "図形出力条件",  // Frame4
    "条件１",        // Frame5, in Frame4
    "条件２",        // Frame6, in Frame4
    "",              // Frame7
};

// Selection kinds Check10(0..5) and output kinds Check12(0..7).
inline constexpr std::array<const char*, 6> kCheck10Captions{"円",     "円弧", "楕円",
                                                             "楕円弧", "点",   "ソリッド円"};
inline constexpr std::array<const char*, 8> kCheck12Captions{"円", "円弧",       "楕円",   "楕円弧",
                                                             "点", "ソリッド円", "十字線", "×線"};

// Selection conditions Check11(0..5).
inline constexpr std::array<const char*, 6> kCheck11Captions{
    "線色", "線種", "半径指定", "半径範囲指定", "線幅指定", "ソリッド色指定"};
// The label between the lower and upper value of the radius range (Label1 of the main window).
inline constexpr const char* kRangeLabel = "≦Ｘ≦";

// Output conditions Check13(0..11), by index (the start and end angle are 3 and 6).
inline constexpr std::array<const char*, 12> kCheck13Captions{
    "線色", "線種",   "半径指定", "始角",     "線幅指定", "ソリッド色指定",
    "終角", "扁平率", "長軸角",   "多重回数", "倍率",     "寸法属性"};
// Tooltips of Check13, empty where a box has none.
inline constexpr std::array<const char*, 12> kCheck13Tooltips{
    "", "", "", "", "", "ソリッド図形は、弓形固定です。",
    "", "", "", "", "", "出力条件が点のときに有効。"};

inline constexpr const char* kCheck1Caption = "基点固定(円→円のみ)";
inline constexpr const char* kCheck17Caption = "多重円を単円に変換";
inline constexpr const char* kCheck17Tooltip = "多重円の最大半径の単円にします。単独での実行です。";
inline constexpr const char* kCheck18Caption = "元図形を残す";

// The caption of a check box (Is_check_box), or null for any other control or an index outside
// its array.
constexpr const char* Check_box_caption(Ctl box, int index) {
    auto at = [index](const auto& captions) -> const char* {
        if (index < 0 || static_cast<std::size_t>(index) >= captions.size()) return nullptr;
        return captions[static_cast<std::size_t>(index)];
    };
    switch (box) {
        case Ctl::Check1:
            return index == 0 ? kCheck1Caption : nullptr;
        case Ctl::Check10:
            return at(kCheck10Captions);
        case Ctl::Check11:
            return at(kCheck11Captions);
        case Ctl::Check12:
            return at(kCheck12Captions);
        case Ctl::Check13:
            return at(kCheck13Captions);
        case Ctl::Check17:
            return index == 0 ? kCheck17Caption : nullptr;
        case Ctl::Check18:
            return index == 0 ? kCheck18Caption : nullptr;
        default:
            return nullptr;
    }
}

// The names that tell a reader of the screen what a control without a caption of its own is:
// the base-point buttons Option1(0..8) by where they stand on the circle's bounding square,
// the value fields Text10(0..3) of the selection conditions, Text1 (the count of records read)
// and ProgressBar1. The fields Text11 take the captions of their boxes (Check13_of_field).
inline constexpr std::array<const char*, 9> kOption1Names{"基点 左下", "基点 下",   "基点 右下",
                                                          "基点 左",   "基点 中心", "基点 右",
                                                          "基点 左上", "基点 上",   "基点 右上"};
inline constexpr std::array<const char*, 4> kText10Names{"半径指定", "半径範囲指定 下限",
                                                         "半径範囲指定 上限", "線幅指定"};
inline constexpr const char* kText1Name = "読込件数";
inline constexpr const char* kProgressBarName = "進行状況";

// Command1 .. Command4, by DialogState::Command index; Command3 and Command4 choose a colour.
inline constexpr std::array<const char*, 4> kCommandCaptions{"実行", "中止", "色選択", "色選択"};

// Items of the colour lists Combo11(0), Combo12(0) and of the type lists Combo11(1),
// Combo12(1). The blanks are ideographic spaces (U+3000) except in "点  線１", which has two
// plain blanks.
inline constexpr std::array<const char*, 9> kColourItems{"線　色　１", "線　色　２", "線　色　３",
                                                         "線　色　４", "線　色　５", "線　色　６",
                                                         "線　色　７", "線　色　８", "補助線色"};
inline constexpr std::array<const char*, 9> kTypeItems{"実　　線", "点  線１", "点　線２",
                                                       "点　線３", "一点鎖１", "一点鎖２",
                                                       "二点鎖１", "二点鎖２", "補助線種"};

// The confirmation shown when the multiple-circle mode is ticked: three paragraphs.
inline constexpr const char* kCheck17Confirmation =
    "【多重円を単円に変換】\r\n\r\n"
    "単独での実行になりますので、各種条件は反映されません。\r\n\r\n"
    "レイヤ、線色、線種、線幅、中心座標が同じ群の最大径の図形になります。";

// The small message window orvalinder_mes: its design caption (one blank) and the label
// shown while the multiple circles are examined.
inline constexpr const char* kMesWindowDesignCaption = " ";
inline constexpr const char* kMesSearchingLabel = "【多重円を調査中】";

// The validation messages Err_Mes(0..16). Entry 14 is empty; entry 16 is never written.
inline constexpr std::array<const char*, 17> kErr_Mes{
    "線色が選択されていません。",     // 0
    "線種が選択されていません。",     // 1
    "半径の指定が不正です。",         // 2
    "値の指定が不正です。",           // 3
    "負の値は指定できません。",       // 4
    "扁平率は≦１です。",              // 5
    "始角、又は終角が不正です。",     // 6
    "線幅の指定が不正です。",         // 7
    "角度の値は、0≦　≦360です。",     // 8
    "角度の値が不正です。",           // 9
    "角度の値は、-180≦　≦180です。",  // 10
    "条件が選択されていません。",     // 11
    "多重円の指定が不正です。",       // 12
    "値を修正しました。",             // 13
    "",                               // 14
    "想定外のエラーです。",           // 15
    "",                               // 16
};

}  // namespace orv
