/*
 * Holds the main window's layout as one constant table, with a row for each control: its place in
 * twips, texts, font, tab index, colour and drop setting. BuildMainWindow walks the rows in order
 * to create the widgets, and MainWindow walks them again to put its drop filter on the flagged
 * ones. Row order is stacking order, so moving a row can change what covers what. The tab index is
 * separate from it and counts only for the text box, the focus holder and the buttons; those on
 * the labels are not used for the tab chain.
 */
#include "main_window_design.h"

#include <array>

namespace tagsmith {

namespace {

using K = ControlKind;
using F = ControlFont;

// The top byte of these colours is zero, which keeps white, 0x00FFFFFF, distinct from kNoColor,
// 0xFFFFFFFF. Were the two equal, a white text colour would be taken for none.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kDarkGrey = 0x808080;
// Used with the dark grey for the divider above the bottom row: Line3 is dark, at 2760 and 15
// high, so it ends at 2775, where the light Line2 begins. The two touch and read as one engraved
// groove.
constexpr std::uint32_t kLightGrey = 0xE0E0E0;
// Red stands in the high byte of the three and blue in the low one, so this is pure blue; with the
// bytes in the opposite order it would come out red.
constexpr std::uint32_t kBlue = 0x0000FF;

// Text1 stands just before cmdGotoDir so that the button covers it.
constexpr std::array kDesign{
    // clang-format off
    ControlDesign{.name = "Shape1", .kind = K::Shape, .left = 15, .top = 0, .width = 7485, .height = 980,
                  .color = kWhite},
    ControlDesign{.name = "Label1", .kind = K::Label, .left = 360, .top = 135, .width = 4335, .height = 195,
                  .text = "Convert your HTML pages to PERL Page Paint Script",
                  .font = F::Bold, .tab_index = 6, .sizes_to_text = true},
    ControlDesign{.name = "Label2", .kind = K::Label, .left = 720, .top = 375, .width = 5160, .height = 195,
                  .text = "Tagsmith doesnot alter your HTML file, it instead creats a fresh PERL file",
                  .font = F::Regular, .tab_index = 7, .sizes_to_text = true},
    ControlDesign{.name = "Label4", .kind = K::Label, .left = 675, .top = 540, .width = 2895, .height = 195,
                  .text = " in the same directory as your HTML file.",
                  .font = F::Regular, .tab_index = 9, .sizes_to_text = true},
    ControlDesign{.name = "Image1", .kind = K::Image, .left = 6630, .top = 105, .width = 735, .height = 735},
    ControlDesign{.name = "Line1", .kind = K::Line, .left = 40, .top = 945, .width = 7440, .height = 15,
                  .color = kDarkGrey},
    ControlDesign{.name = "Label3", .kind = K::Label, .left = 360, .top = 1320, .width = 6810, .height = 195,
                  .text = "Type the path to your HTML file or Drag n' Drop it on the Tagsmith.  "
                          "Click Browse button get to ",
                  .font = F::Regular, .tab_index = 8, .sizes_to_text = true},
    ControlDesign{.name = "Label5", .kind = K::Label, .left = 360, .top = 1500, .width = 6750, .height = 195,
                  .text = "your file visually if you don't remember the path to it",
                  .font = F::Regular, .tab_index = 10, .sizes_to_text = true},
    ControlDesign{.name = "Label6", .kind = K::Label, .left = 360, .top = 1965, .width = 1065, .height = 195,
                  .text = "Path to HTML: ", .font = F::Regular, .tab_index = 11, .sizes_to_text = true},
    ControlDesign{.name = "txtPath", .kind = K::TextBox, .left = 1440, .top = 1920, .width = 4455, .height = 320,
                  .tooltip = " Enter path to HTML file here ",
                  .font = F::Regular, .tab_index = 0, .drop_target = true, .accessible_name = "Path to HTML:"},
    ControlDesign{.name = "cmdBrowse", .kind = K::Button, .left = 6000, .top = 1920, .width = 1095, .height = 320,
                  .text = "&Browse", .tooltip = " Helps you reach you your HTML file visually ",
                  .font = F::Regular, .tab_index = 1, .drop_target = true},
    ControlDesign{.name = kStatusLineName, .kind = K::Label, .left = 1440, .top = 2235, .width = 5535, .height = 435,
                  .font = F::Regular, .tab_index = 13},
    ControlDesign{.name = "Line3", .kind = K::Line, .left = 45, .top = 2760, .width = 7420, .height = 15,
                  .color = kDarkGrey},
    ControlDesign{.name = "Line2", .kind = K::Line, .left = 45, .top = 2775, .width = 7420, .height = 15,
                  .color = kLightGrey},
    ControlDesign{.name = "lblAbout", .kind = K::Label, .left = 440, .top = 3020, .width = 1620, .height = 195,
                  .text = "About Tagsmith v1.0.0",
                  .font = F::Underlined, .tab_index = 12, .color = kBlue, .sizes_to_text = true},
    ControlDesign{.name = "Text1", .kind = K::FocusHolder, .left = 3120, .top = 3120, .width = 345, .height = 60,
                  .font = F::Tiny, .tab_index = 14, .accessible_name = "Tagsmith"},
    ControlDesign{.name = "cmdGotoDir", .kind = K::Button, .left = 2680, .top = 3000, .width = 1095, .height = 320,
                  .text = "&Goto Dir", .tooltip = " Open the folder of your HTML file ",
                  .font = F::Regular, .tab_index = 2, .drop_target = true},
    ControlDesign{.name = "cmdViewHtml", .kind = K::Button, .left = 3800, .top = 3000, .width = 1095, .height = 320,
                  .text = "View &Html", .tooltip = " View original HTML source ",
                  .font = F::Regular, .tab_index = 3, .drop_target = true},
    ControlDesign{.name = "cmdViewPerl", .kind = K::Button, .left = 4900, .top = 3000, .width = 1095, .height = 320,
                  .text = "View &Perl", .tooltip = " View generated PERL source ",
                  .font = F::Regular, .tab_index = 4, .drop_target = true},
    ControlDesign{.name = "cmdClose", .kind = K::Button, .left = 6000, .top = 3000, .width = 1095, .height = 320,
                  .text = "&Close", .font = F::Regular, .tab_index = 5, .drop_target = true},
    // clang-format on
};

}  // namespace

// The span looks straight into the constant table, which lives as long as the program, so callers
// may keep it and the strings its rows point to. Names must stay unique, as widgets are found by
// them. As an example of the row order at work, Text1 spans 3120 to 3465 across and 3120 to 3180
// down, wholly inside cmdGotoDir's 2680 to 3775 and 3000 to 3320; the button's later row puts it
// on top.
std::span<const ControlDesign> MainWindowDesign() {
    return kDesign;
}

}  // namespace tagsmith
