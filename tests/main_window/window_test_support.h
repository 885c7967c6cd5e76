#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "desktop_services.h"
#include "dialog_presenter.h"
#include "main_window_controls.h"
#include "qt_files.h"
#include "tagsmith/conversion_state.h"
#include "temp_folder.h"
#include "window_front_end.h"

namespace tagsmith::testing {

// Points the settings store at a fresh temporary folder for the life of the test program,
// so that no test reads or writes the user's own settings.
class TemporaryConfigHome {
public:
    TemporaryConfigHome() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path());
    }
    QString Path() const { return FolderPath(folder_); }
    QString StoreFile() const { return PathIn(folder_, "Tagsmith/Tagsmith.conf"); }

private:
    TempFolder folder_;
};

// The desktop that a window under test talks to: it starts nothing, it writes down what
// would have been started, and its file chooser answers with `chosen`.
class RecordingDesktop final : public DesktopServices {
public:
    std::optional<QByteArray> chosen;  // the file system's bytes
    QStringList calls;
    QWidget* chooser_owner = nullptr;

    std::optional<QByteArray> ChoosePage(QWidget* owner) override {
        calls << "choose";
        chooser_owner = owner;
        return chosen;
    }
    // Paths as the file system's bytes, exactly as the window handed them over.
    QList<QByteArray> paths;

    void OpenInEditor(const QByteArray& path) override {
        calls << "editor " + QFile::decodeName(path);
        paths << path;
    }
    void OpenFolderOf(const QByteArray& page_path) override {
        calls << "folder " + QFile::decodeName(page_path);
        paths << page_path;
    }
};

// The engine's front end on a window's own controls, with a dialog presenter of its own:
// how a test makes the engine's calls on the window without a conversion.
struct WindowFrontEndOn {
    explicit WindowFrontEndOn(QWidget* window)
        : controls(FindMainWindowControls(window)),
          dialog(state, window),
          front_end(controls, dialog) {}

    ConversionState state;
    MainWindowControls controls;
    DialogPresenter dialog;
    WindowFrontEnd front_end;
};

template <typename T = QWidget>
T* Control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
}

// Drops `data` where the user would: at the middle of the named control (or of the
// window), through the window system's entry into the window, so that Qt picks the target.
inline bool DropOnto(QWidget* window, const QString& control, QMimeData* data) {
    QWidget* target = control.isEmpty() ? window : Control<>(window, control.toUtf8().constData());
    const QPointF at = target == window ? QPointF(250, 120) : QPointF(target->geometry().center());
    QWindow* handle = window->windowHandle();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    return accepted;
}

// How a test closes a dialog: a click on one of its buttons or a key pressed in it.
enum class Answer { Enter, Escape, ClickConfirm, ClickCancel };

// What a dialog showed before it was answered.
struct SeenDialog {
    QString text;
    bool confirm_visible = false;
    QString confirm_caption;
    QString cancel_caption;
};

// Answers the modal dialogs that open while it lives, one answer each, from inside the
// dialog's own event loop; `while_showing` runs there first, before the answer. A dialog
// that opens when no answer is left stays open, and the test fails.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(std::vector<Answer> answers) : answers_(std::move(answers)) {
        connect(&timer_, &QTimer::timeout, this, &DialogAnswerer::Poll);
        timer_.start(5);
    }

    std::vector<SeenDialog> seen;
    std::function<void()> while_showing;

private:
    void Poll() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || dialog == last_ || !dialog->isVisible() ||
            seen.size() >= answers_.size()) {
            return;
        }
        last_ = dialog;
        auto* confirm = Control<QPushButton>(dialog, "cmd_1");
        auto* cancel = Control<QPushButton>(dialog, "cmd_2");
        auto* label = Control<QLabel>(dialog, "lblDialogTxt");
        seen.push_back({label ? label->text() : QString(), confirm && confirm->isVisible(),
                        confirm ? confirm->text() : QString(),
                        cancel ? cancel->text() : QString()});
        if (while_showing) {
            while_showing();
        }
        Press(dialog, confirm, cancel, answers_[seen.size() - 1]);
    }

    static void Press(QWidget* dialog, QPushButton* confirm, QPushButton* cancel, Answer answer) {
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        switch (answer) {
            case Answer::Enter:
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case Answer::Escape:
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case Answer::ClickConfirm:
                QTest::mouseClick(confirm, Qt::LeftButton);
                break;
            case Answer::ClickCancel:
                QTest::mouseClick(cancel, Qt::LeftButton);
                break;
        }
    }

    std::vector<Answer> answers_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

}  // namespace tagsmith::testing
