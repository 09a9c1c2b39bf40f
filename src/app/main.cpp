#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quendo %s\n", QUENDO_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendo"));
    QApplication::setApplicationVersion(QStringLiteral(QUENDO_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quendo"));
    window.resize(1200, 760);
    window.show();
    return app.exec();
}
