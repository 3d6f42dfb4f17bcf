// The reference of the start-up benchmark: a bare Qt window with the main
// window's size, two list boxes and nine buttons at the same places, and
// nothing else (no files, no fonts of its own, no dialogs).
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(532, 309);
    (new QListWidget(&window))->setGeometry(8, 16, 241, 177);
    (new QListWidget(&window))->setGeometry(280, 16, 241, 177);
    const int places[9][2] = {{8, 200},   {91, 200}, {174, 200}, {280, 200}, {364, 200},
                              {448, 200}, {93, 240}, {10, 240},  {280, 240}};
    for (const auto& place : places)
        (new QPushButton(QStringLiteral("Button"), &window))->setGeometry(place[0], place[1], 75, 25);
    window.show();
    return app.exec();
}
