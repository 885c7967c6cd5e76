#pragma once

#include <QByteArray>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tagsmith {

// One entry of the chooser's file-type box.
struct ChooserFilter {
    const char* description;  // shown as it is, trailing blank included
    const char* patterns;     // blank-separated, in Qt's filter syntax, matched in any case
};

// The page chooser's file types; the first is selected when the dialog opens.
inline constexpr ChooserFilter kPageFilters[] = {
    {"Internet Pulishing File ", "*.html *.htm *.shtml *.html-ssi"},
    {"All Files (*.*) ", "*"},
};

// Everything the open-file dialog is told before it opens.
struct ChooserSettings {
    QString title;
    QStringList name_filters;  // "description(patterns)", as QFileDialog takes them
    QString selected_filter;
    QFileDialog::FileMode file_mode;
    QString start_folder;
};

// "Select a File", the page filters with the first selected, one existing file, starting
// in the documents folder (or the home folder where there is none). Built anew on each
// call, so no earlier choice leaks into the next.
ChooserSettings PageChooserSettings();

// Shows the open-file dialog modally over `owner`, the file types by their names alone; the chosen
// path as the file system's bytes, or nothing when the user cancels.
std::optional<QByteArray> RunChooser(QWidget* owner, const ChooserSettings& settings);

}  // namespace tagsmith
