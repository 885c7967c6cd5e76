#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tagsmith {

// Tahoma 8.25 pt, or the deliberately chosen fallback where the system has no Tahoma,
// condensed where it runs wider than Tahoma. Loads the compatible font file on first use;
// call after the QApplication exists.
QFont UiFont();

// The tiny font of the hidden focus holders.
QFont FocusHolderFont();

// Decides the interface family: Tahoma when the font database has it, else Tahoma loaded
// from the first of `font_files` that provides it, else the installed sans closest to
// Tahoma's metrics. UiFont() decides once, with CompatibleFontFiles().
QString ChooseUiFamily(const QStringList& font_files);

// The Tahoma-compatible font files (regular and bold) tried where the system has no Tahoma.
QStringList CompatibleFontFiles();

}  // namespace tagsmith
