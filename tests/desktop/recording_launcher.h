#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

#include "process_launcher.h"

namespace tagsmith::testing {

// Writes down what would have been started, and starts nothing.
class RecordingLauncher final : public ProcessLauncher {
public:
    struct Start {
        QString program;  // the program, or the desktop entry id of an application
        QStringList arguments;
        bool operator==(const Start&) const = default;
    };

    bool StartProgram(const QString& program, const QList<QByteArray>& arguments) override {
        QStringList words;
        for (const QByteArray& argument : arguments) {
            words << QFile::decodeName(argument);
        }
        starts_.push_back({program, words});
        return true;
    }
    bool StartApp(const QString& app_id, const QByteArray& path) override {
        starts_.push_back({app_id, {QFile::decodeName(path)}});
        return true;
    }

    const std::vector<Start>& Starts() const { return starts_; }

private:
    std::vector<Start> starts_;
};

}  // namespace tagsmith::testing
