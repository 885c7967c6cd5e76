#include "file_chooser.h"

#include <QDir>
#include <QStandardPaths>

namespace tagsmith {
namespace {

QString StartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QStringList PageFilters() {
    QStringList filters;
    for (const ChooserFilter& filter : kPageFilters) {
        filters << QLatin1String(filter.description) + u'(' +
                       AnyCasePatterns(QLatin1String(filter.patterns)) + u')';
    }
    return filters;
}

}  // namespace

QString AnyCasePatterns(const QString& patterns) {
    QString result;
    for (const QChar c : patterns) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            result += u'[' + c.toLower() + c.toUpper() + u']';
        } else {
            result += c;
        }
    }
    return result;
}

ChooserSettings PageChooserSettings() {
    const QStringList filters = PageFilters();
    return {QStringLiteral("Select a File"), filters, filters.constFirst(),
            QFileDialog::ExistingFile, StartFolder()};
}

std::optional<QString> RunChooser(QWidget* owner, const ChooserSettings& settings) {
    QFileDialog dialog(owner, settings.title, settings.start_folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.file_mode);
    // The file types show by their names alone, the patterns being spelt for any case.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(settings.name_filters);
    dialog.selectNameFilter(settings.selected_filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace tagsmith
