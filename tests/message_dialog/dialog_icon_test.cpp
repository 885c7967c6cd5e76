// The dialog carries no icon of its own, not even its owner's: the window system gets none.
#include <QIcon>
#include <QTest>
#include <QWindow>

#include "logo.h"
#include "message_dialog.h"
#include "tagsmith/conversion_state.h"

class DialogIconTest : public QObject {
    Q_OBJECT

private slots:
    void hasNoIconThoughItsOwnerHasOne() {
        QWidget owner;
        owner.setWindowIcon(tagsmith::LogoIcon());
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        tagsmith::ConversionState state;
        tagsmith::MessageDialog dialog(state, &owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.windowIcon().isNull());
        QVERIFY(dialog.windowHandle()->icon().isNull());
        QVERIFY(!owner.windowHandle()->icon().isNull());
    }
};

QTEST_MAIN(DialogIconTest)
#include "dialog_icon_test.moc"
