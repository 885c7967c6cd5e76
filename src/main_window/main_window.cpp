#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

#include <utility>

#include "about_text.h"
#include "desktop_services.h"
#include "engine_text.h"
#include "file_drop_filter.h"
#include "main_window_design.h"
#include "twips.h"
#include "window_position.h"

namespace tagsmith {

MainWindow::MainWindow(DesktopServices& desktop, QWidget* parent)
    : QWidget(parent),
      desktop_(desktop),
      dialog_(state_, this),
      controls_(BuildMainWindow(this)),
      front_end_(controls_, dialog_),
      converter_(state_, front_end_),
      drops_(new FileDropFilter(this)) {
    move(TwipsToPixels(kDesignLeftTwips), TwipsToPixels(kDesignTopTwips));
    centred_ = RestoreWindowPosition(*this);
    controls_.view_html->setEnabled(false);
    controls_.view_perl->setEnabled(false);
    controls_.goto_dir->setEnabled(false);
    ConnectControls();
    AcceptDrops();
}

void MainWindow::Start(const std::string& command_line) {
    show();
    repaint();
    if (!command_line.empty()) {
        RequestConversionOf(command_line);
    }
}

ConversionOutcome MainWindow::RequestConversionOf(const std::string& path) {
    return converter_.RequestConversion(path);
}

void MainWindow::ConnectControls() {
    // cmdClose is the window's cancel button: Esc anywhere in the window clicks it.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // A held Esc is one command: its repeats, which may come from a dialog just answered,
    // do not close the window.
    cancel->setAutoRepeat(false);
    connect(cancel, &QShortcut::activated, controls_.close, &QPushButton::click);

    connect(controls_.path, &QLineEdit::returnPressed, this,
            [this] { RequestConversionOf(front_end_.PathText()); });
    connect(controls_.browse, &QPushButton::clicked, this, &MainWindow::Browse);
    connect(controls_.view_html, &QPushButton::clicked, this, &MainWindow::ViewHtml);
    connect(controls_.view_perl, &QPushButton::clicked, this, &MainWindow::ViewPerl);
    connect(controls_.goto_dir, &QPushButton::clicked, this, &MainWindow::GotoDir);
    connect(controls_.close, &QPushButton::clicked, this, &MainWindow::CloseClicked);
    controls_.about->installEventFilter(this);
}

// Drops onto a label, the logo or the header band reach the window itself, as none of
// those accepts drops. The request runs once the drop has been delivered, so that the
// dragging program is not kept waiting while a dialog shows.
void MainWindow::AcceptDrops() {
    installEventFilter(drops_);
    for (const ControlDesign& design : MainWindowDesign()) {
        if (design.drop_target) {
            findChild<QWidget*>(QString::fromUtf8(design.name))->installEventFilter(drops_);
        }
    }
    connect(
        drops_, &FileDropFilter::FileDropped, this,
        [this](const QByteArray& path) { RequestConversionOf(path.toStdString()); },
        Qt::QueuedConnection);
}

void MainWindow::Browse() {
    if (const std::optional<QByteArray> page = desktop_.ChoosePage(this)) {
        RequestConversionOf(page->toStdString());
    }
    controls_.path->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ViewHtml() {
    desktop_.OpenInEditor(QByteArray::fromStdString(state_.InputPath));
    controls_.focus_holder->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ViewPerl() {
    desktop_.OpenInEditor(QByteArray::fromStdString(state_.OutputPath));
    controls_.focus_holder->setFocus(Qt::OtherFocusReason);
}

void MainWindow::GotoDir() {
    desktop_.OpenFolderOf(QByteArray::fromStdString(state_.InputPath));
    controls_.focus_holder->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowAbout() {
    front_end_.ShowMessage(ToEngine(AboutText()));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_before_) {
        shown_before_ = true;
        CentreOnceFramed();
        front_end_.Activate();
    }
}

// The window manager adds the frame after the window is shown; the window moves then.
void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (shown_before_) {
        CentreOnceFramed();
    }
}

// A centred place was reckoned from the client area alone, and a stored one kept by the
// style's title bar; once the frame is there, the frame is centred instead, and a stored
// place whose real title bar cannot be taken hold of is centred too. Only once, so that
// the user's own moves stand.
void MainWindow::CentreOnceFramed() {
    if (framed_ || frameGeometry().size() == size()) {
        return;
    }
    framed_ = true;
    if (!TitleBarGrabbable(*this)) {
        centred_.left = centred_.top = true;
    }
    if (centred_.Any()) {
        CentreFrame(*this, std::exchange(centred_, {}));
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_.about && event->type() == QEvent::MouseButtonRelease) {
        auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton &&
            controls_.about->rect().contains(release->position().toPoint())) {
            ShowAbout();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The Close button and Esc: the position is saved here, and the window's own close
// handler does not run afterwards.
void MainWindow::CloseClicked() {
    SavePosition();
    EndProgram();
}

// The title bar's close, or the system's.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!ended_) {
        SavePosition();
        EndProgram();
    }
    event->accept();
}

void MainWindow::SavePosition() {
    SaveWindowPosition(*this);
}

// exit(), not quit(): quit() would send close events to the windows and save again. It ends
// every running event loop, the dialog's included; before the main loop runs, the program
// looks at Ended() instead.
void MainWindow::EndProgram() {
    ended_ = true;
    QCoreApplication::exit(0);
}

}  // namespace tagsmith
