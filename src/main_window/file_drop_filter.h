#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>

class QMimeData;

namespace tagsmith {

// The first local file that dropped data carries, if any, as the file system's bytes:
// taken from the address's percent-encoded form, so that a name in no valid encoding
// still names its file.
std::optional<QByteArray> FirstDroppedFile(const QMimeData* data);

// Takes the drags and drops of the widgets it watches: data with a local file is accepted
// and its first file reported; anything else is refused and never reaches the widget, so a
// text box does not paste what is dropped on it.
class FileDropFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void FileDropped(const QByteArray& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tagsmith
