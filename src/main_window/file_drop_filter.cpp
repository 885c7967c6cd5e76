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

// Accepts the drag or drop as a safe action; false when it carries no file or offers none.
bool AcceptSafely(QDropEvent* event) {
    const std::optional<Qt::DropAction> action = SafeAction(event->possibleActions());
    if (!action || !FirstDroppedFile(event->mimeData())) {
        event->ignore();
        return false;
    }
    event->setDropAction(*action);
    event->accept();
    return true;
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
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (AcceptSafely(drop)) {
                emit FileDropped(*FirstDroppedFile(drop->mimeData()));
            }
            return true;
        }
        case QEvent::DragLeave:
            return true;
        default:
            return false;
    }
}

}  // namespace tagsmith
