#include "ui_font.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <array>
#include <cmath>

namespace tagsmith {
namespace {

constexpr qreal kUiPointSize = 8.25;
constexpr qreal kFocusHolderPointSize = 2.25;

const QString kTahoma = QStringLiteral("Tahoma");
const QString kSmallFonts = QStringLiteral("Small Fonts");

// A Tahoma-compatible family shipped outside fontconfig's folders (the wine fonts), so
// only this program loads it.
constexpr const char* kCompatibleFontDir = TAGSMITH_COMPATIBLE_FONT_DIR;
constexpr std::array kCompatibleFontNames{"tahoma.ttf", "tahomabd.ttf"};

// Installed sans families, best first, by how close they come to Tahoma at 8.25 pt: the
// condensed DejaVu matches both its widths and its 13-pixel line; Helvetica's metric
// clones match the widths but stand taller; plain DejaVu Sans runs about a tenth wider.
constexpr std::array kCloseSansFamilies{
    "DejaVu Sans Condensed", "Nimbus Sans", "Liberation Sans", "Arimo", "FreeSans", "DejaVu Sans"};

// A sentence of the window and the width that Tahoma gives it, 344 pixels at 11 pixels to
// the em. The window is laid out for those widths: a fallback family that sets the sentence
// wider is condensed until it sets it no wider, so that every text keeps its place.
constexpr const char* kMeasureSentence =
    "Tagsmith doesnot alter your HTML file, it instead creats a fresh PERL file";
constexpr qreal kTahomaSentenceEms = 344.0 / 11.0;

QFont CondensedToTahomasWidths(QFont font) {
    const qreal ems = QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kMeasureSentence)) /
                      QFontInfo(font).pixelSize();
    if (ems > kTahomaSentenceEms) {
        font.setStretch(static_cast<int>(std::floor(100 * kTahomaSentenceEms / ems)));
    }
    return font;
}

bool LoadsTahoma(const QString& file) {
    const int id = QFontDatabase::addApplicationFont(file);
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTahoma);
}

QString CloseSansFamily() {
    for (const char* family : kCloseSansFamilies) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            return QString::fromLatin1(family);
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont Sized(const QString& family, qreal point_size) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(point_size);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

}  // namespace

QStringList CompatibleFontFiles() {
    QStringList files;
    for (const char* name : kCompatibleFontNames) {
        files.append(
            QDir(QString::fromUtf8(kCompatibleFontDir)).filePath(QString::fromLatin1(name)));
    }
    return files;
}

QString ChooseUiFamily(const QStringList& font_files) {
    if (QFontDatabase::hasFamily(kTahoma)) {
        return kTahoma;
    }
    // Every file is loaded, so that the bold face comes along with the regular one.
    bool loaded = false;
    for (const QString& file : font_files) {
        loaded = LoadsTahoma(file) || loaded;
    }
    return loaded ? kTahoma : CloseSansFamily();
}

QFont UiFont() {
    static const QFont font = [] {
        const QString family = ChooseUiFamily(CompatibleFontFiles());
        const QFont sized = Sized(family, kUiPointSize);
        return family == kTahoma ? sized : CondensedToTahomasWidths(sized);
    }();
    return font;
}

QFont FocusHolderFont() {
    // Only a scalable Small Fonts reaches 2.25 pt: the wine one is a single 8-point bitmap
    // strike, so where that is all there is the interface family stands in at the same size.
    const bool scalable =
        QFontDatabase::hasFamily(kSmallFonts) && QFontDatabase::isSmoothlyScalable(kSmallFonts);
    return Sized(scalable ? kSmallFonts : UiFont().family(), kFocusHolderPointSize);
}

}  // namespace tagsmith
