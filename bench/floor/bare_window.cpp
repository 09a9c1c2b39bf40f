// The floor for any Qt Widgets program on this machine: one window with a line of text, at
// the size the file managers open with. The start-up benchmark times it beside them.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare Qt Widgets window")));
    window.resize(1200, 760);
    window.show();
    return app.exec();
}
