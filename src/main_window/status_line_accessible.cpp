#include "status_line_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "main_window_design.h"
#include "wrapping_label.h"

namespace tagsmith {
namespace {

class StatusLineAccessible final : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QWidget* status)
        : QAccessibleWidget(status, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

// The class name needs no test: Qt offers the object's own class first, and the status
// line is a WrappingLabel itself.
QAccessibleInterface* StatusLineFactory(const QString& /*class_name*/, QObject* object) {
    auto* label = qobject_cast<WrappingLabel*>(object);
    if (label == nullptr || label->objectName() != QLatin1String(kStatusLineName)) {
        return nullptr;
    }
    return new StatusLineAccessible(label);
}

}  // namespace

void InstallStatusLineAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(StatusLineFactory);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace tagsmith
