/*
 * Starts a private X server and then a window manager on it, and stops both when the object goes.
 * The constructor runs the steps in order: look for the three tools, start the server, learn its
 * display, start the manager on that display. The first failure puts its reason in `missing_`,
 * which is also what Ready() reads, so no separate flag can disagree with it. Both processes
 * belong to the object, which therefore has to outlive everything that uses the display.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <chrono>
#include <memory>

namespace tagsmith::testing {

// A real X server without a screen (Xvfb) with a real window manager (openbox) on it, for
// the faults that only a window manager's frames show. Ready() is false, and Missing()
// says why, where a tool is not installed or the session does not start.
class XSession {
public:
    XSession() {
        for (const char* tool : {"Xvfb", "openbox", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing_ = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
                return;
            }
        }
        if (!StartServer()) {
            missing_ = QStringLiteral("Xvfb did not start");
            return;
        }
        if (!StartWindowManager()) {
            missing_ = QStringLiteral("openbox did not start");
        }
    }
    // Stops the manager before the server, because it is a client of that server. After a failed
    // start one or both pointers may still be null.
    ~XSession() {
        for (QProcess* process : {manager_.get(), server_.get()}) {
            if (process != nullptr && process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished();
                }
            }
        }
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Ready() const { return missing_.isEmpty(); }
    const QString& Missing() const { return missing_; }
    const QByteArray& Display() const { return display_; }

private:
    // The edge rows of the placement test are worked out from this size: 60 pixels shown at the
    // right is 1024 - 60 = 964.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // Tries 200 times with 50 ms between tries, so about 10 s plus whatever the condition itself
    // takes.
    template <typename Condition>
    static bool WaitFor(Condition condition) {
        for (int i = 0; i < 200; ++i) {
            if (condition()) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    // Xvfb picks a free display number itself and writes it to its standard output.
    bool StartServer() {
        server_ = std::make_unique<QProcess>();
        server_->setStandardErrorFile(QProcess::nullDevice());
        server_->start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_->waitForStarted()) {
            return false;
        }
        // The number may arrive in pieces, so output is gathered until its newline: "99\n" is
        // trimmed to "99" and becomes the display ":99". A server that exits ends the wait early.
        QByteArray number;
        WaitFor([&] {
            server_->waitForReadyRead(50);
            number += server_->readAllStandardOutput();
            return number.contains('\n') || server_->state() != QProcess::Running;
        });
        number = number.trimmed();
        if (number.isEmpty() || server_->state() != QProcess::Running) {
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    // A started process may not manage windows yet. A window manager announces itself through this
    // property of the root window, and xprop prints "window id" only once it is set.
    bool ManagerAnswers() const {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        probe.waitForFinished(5000);
        return probe.readAllStandardOutput().contains("window id");
    }

    bool StartWindowManager() {
        manager_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        manager_->setProcessEnvironment(environment);
        manager_->setStandardOutputFile(QProcess::nullDevice());
        manager_->setStandardErrorFile(QProcess::nullDevice());
        manager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return manager_->waitForStarted() && WaitFor([&] {
                   return ManagerAnswers() || manager_->state() != QProcess::Running;
               }) &&
               manager_->state() == QProcess::Running;
    }

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> manager_;
    QByteArray display_;
    QString missing_;
};

}  // namespace tagsmith::testing
