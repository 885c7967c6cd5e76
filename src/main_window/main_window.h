#pragma once

#include <QWidget>

#include "dialog_presenter.h"
#include "main_window_controls.h"
#include "tagsmith/conversion_outcome.h"
#include "tagsmith/conversion_state.h"
#include "tagsmith/converter.h"
#include "window_front_end.h"
#include "window_position.h"

namespace tagsmith {

class DesktopServices;
class FileDropFilter;

// The program's main window: the path box, the status line and the buttons, the
// conversion engine working through them, and the window's life from start to close.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window at its stored place, with the three viewer buttons disabled.
    explicit MainWindow(DesktopServices& desktop, QWidget* parent = nullptr);

    // The rest of the start-up: shows the window, paints it, and converts the page named
    // by the command line (the file system's bytes), if any, before returning.
    void Start(const std::string& command_line);

    // The single entry of every conversion, however the path was named: the path as the
    // file system's bytes, which reach the engine unchanged.
    ConversionOutcome RequestConversionOf(const std::string& path);

    // True once the window has ended the program: by the Close button, Esc or its own close.
    bool Ended() const { return ended_; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectControls();
    void AcceptDrops();
    void Browse();
    void ViewHtml();
    void ViewPerl();
    void GotoDir();
    void ShowAbout();
    void CloseClicked();
    void CentreOnceFramed();
    void SavePosition();
    void EndProgram();

    ConversionState state_;
    DesktopServices& desktop_;
    DialogPresenter dialog_;
    MainWindowControls controls_;
    WindowFrontEnd front_end_;
    Converter converter_;
    FileDropFilter* drops_;
    CentredAxes centred_;  // still to be centred once the frame is known
    bool framed_ = false;  // the window manager's frame has been seen
    bool shown_before_ = false;
    bool ended_ = false;
};

}  // namespace tagsmith
