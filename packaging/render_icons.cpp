// Build tool: renders the logo as the program's icon in the hicolor theme's layout,
// <folder>/<size>x<size>/apps/<name>.png for each size named on the command line.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>

#include "logo.h"
#include "product_identity.h"

int main(int argc, char* argv[]) {
    // Runs while building, with no display at hand.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: render-icons <folder> <size>...\n");
        return 2;
    }
    for (const QString& size_text : arguments.mid(1)) {
        const int size = size_text.toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.front()).arg(size);
        const QString file =
            folder + u'/' + QLatin1String(tagsmith::product::kAppId) + QLatin1String(".png");
        if (size <= 0 || !QDir().mkpath(folder) || !tagsmith::DrawLogo(size).save(file, "PNG")) {
            std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
