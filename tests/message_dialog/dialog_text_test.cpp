// The dialog's text as it is painted: a message longer than the label wraps within it and is
// cut off at its lower edge; no line is drawn anywhere but in its own place.
#include <QLabel>
#include <QTest>

#include <memory>

#include "message_dialog.h"
#include "tagsmith/conversion_state.h"
#include "ui_font.h"

using tagsmith::ConversionState;
using tagsmith::MessageDialog;

namespace {

// The dialog with `text`, rendered as the user sees it.
QImage Rendered(QWidget* owner, const QString& text) {
    ConversionState state;
    MessageDialog dialog(state, owner);
    dialog.SetText(text);
    dialog.SetMode(tagsmith::DialogMode::Confirm);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        return {};
    }
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblDialogTxt"));
    return label->grab().toImage();
}

}  // namespace

class DialogTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        owner_ = std::make_unique<QWidget>();
        owner_->setGeometry(100, 100, 501, 233);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
    }
    void cleanupTestCase() { owner_.reset(); }

    // The first line's pixels are those of the first line alone, whatever follows it.
    void firstLineStandsAlone_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("rest");
        const QString deep = QStringLiteral("/home/someone/sites/") +
                             QStringLiteral("a-rather-long-folder-name/").repeated(11) +
                             QStringLiteral("notes.doc");
        QTest::newRow("unrecognized-type/long-path")
            << QStringLiteral("ERROR: Unrecognized file type : \"doc\"")
            << QStringLiteral("\r\n[") + deep +
                   QStringLiteral("]\r\nContinue Tagsmithing this file?");
        QTest::newRow("not-found/deep-path") << QStringLiteral("ERROR: File Not Found: ")
                                             << QStringLiteral("\r\n") + deep.repeated(2);
    }

    void firstLineStandsAlone() {
        QFETCH(QString, first);
        QFETCH(QString, rest);
        const QImage whole = Rendered(owner_.get(), first + rest);
        const QImage alone = Rendered(owner_.get(), first);
        QVERIFY(!whole.isNull() && whole.size() == alone.size());
        const int line = QFontMetrics(tagsmith::UiFont()).height();
        const QRect band(0, 0, whole.width(), line);
        QCOMPARE(whole.copy(band), alone.copy(band));
    }

private:
    std::unique_ptr<QWidget> owner_;
};

QTEST_MAIN(DialogTextTest)
#include "dialog_text_test.moc"
