#include "main_window_design.h"

#include <array>

namespace tagsmith {

namespace {

using K = ControlKind;
using F = ControlFont;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kDarkGrey = 0x808080;
constexpr std::uint32_t kLightGrey = 0xE0E0E0;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr int kNone = kNoTabIndex;

// Text1 stands just before cmdGotoDir so that the button covers it.
constexpr std::array kDesign{
    // clang-format off
    ControlDesign{"Shape1", K::Shape, 15, 0, 7485, 980, "", "", F::None, kNone, kWhite, false, false},
    ControlDesign{"Label1", K::Label, 360, 135, 4335, 195,
                  "Convert your HTML pages to PERL Page Paint Script", "", F::Bold, 6, kNoColor, true, false},
    ControlDesign{"Label2", K::Label, 720, 375, 5160, 195,
                  "Tagsmith doesnot alter your HTML file, it instead creats a fresh PERL file", "",
                  F::Regular, 7, kNoColor, true, false},
    ControlDesign{"Label4", K::Label, 675, 540, 2895, 195,
                  " in the same directory as your HTML file.", "", F::Regular, 9, kNoColor, true, false},
    ControlDesign{"Image1", K::Image, 6630, 105, 735, 735, "", "", F::None, kNone, kNoColor, false, false},
    ControlDesign{"Line1", K::Line, 40, 945, 7440, 15, "", "", F::None, kNone, kDarkGrey, false, false},
    ControlDesign{"Label3", K::Label, 360, 1320, 6810, 195,
                  "Type the path to your HTML file or Drag n' Drop it on the Tagsmith.  "
                  "Click Browse button get to ", "", F::Regular, 8, kNoColor, true, false},
    ControlDesign{"Label5", K::Label, 360, 1500, 6750, 195,
                  "your file visually if you don't remember the path to it", "", F::Regular, 10,
                  kNoColor, true, false},
    ControlDesign{"Label6", K::Label, 360, 1965, 1065, 195, "Path to HTML: ", "", F::Regular, 11,
                  kNoColor, true, false},
    ControlDesign{"txtPath", K::TextBox, 1440, 1920, 4455, 320, "", " Enter path to HTML file here ",
                  F::Regular, 0, kNoColor, false, true},
    ControlDesign{"cmdBrowse", K::Button, 6000, 1920, 1095, 320, "&Browse",
                  " Helps you reach you your HTML file visually ", F::Regular, 1, kNoColor, false, true},
    ControlDesign{"lblStatus", K::Label, 1440, 2235, 5535, 435, "", "", F::Regular, 13, kNoColor,
                  false, false},
    ControlDesign{"Line3", K::Line, 45, 2760, 7420, 15, "", "", F::None, kNone, kDarkGrey, false, false},
    ControlDesign{"Line2", K::Line, 45, 2775, 7420, 15, "", "", F::None, kNone, kLightGrey, false, false},
    ControlDesign{"lblAbout", K::Label, 440, 3020, 1620, 195, "About Tagsmith v1.0.0", "",
                  F::Underlined, 12, kBlue, true, false},
    ControlDesign{"Text1", K::TextBox, 3120, 3120, 345, 60, "", "", F::FocusHolder, 14, kNoColor,
                  false, false},
    ControlDesign{"cmdGotoDir", K::Button, 2680, 3000, 1095, 320, "&Goto Dir",
                  " Open the folder of your HTML file ", F::Regular, 2, kNoColor, false, true},
    ControlDesign{"cmdViewHtml", K::Button, 3800, 3000, 1095, 320, "View &Html",
                  " View original HTML source ", F::Regular, 3, kNoColor, false, true},
    ControlDesign{"cmdViewPerl", K::Button, 4900, 3000, 1095, 320, "View &Perl",
                  " View generated PERL source ", F::Regular, 4, kNoColor, false, true},
    ControlDesign{"cmdClose", K::Button, 6000, 3000, 1095, 320, "&Close", "", F::Regular, 5,
                  kNoColor, false, true},
    // clang-format on
};

}  // namespace

std::span<const ControlDesign> MainWindowDesign() {
    return kDesign;
}

}  // namespace tagsmith
