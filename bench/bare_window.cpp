// The yardstick for the window's start: a bare Qt window with the main window's
// controls (labels, a path box, five buttons, lines and an image) and nothing else.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The application object comes first because Qt needs it before the first widget. The window, on
// the stack, is destroyed before it and deletes the labels, lines, box and buttons, which were
// made with new as its children.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(500, 230);
    const char* const labels[] = {"Convert your HTML pages",
                                  "It makes a fresh file",
                                  "in the same directory",
                                  "Type the path",
                                  "or browse",
                                  "Path to HTML: ",
                                  "",
                                  "About"};
    // Eight labels 18 pixels apart run from y = 8 to y = 134.
    int y = 8;
    for (const char* text : labels) {
        (new QLabel(QString::fromLatin1(text), &window))->move(24, y);
        y += 18;
    }
    (new QLabel(&window))->setGeometry(440, 8, 48, 48);
    // The lines fall at y = 62, 122 and 182.
    for (int i = 0; i < 3; ++i) {
        auto* line = new QFrame(&window);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(2, 62 + 60 * i, 496, 2);
    }
    (new QLineEdit(&window))->setGeometry(96, 128, 297, 21);
    const char* const buttons[] = {"&Browse", "&Goto Dir", "View &Html", "View &Perl", "&Close"};
    // A step of 75 leaves 2 pixels between buttons 73 wide: they start at 40, 115, 190, 265 and
    // 340.
    int x = 40;
    for (const char* text : buttons) {
        (new QPushButton(QString::fromLatin1(text), &window))->setGeometry(x, 200, 73, 21);
        x += 75;
    }
    // Shown last, so that the children appear with it; a child added to a visible window stays
    // hidden until shown itself.
    window.show();
    return QApplication::exec();
}
