/*
 * Builds one fixed light palette from two constant tables of role and colour pairs. The first
 * table is written to every colour group, then the second replaces a few roles in the disabled
 * group alone, so the order of the two passes matters. Nothing is cached: each call fills a new
 * palette and returns it by value.
 */
#include "designed_palette.h"

#include <QColor>

#include <array>

namespace tagsmith {
namespace {

// The colours come from qRgb, which sets alpha to 255, so each is opaque.
struct RoleColour {
    QPalette::ColorRole role;
    QRgb colour;
};

// The light system colours, role by role, for an active or inactive window.
constexpr std::array kColours{
    RoleColour{QPalette::Window, qRgb(240, 240, 240)},  // the menu and button face
    RoleColour{QPalette::WindowText, qRgb(0, 0, 0)},
    RoleColour{QPalette::Base, qRgb(255, 255, 255)},
    RoleColour{QPalette::AlternateBase, qRgb(247, 247, 247)},
    RoleColour{QPalette::Text, qRgb(0, 0, 0)},
    RoleColour{QPalette::PlaceholderText, qRgb(109, 109, 109)},
    RoleColour{QPalette::Button, qRgb(240, 240, 240)},
    RoleColour{QPalette::ButtonText, qRgb(0, 0, 0)},
    RoleColour{QPalette::BrightText, qRgb(255, 255, 255)},
    RoleColour{QPalette::Light, qRgb(255, 255, 255)},
    RoleColour{QPalette::Midlight, qRgb(227, 227, 227)},
    RoleColour{QPalette::Mid, qRgb(160, 160, 160)},
    RoleColour{QPalette::Dark, qRgb(160, 160, 160)},
    RoleColour{QPalette::Shadow, qRgb(105, 105, 105)},
    RoleColour{QPalette::Highlight, qRgb(0, 120, 215)},
    RoleColour{QPalette::HighlightedText, qRgb(255, 255, 255)},
    RoleColour{QPalette::Link, qRgb(0, 0, 255)},
    RoleColour{QPalette::LinkVisited, qRgb(128, 0, 128)},
    RoleColour{QPalette::ToolTipBase, qRgb(255, 255, 225)},
    RoleColour{QPalette::ToolTipText, qRgb(0, 0, 0)},
};

// A disabled control greys its text; its face and box stay as they are.
constexpr std::array kDisabledColours{
    RoleColour{QPalette::WindowText, qRgb(109, 109, 109)},
    RoleColour{QPalette::Text, qRgb(109, 109, 109)},
    RoleColour{QPalette::ButtonText, qRgb(109, 109, 109)},
    RoleColour{QPalette::Base, qRgb(240, 240, 240)},
    RoleColour{QPalette::Highlight, qRgb(204, 204, 204)},
};

}  // namespace

QPalette DesignedPalette() {
    QPalette palette;
    // All covers the active, inactive and disabled groups, so a role missing from the second table
    // looks the same when disabled.
    for (const auto& [role, colour] : kColours) {
        palette.setColor(QPalette::All, role, QColor(colour));
    }
    // Run before the first loop, these would be overwritten. Text, for example, is 0, 0, 0 in all
    // three groups after that loop, and this one turns it to 109, 109, 109 for disabled only.
    for (const auto& [role, colour] : kDisabledColours) {
        palette.setColor(QPalette::Disabled, role, QColor(colour));
    }
    return palette;
}

}  // namespace tagsmith
