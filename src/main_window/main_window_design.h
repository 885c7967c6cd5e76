#pragma once

#include <cstdint>
#include <span>

namespace tagsmith {

// The client area and the design's place of the window on the screen, in twips.
inline constexpr int kClientWidthTwips = 7515;
inline constexpr int kClientHeightTwips = 3495;
inline constexpr int kDesignLeftTwips = 4500;
inline constexpr int kDesignTopTwips = 4020;

// A focus holder is the small hidden text box that takes the focus after a viewer button.
enum class ControlKind { Shape, Label, Image, Line, TextBox, FocusHolder, Button };

// Tiny is the few-point font of the focus holder.
enum class ControlFont { None, Regular, Bold, Underlined, Tiny };

// An RGB colour as 0xRRGGBB; kNoColor keeps the palette's own.
inline constexpr std::uint32_t kNoColor = 0xFFFFFFFFu;

inline constexpr int kNoTabIndex = -1;

// The name of the status line, which the window's code and its accessibility look up.
inline constexpr char kStatusLineName[] = "lblStatus";

// One control of the main window as designed. Places are twips from the top left of
// the client area; a line is a strip one pixel high from its left end.
struct ControlDesign {
    const char* name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    const char* text = "";
    const char* tooltip = "";
    ControlFont font = ControlFont::None;
    int tab_index = kNoTabIndex;
    std::uint32_t color = kNoColor;  // text colour of a label, fill colour of a shape or line
    bool sizes_to_text = false;
    bool drop_target = false;
    const char* accessible_name = "";  // what a screen reader calls a control without a text
};

// Every control, from the bottom of the stacking order to its top.
std::span<const ControlDesign> MainWindowDesign();

}  // namespace tagsmith
