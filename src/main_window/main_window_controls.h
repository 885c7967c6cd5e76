#pragma once

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tagsmith {

// The controls of the main window that code works with after the design is built.
struct MainWindowControls {
    QWidget* window = nullptr;
    QLineEdit* path = nullptr;          // txtPath
    QLineEdit* focus_holder = nullptr;  // Text1
    QLabel* status = nullptr;           // lblStatus
    QLabel* about = nullptr;            // lblAbout
    QPushButton* browse = nullptr;
    QPushButton* goto_dir = nullptr;
    QPushButton* view_html = nullptr;
    QPushButton* view_perl = nullptr;
    QPushButton* close = nullptr;
};

// Gives `window` the design's caption, size, flags and icon and creates every control of
// the design on it, in stacking order, with the tab order and the drop targets.
MainWindowControls BuildMainWindow(QWidget* window);

// The controls of a window built by BuildMainWindow, found by their design names.
MainWindowControls FindMainWindowControls(QWidget* window);

}  // namespace tagsmith
