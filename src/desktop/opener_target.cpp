#include "opener_target.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include "editor.h"
#include "product_identity.h"

namespace tagsmith {

namespace {

constexpr char kMimeTool[] = "xdg-mime";
// A query reads a few small files; one that hangs is given up as no answer.
constexpr int kQueryMilliseconds = 5000;

// The first line of what `xdg-mime query ...` prints, or nothing when it fails.
QByteArray Query(const QStringList& arguments) {
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QLatin1String(kMimeTool), QStringList{QStringLiteral("query")} + arguments);
    if (!query.waitForFinished(kQueryMilliseconds) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    return query.readAllStandardOutput().split('\n').value(0).trimmed();
}

}  // namespace

bool OpenerStartsTagsmith(const QByteArray& path) {
    const QByteArray type =
        Query({QStringLiteral("filetype"), QFile::decodeName(PathArgument(path))});
    return !type.isEmpty() &&
           Query({QStringLiteral("default"), QString::fromLatin1(type)}) == product::kDesktopEntry;
}

}  // namespace tagsmith
