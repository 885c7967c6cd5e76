#include "file_chooser.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>

#include "file_system_name.h"

namespace tagsmith {
namespace {

QString StartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// The patterns with every letter written as a choice of its two cases ("*.htm" gives
// "*.[hH][tT][mM]"): the desktop's own dialogs match patterns case-sensitively, and both
// they and Qt's dialog read that form.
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

QStringList PageFilters() {
    QStringList filters;
    for (const ChooserFilter& filter : kPageFilters) {
        filters << QLatin1String(filter.description) + u'(' +
                       AnyCasePatterns(QLatin1String(filter.patterns)) + u')';
    }
    return filters;
}

bool IsFileNotFolder(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// Qt's own dialog refuses a file whose name it cannot encode back, as it cannot find it
// by the name it shows; this one finds it by the file system's bytes and takes it.
class ExactNameDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The file this dialog took itself, as the file system names it; empty when Qt's own
    // acceptance ran.
    QByteArray taken;

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QByteArray exact = FileSystemNameOf(files.constFirst());
            if (exact != QFile::encodeName(files.constFirst()) && IsFileNotFolder(exact)) {
                taken = exact;
                // Past QFileDialog's own acceptance, which would refuse the file.
                done(Accepted);
                return;
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

ChooserSettings PageChooserSettings() {
    const QStringList filters = PageFilters();
    return {QStringLiteral("Select a File"), filters, filters.constFirst(),
            QFileDialog::ExistingFile, StartFolder()};
}

std::optional<QByteArray> RunChooser(QWidget* owner, const ChooserSettings& settings) {
    ExactNameDialog dialog(owner, settings.title, settings.start_folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.file_mode);
    // The file types show by their names alone, the patterns being spelt for any case.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(settings.name_filters);
    dialog.selectNameFilter(settings.selected_filter);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    if (!dialog.taken.isEmpty()) {
        return dialog.taken;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return FileSystemNameOf(files.constFirst());
}

}  // namespace tagsmith
