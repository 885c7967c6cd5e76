#include "file_drop_filter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tagsmith {

namespace {

// A drop takes a copy, or a link where that is all the source offers; never a move, which
// a source may carry out by deleting the user's page.
std::optional<Qt::DropAction> SafeAction(Qt::DropActions offered) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (offered.testFlag(action)) {
            return action;
        }
    }
    return std::nullopt;
}

// Accepts the drag or drop as a safe action and gives its first file; nothing, and the
// event refused, when it carries no file or offers no safe action.
std::optional<QByteArray> AcceptSafely(QDropEvent* event) {
    const std::optional<Qt::DropAction> action = SafeAction(event->possibleActions());
    std::optional<QByteArray> file = FirstDroppedFile(event->mimeData());
    if (!action || !file) {
        event->ignore();
        return std::nullopt;
    }
    event->setDropAction(*action);
    event->accept();
    return file;
}

}  // namespace

std::optional<QByteArray> FirstDroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        }
    }
    return std::nullopt;
}

bool FileDropFilter::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            AcceptSafely(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::Drop:
            if (const std::optional<QByteArray> file =
                    AcceptSafely(static_cast<QDropEvent*>(event))) {
                emit FileDropped(*file);
            }
            return true;
        case QEvent::DragLeave:
            return true;
        default:
            return false;
    }
}

}  // namespace tagsmith
